// zafmake on a phone-style portrait video (a landscape picture stored with a display matrix
// that turns it upright, as `ffmpeg -c copy -metadata:s:v:0 rotate=90` tags it) and with
// --crop: the clip is upright, the summary and --json say the turn applied, --no-autorotate
// gives the clip of the untagged file, and --crop reaches kommake, its refusal whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/zaf.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

using zaftest::Bytes;
using zaftest::read_file;
using zaftest::RunResult;
using zaftest::run_program;

int grey_at(const Bytes& frame, int x, int y) {
  return (frame[size_t(y * zaf::kGreyRowBytes + x / 4)] >> (6 - 2 * (x % 4))) & 3;
}

class ZafmakeGeometry : public testing::Test {
 protected:
  void SetUp() override {
    const std::string maker = zaftest::bin_dir() + "/../tests/make_synthetic_media";
    const std::string ffmpeg = zaftest::find_program("ffmpeg");
    if (!zaftest::file_exists(zaftest::bin_dir() + "/kommake") || !zaftest::file_exists(maker))
      GTEST_SKIP() << "kommake (or the test movie maker) is not built";
    if (ffmpeg.empty()) GTEST_SKIP() << "the ffmpeg program is not installed";
    // 160 x 120, its bottom quarter four grey steps, the white one on the right.
    int status = -1;
    const std::string said = zaftest::shell_output(
        "cd '" + dir_.path() + "' && '" + maker + "' --seconds=0.4 --size=160x120 --no-sound land.mp4 && '" +
            ffmpeg + "' -nostdin -v error -i land.mp4 -c copy -metadata:s:v:0 rotate=90 portrait.mp4 2>&1",
        &status);
    ASSERT_EQ(status, 0) << said;
  }

  RunResult zafmake(std::vector<std::string> args) { return run_program("zafmake", args, dir_.path()); }
  // The first grey frame of a ZAF3 clip zafmake made.
  Bytes first_frame(const std::string& clip) {
    const Bytes b = read_file(dir_.file(clip));
    if (b.size() < size_t(zaf::kZafHeaderBytes + zaf::kGreyFrameBytes)) return {};
    return Bytes(b.begin() + zaf::kZafHeaderBytes, b.begin() + zaf::kZafHeaderBytes + zaf::kGreyFrameBytes);
  }

  zaftest::TempDir dir_;
};

TEST_F(ZafmakeGeometry, PortraitVideoIsMadeUprightAndSaysSo) {
  struct Case {
    std::vector<std::string> options;
    const char* media;
    const char* words;  // the summary's words on the turn, "" for none
    const char* json;
  };
  const Case cases[] = {
      {{}, "portrait.mp4", "; picture turned 90 degrees anticlockwise, as the file asks",
       "\"rotation\": 270, \"mirrored\": false"},
      {{"--no-autorotate"}, "portrait.mp4",
       "; picture as stored; the file asks for it turned 90 degrees anticlockwise (--no-autorotate)",
       "\"rotation\": 0, \"mirrored\": false"},
      {{}, "land.mp4", "", "\"rotation\": 0, \"mirrored\": false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--stage", "zaf3", "-y", "-o", "made.zaf3", c.media});
    const RunResult r = zafmake(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(std::string(" s") + c.words + "\n1 of 1 made\n"), std::string::npos) << r.out;
    args.push_back("--json");
    const RunResult json = zafmake(args);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find(c.json), std::string::npos) << json.out;
  }

  ASSERT_EQ(zafmake({"--stage", "zaf3", "-o", "land.zaf3", "land.mp4"}).status, 0);
  ASSERT_EQ(zafmake({"--stage", "zaf3", "-o", "kept.zaf3", "--no-autorotate", "portrait.mp4"}).status, 0);
  // (Plain rounding: the steps' lossy luma lies a fraction off the greys, which the dither
  // would spread.)
  ASSERT_EQ(zafmake({"--stage", "zaf3", "-o", "upright.zaf3", "--no-dither", "portrait.mp4"}).status, 0);
  EXPECT_TRUE(read_file(dir_.file("kept.zaf3")) == read_file(dir_.file("land.zaf3")));
  // Upright: 55 x 92 from column 20, black bars beside it; the grey steps, the stored
  // picture's bottom strip, down its right side (white at the top), turned anticlockwise.
  const Bytes frame = first_frame("upright.zaf3");
  ASSERT_FALSE(frame.empty());
  for (int y = 0; y < zaf::kFrameHeight; ++y)
    for (const int x : {0, 19, 75, 95}) EXPECT_EQ(grey_at(frame, x, y), 0) << x << "," << y;
  for (int step = 0; step < 4; ++step)
    EXPECT_EQ(grey_at(frame, 68, (2 * step + 1) * zaf::kFrameHeight / 8), 3 - step) << step;
  // The JSON holds no turn for a capture.
  ASSERT_EQ(zafmake({"--stage", "kom", "-o", "land.kom", "land.mp4"}).status, 0);
  const RunResult json = zafmake({"--json", "--stage", "zaf3", "-o", "capture.zaf3", "land.kom"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.find("rotation"), std::string::npos) << json.out;
}

// --crop goes to kommake, counted in the turned picture: the white step alone fills the
// upright placement. A crop outside the turned picture is kommake's refusal, whole; one
// that is not WxH+X+Y is zafmake's own.
TEST_F(ZafmakeGeometry, CropReachesKommake) {
  const RunResult r = zafmake({"--stage", "zaf3", "-o", "white.zaf3", "--crop", "30x40+90+0", "portrait.mp4"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Bytes frame = first_frame("white.zaf3");
  ASSERT_FALSE(frame.empty());
  for (int y = 0; y < zaf::kFrameHeight; ++y)
    for (int x = 0; x < zaf::kFrameWidth; ++x)
      ASSERT_EQ(grey_at(frame, x, y), x >= 20 && x <= 74 ? 3 : 0) << x << "," << y;

  const RunResult outside = zafmake({"--crop=160x120+0+0", "portrait.mp4"});
  EXPECT_EQ(outside.status, 1);
  EXPECT_NE(outside.err.find("zafmake: portrait.mp4: kommake: portrait.mp4: --crop 160x120+0+0 reaches "
                             "outside the picture, which is 120 x 160 once turned 90 degrees "
                             "anticlockwise\n"),
            std::string::npos)
      << outside.err;
  EXPECT_FALSE(zaftest::file_exists(dir_.file("portrait.zaf")));
  EXPECT_EQ(zafmake({"-q", "--no-autorotate", "--crop=160x120+0+0", "portrait.mp4"}).status, 0);

  const RunResult bad = zafmake({"--crop", "30x40", "portrait.mp4"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("zafmake: --crop: '30x40' is not WxH+X+Y (a width and a height of at least 1, "
                          "and the offsets, in pixels)\n", 0),
            0u)
      << bad.err;
}

}  // namespace
