// What the chain decides from a capture's header before it runs anything: the refusals, the
// frames a start and an end pick, and the trimmed capture.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "chain/capture_info.h"
#include "chain/frame_range.h"
#include "chain/trimmed_capture.h"
#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/streams.h"

namespace {

using zaftest::Bytes;
using zaf::chain::CaptureInfo;

// A stream over bytes, closed at the end of the scope.
struct MemoryFile {
  explicit MemoryFile(const Bytes& bytes) : file(zaftest::stream_of(bytes)) {}
  ~MemoryFile() { std::fclose(file); }
  std::FILE* file;
};

TEST(ChainCapture, RefusesWhatMakesNoClip) {
  struct Case {
    Bytes bytes;
    const char* reason;
  };
  auto header_only = [](uint16_t count, uint16_t block, uint8_t code) {
    zaftest::KomCapture c;
    c.frame_count = count;
    c.block_size = block;
    c.rate_code = code;
    return zaftest::make_kom(c);
  };
  const Case cases[] = {
      {{'K', 'O', 'M', '4', 0x1A}, "not a KOM capture (it does not start with KOM2 or KOM3)"},
      {{'K', 'O', 'M', '3', 'x'}, "the KOM header is cut short"},
      {header_only(10, 520, 0), "rate code 0 gives no sample rate (2, 3 and 4 are 7800, 10400 and 15600 Hz)"},
      {header_only(10, 520, 1), "rate code 1 gives no sample rate (2, 3 and 4 are 7800, 10400 and 15600 Hz)"},
      {header_only(10, 520, 5), "rate code 5 gives no sample rate (2, 3 and 4 are 7800, 10400 and 15600 Hz)"},
      {header_only(10, 0, 4), "the clip frame rate is 0 (block size 0 at 15600 Hz)"},
      {header_only(10, 16384, 4), "the clip frame rate is 0 (block size 16384 at 15600 Hz)"},
      {header_only(10, 20, 4), "the clip frame rate 390 is above 255 (block size 20)"},
      {header_only(0, 520, 4), "the capture holds no frames"},
      {header_only(40000, 520, 4), "the frame count is above 32767"},
  };
  for (const Case& c : cases) {
    MemoryFile in(c.bytes);
    CaptureInfo info;
    std::string reason;
    EXPECT_FALSE(zaf::chain::check_capture(in.file, info, reason)) << c.reason;
    EXPECT_EQ(reason, c.reason);
  }
  MemoryFile in(header_only(10, 1040, 4));  // 7.5 frames a second rounds up to 8
  CaptureInfo info;
  std::string reason;
  ASSERT_TRUE(zaf::chain::check_capture(in.file, info, reason)) << reason;
  EXPECT_EQ(info.frames, 10);
  EXPECT_EQ(info.sample_rate, 15600);
  EXPECT_EQ(info.frame_rate, 8);
}

// 40 frames, 15 a second at 15600 Hz.
CaptureInfo forty_frames() {
  CaptureInfo info;
  info.frames = 40;
  info.block_size = 520;
  info.sample_rate = 15600;
  info.frame_rate = 15;
  return info;
}

zaf::chain::Position at_frame(long n) { return zaf::chain::Position{true, false, n, 0}; }
zaf::chain::Position at_time(double t) { return zaf::chain::Position{true, true, 0, t}; }

TEST(ChainCapture, FramesPickedByNumberOrTime) {
  const CaptureInfo info = forty_frames();
  const zaf::chain::Position none;
  struct Case {
    zaf::chain::Position start, end;
    int first, last;
    const char* reason;
  };
  const Case cases[] = {
      {none, none, 0, 39, ""},
      {at_frame(5), at_frame(14), 5, 14, ""},
      {at_frame(39), none, 39, 39, ""},
      {at_frame(10), at_frame(99), 10, 39, ""},      // an end past the clip stops at its last frame
      {at_time(1), at_time(2), 15, 29, ""},          // exactly one second
      {at_time(0.1), at_time(0.2), 1, 2, ""},        // 1.5 and 3 frames in
      {none, at_time(0.5), 0, 7, ""},             // frame 7 starts at 0.467 s
      {at_frame(40), none, 0, 0, "--start is past the last frame (39)"},
      {at_time(2.7), none, 0, 0, "--start is past the last frame (39)"},
      {at_time(1), at_frame(14), 0, 0, "--end comes before --start: no frame is left"},
      {at_frame(15), at_time(0.9), 0, 0, "--end comes before --start: no frame is left"},
      // An end at a time keeps the frames that start before it: the frame shown at 0.5 s
      // starts before it, none starts from 1 s to before 1 s.
      {at_time(0.5), at_time(0.5), 7, 7, ""},
      {at_time(1), at_time(1), 0, 0, "the piece from 1.00 s to 1.00 s holds no frame"},
      {at_frame(15), at_time(1), 0, 0, "the piece from 1.00 s to 1.00 s holds no frame"},
      {none, at_time(0), 0, 0, "the piece from 0.00 s to 0.00 s holds no frame"},
      // Times beyond any whole number of frames: the end of the capture.
      {at_time(1e30), none, 0, 0, "--start is past the last frame (39)"},
      {at_frame(5), at_time(1e30), 5, 39, ""},
  };
  for (const Case& c : cases) {
    zaf::chain::FrameRange range;
    std::string reason;
    const bool ok = zaf::chain::pick_frames(c.start, c.end, {}, info, range, reason);
    EXPECT_EQ(reason, c.reason);
    if (!ok) continue;
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.last, c.last);
  }
}

// --duration's way: a frame count from the first frame kept, or a time from the start.
TEST(ChainCapture, FramesPickedByALength) {
  const CaptureInfo info = forty_frames();
  const zaf::chain::Position none;
  const struct {
    zaf::chain::Position start, length;
    int first, last;
  } cases[] = {
      {at_frame(5), at_frame(10), 5, 14},
      {none, at_frame(1), 0, 0},
      {at_time(1), at_time(1), 15, 29},    // as --start 1s --end 2s
      {at_time(0.5), at_time(0.01), 7, 7},  // frame 7, shown at 0.5 s, starts before 0.51 s
      {at_time(1), at_frame(3), 15, 17},
      {at_frame(15), at_time(1), 15, 29},   // from frame 15's time, 1 s
      {at_frame(30), at_frame(99), 30, 39},  // a length past the clip stops at its last frame
  };
  for (const auto& c : cases) {
    zaf::chain::FrameRange range;
    std::string reason;
    ASSERT_TRUE(zaf::chain::pick_frames(c.start, none, c.length, info, range, reason)) << reason;
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.last, c.last);
  }
}

TEST(ChainCapture, TrimmedCaptureHoldsTheKeptFramesAndTheirSound) {
  const zaftest::KomCapture whole = zaftest::varied_capture(6, 100, 3);
  MemoryFile in(zaftest::make_kom(whole));
  CaptureInfo info;
  std::string reason;
  ASSERT_TRUE(zaf::chain::check_capture(in.file, info, reason));
  std::rewind(in.file);

  zaftest::TempDir dir;
  std::FILE* out = std::fopen(dir.file("cut.kom").c_str(), "wb");
  ASSERT_TRUE(zaf::chain::write_trimmed_capture(in.file, out, info, {2, 4}, reason)) << reason;
  std::fclose(out);

  zaftest::KomCapture cut;
  cut.frame_count = 3;
  cut.block_size = 100;
  cut.rate_code = 3;
  cut.frames.assign(whole.frames.begin() + 2, whole.frames.begin() + 5);
  cut.sound.assign(whole.sound.begin() + 200, whole.sound.begin() + 500);
  EXPECT_EQ(zaftest::read_file(dir.file("cut.kom")), zaftest::make_kom(cut));

  // A capture cut short inside the kept sound is refused, not padded.
  zaftest::KomCapture shorter = whole;
  shorter.sound.resize(450);
  MemoryFile short_in(zaftest::make_kom(shorter));
  out = std::fopen(dir.file("short.kom").c_str(), "wb");
  EXPECT_FALSE(zaf::chain::write_trimmed_capture(short_in.file, out, info, {2, 4}, reason));
  std::fclose(out);
  EXPECT_EQ(reason, "the capture's sound area is cut short");
}

// A sound area that ends early is refused once the frames are all there; a cut inside the
// frames is left to kom2zaf, and bytes after the last block are allowed.
TEST(ChainCapture, SoundAreaCutShort) {
  zaftest::KomCapture whole;
  whole.frame_count = 3;
  whole.block_size = 100;
  whole.rate_code = 3;
  whole.frames.resize(3);
  whole.sound.assign(300, 9);
  const Bytes bytes = zaftest::make_kom(whole);
  const size_t sound_at = bytes.size() - 300;
  struct Case {
    size_t size;
    bool passes;
  };
  const Case cases[] = {{sound_at - 1, true}, {sound_at, false}, {sound_at + 1, false},
                        {bytes.size() - 1, false}, {bytes.size(), true}, {bytes.size() + 5, true}};
  for (const Case& c : cases) {
    Bytes b = bytes;
    b.resize(c.size, 1);
    MemoryFile in(b);
    CaptureInfo info;
    std::string reason;
    ASSERT_TRUE(zaf::chain::check_capture(in.file, info, reason)) << reason;
    const long at = std::ftell(in.file);
    EXPECT_EQ(zaf::chain::check_sound_area(in.file, info, reason), c.passes) << c.size;
    EXPECT_EQ(std::ftell(in.file), at) << "the stream is left where it was";
    if (!c.passes) {
      EXPECT_EQ(reason, "the capture's sound area is cut short");
    }
  }
}

}  // namespace
