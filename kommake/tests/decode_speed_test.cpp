// The fast way of making a capture (the decoder's threads, pictures scaled and coded on
// workers, pictures no frame shows left undecoded) against the plain one (one thread, every
// picture decoded): the capture bytes are the same, on H.264 and MPEG-4 video with
// pictures predicted both ways, in MP4 and MKV, at capture rates below, at and above the
// source's, in every picture mode (the four greys, whose dither follows the frame before,
// and the 256 colours), for pieces picked by frame number, and with the sound made for a
// clip (decoded and coded beside the pictures the fast way).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kommake/capture_maker.h"
#include "media/tests/synthetic_media.h"
#include "tests/support/files.h"

namespace {

using zaftest::Bytes;

struct Made {
  Bytes bytes;
  int pictures_decoded = 0;
};

Made make(const std::string& media, kommake::MakeSettings settings, media::DecodeSpeed speed) {
  settings.speed = speed;
  Made made;
  std::FILE* out = std::tmpfile();
  EXPECT_TRUE(out != nullptr);
  if (out == nullptr) return made;
  kommake::MakeReport report;
  std::string error;
  EXPECT_TRUE(kommake::make_capture(media, settings, out, {}, report, error)) << media << ": " << error;
  made.pictures_decoded = report.pictures_decoded;
  std::rewind(out);
  uint8_t buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
    made.bytes.insert(made.bytes.end(), buffer, buffer + n);
  std::fclose(out);
  return made;
}

class DecodeSpeed : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    media_ = new zaftest::TempDir;
    synthetic::MediaSettings h264;  // libx264's own choice: B pictures, some of them referred to
    h264.frame_rate = {50, 1};
    h264.seconds = 3;
    write("h264.mp4", h264);
    write("h264.mkv", h264);
    synthetic::MediaSettings mpeg4;
    mpeg4.video_encoder = "mpeg4";
    mpeg4.b_frames = 2;
    mpeg4.frame_rate = {30, 1};
    mpeg4.seconds = 3;
    write("mpeg4.mp4", mpeg4);
  }
  static void TearDownTestSuite() {
    delete media_;
    media_ = nullptr;
  }
  static void write(const std::string& name, const synthetic::MediaSettings& s) {
    std::string error;
    ASSERT_TRUE(synthetic::write_media(media_->file(name), s, error)) << error;
  }
  static zaftest::TempDir* media_;
};

zaftest::TempDir* DecodeSpeed::media_ = nullptr;

// Pictures the fast way leaves undecoded: some, none (the capture's rate is not below the
// source's), or maybe (the unshown pictures may all be ones others are predicted from).
enum Skips { some, none, maybe };

TEST_F(DecodeSpeed, TheCaptureBytesAreThoseOfAPlainDecode) {
  struct Case {
    const char* media;
    int fps;  // 0: the source's own
    double start, duration;
    Skips skips;
  };
  const Case cases[] = {
      {"h264.mp4", 12, 0, 0, some},   {"h264.mp4", 24, 0, 0, maybe},  {"h264.mp4", 7, 0.9, 1.5, some},
      {"h264.mp4", 0, 0, 0, none},    {"h264.mp4", 60, 0, 0, none},   {"mpeg4.mp4", 10, 0, 0, some},
      {"mpeg4.mp4", 15, 0.45, 0, some}, {"mpeg4.mp4", 0, 0, 0, none},  {"h264.mkv", 12, 0, 0, some},
  };
  for (const Case& c : cases) {
    kommake::MakeSettings s;
    s.fps = c.fps;
    s.start = c.start;
    s.duration = c.duration;
    const std::string media = media_->file(c.media);
    const Made plain = make(media, s, {.threads = false, .skip_unshown = false});
    const Made fast = make(media, s, {});
    const std::string name = std::string(c.media) + " at " + std::to_string(c.fps) + " fps from " +
                             std::to_string(c.start) + " s";
    ASSERT_GT(plain.bytes.size(), 0u) << name;
    EXPECT_TRUE(plain.bytes == fast.bytes) << name;
    if (c.skips == some) {
      EXPECT_LT(fast.pictures_decoded, plain.pictures_decoded) << name;
    }
    if (c.skips == none) {
      EXPECT_EQ(fast.pictures_decoded, plain.pictures_decoded) << name;
    }
    // Threads alone, and skipping alone, give the same bytes too.
    EXPECT_TRUE(make(media, s, {.threads = true, .skip_unshown = false}).bytes == plain.bytes) << name;
    EXPECT_TRUE(make(media, s, {.threads = false, .skip_unshown = true}).bytes == plain.bytes) << name;
  }
}

TEST_F(DecodeSpeed, EveryPictureModeGivesThePlainBytes) {
  struct Mode {
    const char* name;
    bool colour, dither;
    zaf::capture::LumaWeights weights;  // all 0: the file's own luma
  };
  const Mode modes[] = {
      {"four greys", false, false, {}},
      {"four greys, dithered", false, true, {}},
      {"four greys, dithered, weighed from RGB", false, true, {150, 77, 29}},
      {"colour", true, false, {}},
      {"colour, dithered", true, true, {}},
  };
  struct Piece {
    const char* media;
    int fps;
    double start;
    long first, last;  // -1: unset
  };
  const Piece pieces[] = {
      {"h264.mp4", 12, 0, -1, -1},
      {"mpeg4.mp4", 15, 0.45, -1, -1},
      {"h264.mkv", 20, 0, 9, 40},  // a piece by frame numbers, seeking into the file
  };
  for (const Mode& m : modes)
    for (const Piece& c : pieces) {
      kommake::MakeSettings s;
      s.colour = m.colour;
      s.dither = m.dither;
      s.weights = m.weights;
      s.fps = c.fps;
      s.start = c.start;
      if (c.first >= 0) s.first = {.set = true, .frame = c.first};
      if (c.last >= 0) s.last = {.set = true, .frame = c.last};
      const std::string media = media_->file(c.media);
      const Made plain = make(media, s, {.threads = false, .skip_unshown = false});
      const Made fast = make(media, s, {});
      const std::string name = std::string(m.name) + ", " + c.media + " at " + std::to_string(c.fps) + " fps";
      ASSERT_GT(plain.bytes.size(), 0u) << name;
      EXPECT_TRUE(plain.bytes == fast.bytes) << name;
      EXPECT_LT(fast.pictures_decoded, plain.pictures_decoded) << name;
    }
}

TEST_F(DecodeSpeed, SoundMadeForAClipBesideThePicturesIsThePlainSound) {
  struct Case {
    int sample_rate, clip_rate;
    zaf::capture::SoundRoute route;
    double start;
  };
  const Case cases[] = {
      {10400, 10400, zaf::capture::SoundRoute::kept, 0},
      {15600, 10400, zaf::capture::SoundRoute::rate_change, 0.7},
      {15600, 10400, zaf::capture::SoundRoute::thinned, 0},
  };
  for (const Case& c : cases) {
    kommake::MakeSettings s;
    s.fps = 13;  // exact for both clip rates
    s.start = c.start;
    s.sample_rate = c.sample_rate;
    s.sound.for_clip = true;
    s.sound.clip_rate = c.clip_rate;
    s.sound.route = c.route;
    const std::string media = media_->file("h264.mp4");
    const Made plain = make(media, s, {.threads = false, .skip_unshown = false});
    const std::string name =
        std::to_string(c.sample_rate) + " Hz for a " + std::to_string(c.clip_rate) + " Hz clip";
    ASSERT_GT(plain.bytes.size(), 0u) << name;
    EXPECT_TRUE(make(media, s, {}).bytes == plain.bytes) << name;
  }
}

}  // namespace
