// The built kommake on videos whose display matrix turns them (as a phone's portrait video
// is stored sideways) and with --crop, on files made at test time: each turn puts the
// picture's marked strip where it belongs, the capture of a turned file is byte for byte the
// capture of the file the ffmpeg program turns (and crops) into its pixels, --no-autorotate
// gives the stored picture's bytes, and a crop outside the turned picture is refused.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/zaf.h"
#include "media/tests/display_matrix.h"
#include "media/tests/synthetic_media.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

using zaftest::Bytes;
using zaftest::read_file;

// The synthetic picture, 160 x 120: its bottom quarter holds four grey steps, left to right
// greys 0, 1, 2 and 3 once made for the clip, and its right quarter of that the white one.
constexpr int kWidth = 160, kHeight = 120;

class KommakeGeometry : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    media_ = new zaftest::TempDir;
    synthetic::MediaSettings s;
    s.width = kWidth;
    s.height = kHeight;
    s.seconds = 0.4;
    s.sample_rate = 0;
    std::string error;
    ASSERT_TRUE(synthetic::write_media(media_->file("land.mp4"), s, error)) << error;
  }
  static void TearDownTestSuite() {
    delete media_;
    media_ = nullptr;
  }
  static std::string source(const std::string& name) { return media_->file(name); }

  // land.mp4's packets, with the display matrix of a turn by clockwise degrees (the
  // libraries' own matrix for it), then the flips.
  std::string tagged(const std::string& name, double clockwise, bool hflip = false,
                     bool vflip = false) {
    std::string error;
    EXPECT_TRUE(synthetic::copy_with_display_matrix(
        source("land.mp4"), dir_.file(name), synthetic::display_matrix(clockwise, hflip, vflip), error))
        << error;
    return name;
  }

  zaftest::RunResult kommake(std::vector<std::string> args) {
    return zaftest::run_program("kommake", args, dir_.path());
  }
  // kommake's capture of media with these options.
  Bytes capture(const std::string& media, std::vector<std::string> options) {
    options.insert(options.end(), {media, "made.kom"});
    const zaftest::RunResult r = kommake(options);
    EXPECT_EQ(r.status, 0) << media << ": " << r.err;
    return read_file(dir_.file("made.kom"));
  }
  // The first grey frame of the clip kom2zaf makes of kommake's capture, each pixel the
  // nearest grey, so that a marked step of grey stays that grey to its edges.
  Bytes first_grey_frame(const std::string& media, std::vector<std::string> options) {
    options.insert(options.begin(), "--no-dither");
    capture(media, options);
    const zaftest::RunResult r = zaftest::run_program("kom2zaf", {"made.kom"}, dir_.path());
    EXPECT_EQ(r.status, 0) << r.err;
    const Bytes zaf = read_file(dir_.file("made.ZAF"));
    if (zaf.size() < size_t(zaf::kZafHeaderBytes + zaf::kGreyFrameBytes)) return {};
    return Bytes(zaf.begin() + zaf::kZafHeaderBytes, zaf.begin() + zaf::kZafHeaderBytes + zaf::kGreyFrameBytes);
  }

  static zaftest::TempDir* media_;
  zaftest::TempDir dir_;
};

zaftest::TempDir* KommakeGeometry::media_ = nullptr;

int grey_at(const Bytes& frame, int x, int y) {
  return (frame[size_t(y * zaf::kGreyRowBytes + x / 4)] >> (6 - 2 * (x % 4))) & 3;
}

// Each turn a display matrix asks for, told on the summary, puts the grey steps where that
// turn takes the bottom strip: along a side of an upright picture (55 x 92 from column 20,
// black bars beside it) for a quarter turn, along the top or the bottom otherwise.
TEST_F(KommakeGeometry, EachTurnPutsTheMarkedStripWhereItBelongs) {
  struct Probe {
    bool column;  // the steps run down a column (else along a row)
    int at;       // that column or row of the frame
  };
  struct Case {
    double clockwise;
    bool hflip, vflip;
    const char* told;
    Probe probe;
    std::array<int, 4> greys;  // along the probe, from its top or its left
  };
  const Case cases[] = {
      {90, false, false, "turned 90 degrees clockwise", {true, 27}, {0, 1, 2, 3}},
      {-90, false, false, "turned 90 degrees anticlockwise", {true, 68}, {3, 2, 1, 0}},
      {180, false, false, "turned 180 degrees", {false, 12}, {3, 2, 1, 0}},
      {0, true, false, "mirrored left to right", {false, 80}, {3, 2, 1, 0}},
      {0, false, true, "flipped upside down", {false, 12}, {0, 1, 2, 3}},
      {90, true, false, "turned 90 degrees clockwise and mirrored", {true, 68}, {0, 1, 2, 3}},
      {-90, true, false, "turned 90 degrees anticlockwise and mirrored", {true, 27}, {3, 2, 1, 0}},
      {0, false, false, "", {false, 80}, {0, 1, 2, 3}},  // as stored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clockwise) + (c.hflip ? " hflip" : "") + (c.vflip ? " vflip" : ""));
    const std::string media = tagged("turned.mp4", c.clockwise, c.hflip, c.vflip);
    const zaftest::RunResult r = kommake({media, "made.kom"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string frames = "made.kom: 10 frames at 25 frames per second, 312 sound bytes per frame at "
                               "15600 Hz (no sound in the source: silence)\n";
    EXPECT_EQ(r.out, frames + (*c.told == '\0' ? "" : "made.kom: picture " + std::string(c.told) +
                                                          ", as the file asks\n"));
    const Bytes frame = first_grey_frame(media, {});
    ASSERT_FALSE(frame.empty());
    for (int step = 0; step < 4; ++step) {
      const int length = c.probe.column ? zaf::kFrameHeight : zaf::kFrameWidth;
      const int along = (2 * step + 1) * length / 8;
      const int x = c.probe.column ? c.probe.at : along, y = c.probe.column ? along : c.probe.at;
      EXPECT_EQ(grey_at(frame, x, y), c.greys[size_t(step)]) << "step " << step;
    }
    // An upright picture has black bars at its sides.
    if (c.probe.column) {
      for (int y = 0; y < zaf::kFrameHeight; ++y)
        for (const int x : {0, 19, 75, 95}) EXPECT_EQ(grey_at(frame, x, y), 0) << x << "," << y;
    }
  }
}

// The ffmpeg program turns (and crops) the tagged file into its pixels in a lossless file;
// kommake's capture of the tagged file, with the crop given in the turned picture, is that
// file's capture byte for byte: through the luma, through the RGB picture (--weights), and
// filling the frame.
TEST_F(KommakeGeometry, TheCaptureOfATurnedFileIsThatOfTheFileTurnedInItsPixels) {
  const std::string ffmpeg = zaftest::find_program("ffmpeg");
  if (ffmpeg.empty()) GTEST_SKIP() << "the ffmpeg program is not installed";
  struct Case {
    double clockwise;
    bool hflip, vflip;
    std::vector<std::string> options;
    const char* ffmpeg_crop;  // the same crop for the ffmpeg program; "" for none
  };
  const Case cases[] = {
      {90, false, false, {}, ""},
      {-90, false, false, {}, ""},
      {180, false, false, {}, ""},
      {0, true, false, {}, ""},
      {0, false, true, {}, ""},
      {90, true, false, {}, ""},
      {-90, true, false, {}, ""},
      {90, false, false, {"--fill"}, ""},
      {-90, false, false, {"--weights=1,1,1"}, ""},
      {90, false, false, {"--crop=48x80+8+40"}, "crop=48:80:8:40"},
      {-90, true, false, {"--crop=100x60+10+20", "--fill"}, "crop=100:60:10:20"},
      {0, false, false, {"--crop=80x60+80+60"}, "crop=80:60:80:60"},
  };
  const Bytes stored = capture(source("land.mp4"), {});
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.clockwise) + (c.hflip ? " hflip" : "") +
                             (c.vflip ? " vflip" : "") + (c.options.empty() ? "" : " " + c.options[0]);
    SCOPED_TRACE(name);
    const std::string media = tagged("turned.mp4", c.clockwise, c.hflip, c.vflip);
    int status = -1;
    const std::string said = zaftest::shell_output(
        "cd '" + dir_.path() + "' && '" + ffmpeg + "' -nostdin -v error -y -i turned.mp4 " +
            (*c.ffmpeg_crop == '\0' ? "" : "-vf " + std::string(c.ffmpeg_crop) + " ") +
            "-c:v libx264 -qp 0 upright.mp4 2>&1",
        &status);
    ASSERT_EQ(status, 0) << said;
    std::vector<std::string> uncropped;
    for (const std::string& o : c.options)
      if (o.rfind("--crop", 0) != 0) uncropped.push_back(o);
    const Bytes turned = capture(media, c.options);
    ASSERT_FALSE(turned.empty());
    EXPECT_TRUE(turned == capture("upright.mp4", uncropped));
    EXPECT_FALSE(turned == stored);
  }
}

// The tag the ffmpeg program writes for a quarter turn (-metadata rotate) is a display
// matrix like any other: the capture is that of the file the program turns.
TEST_F(KommakeGeometry, TheRotateTagOfTheFfmpegProgramIsHonoured) {
  const std::string ffmpeg = zaftest::find_program("ffmpeg");
  if (ffmpeg.empty()) GTEST_SKIP() << "the ffmpeg program is not installed";
  int status = -1;
  const std::string said = zaftest::shell_output(
      "cd '" + dir_.path() + "' && '" + ffmpeg + "' -nostdin -v error -y -i '" + source("land.mp4") +
          "' -c copy -metadata:s:v:0 rotate=90 portrait.mp4 && '" + ffmpeg +
          "' -nostdin -v error -y -i portrait.mp4 -c:v libx264 -qp 0 upright.mp4 2>&1",
      &status);
  ASSERT_EQ(status, 0) << said;
  const Bytes turned = capture("portrait.mp4", {});
  EXPECT_TRUE(turned == capture("upright.mp4", {}));
  EXPECT_FALSE(turned == capture(source("land.mp4"), {}));
}

// An angle that is not a quarter turn is taken to the nearest one, with a note; with
// --no-autorotate the stored picture is taken as it is, its bytes those of the untagged file,
// and the summary says what was left off.
TEST_F(KommakeGeometry, OtherAnglesAndNoAutorotate) {
  const Bytes stored = capture(source("land.mp4"), {});
  const Bytes quarter = capture(tagged("quarter.mp4", 90), {});
  struct Case {
    double clockwise;
    const char* as;  // the turn it is taken as
    int degrees;     // as the note says
    const Bytes& like;
  };
  const Case cases[] = {
      {80, "turned 90 degrees clockwise", 80, quarter},
      {100.4, "turned 90 degrees clockwise", 100, quarter},
      {-30, "as stored", 330, stored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clockwise);
    const std::string media = tagged("odd.mp4", c.clockwise);
    const zaftest::RunResult r = kommake({media, "odd.kom"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string degrees = std::to_string(c.degrees);
    EXPECT_EQ(r.err, "kommake: warning: odd.mp4: its display matrix turns the picture " + degrees +
                         " degrees clockwise; taken as the nearest quarter turn: " + c.as + "\n");
    EXPECT_NE(r.out.find("\nodd.kom: picture " + std::string(c.as) + ", the nearest quarter turn to the " +
                         degrees + " degrees its file asks\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(read_file(dir_.file("odd.kom")) == c.like);
  }

  struct Kept {
    double clockwise;
    const char* asked;
  };
  for (const Kept& k : {Kept{90, "turned 90 degrees clockwise"}, Kept{80, "turned 80 degrees clockwise"}}) {
    const zaftest::RunResult r = kommake({"--no-autorotate", tagged("kept.mp4", k.clockwise), "kept.kom"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // nothing turned, nothing rounded
    EXPECT_NE(r.out.find("\nkept.kom: picture as stored; the file asks for it " + std::string(k.asked) +
                         " (--no-autorotate)\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(read_file(dir_.file("kept.kom")) == stored);
  }
}

// --crop takes the region it names, counted in the turned picture: the white step alone,
// from the stored picture and from the turned one, fills its placement with white. A crop
// of the whole picture is the picture's bytes.
TEST_F(KommakeGeometry, CropTakesTheRegionItNames) {
  struct Case {
    double clockwise;  // 0: untagged
    const char* crop;
    int left, right;  // the white columns; the rest black
    int top, bottom;
  };
  const Case cases[] = {
      {0, "40x30+120+90", 0, 95, 1, 90},    // 4:3 fits as 96 x 90 from row 1
      {90, "30x40+0+120", 20, 74, 0, 91},  // 3:4 fits as 55 x 92 from column 20
      {-90, "30x40+90+0", 20, 74, 0, 91},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crop);
    const std::string media = c.clockwise == 0 ? source("land.mp4") : tagged("turned.mp4", c.clockwise);
    const Bytes frame = first_grey_frame(media, {"--crop", c.crop});
    ASSERT_FALSE(frame.empty());
    for (int y = 0; y < zaf::kFrameHeight; ++y)
      for (int x = 0; x < zaf::kFrameWidth; ++x) {
        const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        ASSERT_EQ(grey_at(frame, x, y), inside ? 3 : 0) << x << "," << y;
      }
  }
  EXPECT_TRUE(capture(source("land.mp4"), {"--crop=160x120+0+0"}) == capture(source("land.mp4"), {}));
}

// A crop that reaches outside the picture, as turned, is refused before anything is
// written; the same crop fits the stored picture with --no-autorotate.
TEST_F(KommakeGeometry, CropOutsideThePictureIsRefused) {
  const std::string turned = tagged("turned.mp4", 90);
  struct Case {
    std::vector<std::string> args;
    const char* error;  // "" for a capture made
  };
  const Case cases[] = {
      {{"--crop=161x10+0+0", "land.mp4"},
       "land.mp4: --crop 161x10+0+0 reaches outside the picture, which is 160 x 120"},
      {{"--crop=10x10+0+111", "land.mp4"},
       "land.mp4: --crop 10x10+0+111 reaches outside the picture, which is 160 x 120"},
      {{"--crop=160x120+0+0", turned},
       "turned.mp4: --crop 160x120+0+0 reaches outside the picture, which is 120 x 160 once "
       "turned 90 degrees clockwise"},
      {{"--crop=120x160+0+0", turned}, ""},
      {{"--no-autorotate", "--crop=160x120+0+0", turned}, ""},
  };
  std::filesystem::copy_file(source("land.mp4"), dir_.file("land.mp4"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<std::string> args = c.args;
    args.push_back("out.kom");
    const zaftest::RunResult r = kommake(args);
    if (*c.error == '\0') {
      EXPECT_EQ(r.status, 0) << r.err;
      std::filesystem::remove(dir_.file("out.kom"));
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kommake: " + std::string(c.error) + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(zaftest::file_exists(dir_.file("out.kom")));
  }
}

}  // namespace
