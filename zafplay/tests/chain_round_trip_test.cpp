// The whole chain on komgen's sample capture: the picture through kom2zaf and zafcv comes
// back frame for frame from the ZAF4 clip, and the melody through pcmlift and adpdec comes
// back close to the tune komgen encoded. Skipped where a program of the chain is not built.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "clip/check.h"
#include "clip/clip_reader.h"
#include "komgen/capture.h"
#include "komgen/picture.h"
#include "komgen/tune.h"
#include "zafplay/tests/media.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

using zaftest::Bytes;
using zaftest::TempDir;

bool built(const std::string& program) {
  return zaftest::file_exists(zaftest::bin_dir() + "/" + program);
}

// Skips the test unless every program is built. The programs run without a display, so
// none of them opens a window.
#define REQUIRE_PROGRAMS(...)                                                  \
  unsetenv("DISPLAY");                                                         \
  unsetenv("WAYLAND_DISPLAY");                                                 \
  unsetenv("SDL_VIDEODRIVER");                                                 \
  for (const char* program : {__VA_ARGS__})                                    \
    if (!built(program)) GTEST_SKIP() << program << " is not part of this build"

void run(const TempDir& dir, const std::string& program, const std::vector<std::string>& args) {
  const zaftest::RunResult r = zaftest::run_program(program, args, dir.path());
  ASSERT_EQ(r.status, 0) << program << ": " << r.err << r.out;
}

// The frames of a clip as its reader decodes them.
std::vector<Bytes> decoded_frames(const std::string& path) {
  auto reader = std::make_unique<zafclip::ClipReader>();
  std::vector<Bytes> frames;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr || zafclip::open_clip(in, *reader) != zafclip::ClipStatus::ok) return frames;
  for (int f = 0; f < reader->header.frame_count; ++f) {
    if (zafclip::read_frame(*reader) != zafclip::ClipStatus::ok) break;
    frames.emplace_back(reader->frame.begin(), reader->frame.end());
  }
  std::fclose(in);
  return frames;
}

// Signal-to-noise ratio in dB of got (8-bit unsigned, centre 128) against want (signed).
double snr_db(const Bytes& got, size_t from, const std::vector<int>& want) {
  double signal = 0, noise = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    const double e = (int(got[from + i]) - 128) - want[i];
    signal += double(want[i]) * want[i];
    noise += e * e;
  }
  return 10.0 * std::log10(signal / noise);
}

TEST(ChainRoundTrip, PictureComesBackFrameForFrame) {
  REQUIRE_PROGRAMS("komgen", "kom2zaf", "zafcv");
  TempDir dir;
  constexpr int kFrames = 40;
  run(dir, "komgen", {"--frames=40", "sample.kom"});
  run(dir, "kom2zaf", {"sample.kom"});
  run(dir, "zafcv", {"-M0", "sample.ZAF", "sample4.zaf"});

  const Bytes zaf3 = zaftest::read_file(dir.file("sample.ZAF"));
  ASSERT_EQ(zaf3.size(), 9u + kFrames * 2208u);
  EXPECT_EQ(zaf3[7], 15);  // 520-byte blocks at 15600 Hz
  const std::vector<Bytes> frames = decoded_frames(dir.file("sample4.zaf"));
  ASSERT_EQ(frames.size(), size_t(kFrames));
  for (int f = 0; f < kFrames; ++f) {
    const Bytes expected(zaf3.begin() + 9 + f * 2208, zaf3.begin() + 9 + (f + 1) * 2208);
    ASSERT_EQ(frames[size_t(f)], expected) << "frame " << f;

    // Every frame of the scene shows all four greys after the default reduction.
    bool seen[4] = {};
    for (uint8_t b : expected)
      for (int shift = 0; shift < 8; shift += 2) seen[(b >> shift) & 3] = true;
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]) << "frame " << f;
  }
}

// Measured with the greedy encoder on the default melody: 29.6 dB at 15600 Hz, 25.6 dB at
// 10400 Hz and 22.5 dB at 7800 Hz. The bounds leave 1.5 dB for changes in the tune.
TEST(ChainRoundTrip, MelodyComesBackThroughTheSoundPath) {
  REQUIRE_PROGRAMS("komgen", "pcmlift", "adpdec");
  struct Case {
    int rate_code, block_size, rate;
    double min_snr_db;
  };
  const Case cases[] = {
      {4, 520, 15600, 28.0},
      {3, 520, 10400, 24.0},
      {2, 260, 7800, 21.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    TempDir dir;
    constexpr int kFrames = 30;
    run(dir, "komgen", {"-n30", "-r" + std::to_string(c.rate_code),
                        "-b" + std::to_string(c.block_size), "sample.kom"});
    run(dir, "pcmlift", {"sample.kom", "sample.adp"});
    run(dir, "adpdec", {"sample.adp", "sample.pcm"});
    const Bytes pcm = zaftest::read_file(dir.file("sample.pcm"));
    const size_t samples = size_t(2 * kFrames * c.block_size);
    ASSERT_EQ(pcm.size(), samples);

    // The copy starts on the last pixel byte (0x80), which decodes to +1 then 0 and leaves
    // the decoder as it was; after it comes the sound area less its last byte.
    static_assert(komgen::kLastPixel == 0x80);
    EXPECT_EQ(pcm[0], 129);
    EXPECT_EQ(pcm[1], 128);
    std::vector<int> tune(samples - 2);
    for (size_t i = 0; i < tune.size(); ++i) tune[i] = komgen::tune_sample(int64_t(i), c.rate);
    const double snr = snr_db(pcm, 2, tune);
    std::printf("sound path at %d Hz: SNR %.2f dB\n", c.rate, snr);
    EXPECT_GE(snr, c.min_snr_db);
  }
}

// The demo's chain: 10400 Hz sound through zafpls into a ZAF5 clip, exported by zafplay.
// The picture equals the ZAF3 frames, and the WAV holds the high nibbles of the 8-bit
// sound, 692 of the 693 samples that each frame takes.
TEST(ChainRoundTrip, FullChainIntoZaf5AndItsExports) {
  REQUIRE_PROGRAMS("komgen", "kom2zaf", "zafcv", "pcmlift", "adpdec", "zafpls", "zafplay");
  TempDir dir;
  constexpr int kFrames = 20, kTake = 693, kBlock = 346;
  run(dir, "komgen", {"--frames", "20"});
  run(dir, "kom2zaf", {"sample.kom"});
  run(dir, "zafcv", {"sample.ZAF", "sample4.zaf"});
  run(dir, "pcmlift", {"sample.kom", "sample.adp"});
  run(dir, "adpdec", {"-I15.6", "-F10.4", "sample.adp", "sample.pcm"});
  run(dir, "zafpls", {"sample4.zaf", "sample.pcm", "sample5.zaf"});
  run(dir, "zafplay", {"--sheet=sheet.png", "--wav=sound.wav", "sample5.zaf"});

  const Bytes zaf3 = zaftest::read_file(dir.file("sample.ZAF"));
  const std::vector<Bytes> frames = decoded_frames(dir.file("sample5.zaf"));
  ASSERT_EQ(frames.size(), size_t(kFrames));
  for (int f = 0; f < kFrames; ++f)
    ASSERT_EQ(frames[size_t(f)],
              Bytes(zaf3.begin() + 9 + f * 2208, zaf3.begin() + 9 + (f + 1) * 2208))
        << "frame " << f;

  const Bytes pcm = zaftest::read_file(dir.file("sample.pcm"));
  ASSERT_GE(pcm.size(), size_t(kFrames * kTake));
  const zafplay_test::WavSound wav = zafplay_test::read_wav(dir.file("sound.wav"));
  ASSERT_TRUE(wav.ok);
  EXPECT_EQ(wav.sample_rate, 10400);
  ASSERT_EQ(wav.samples.size(), size_t(kFrames * 2 * kBlock));
  for (int f = 0; f < kFrames; ++f)
    for (int k = 0; k < 2 * kBlock; ++k)
      ASSERT_EQ(wav.samples[size_t(f * 2 * kBlock + k)], pcm[size_t(f * kTake + k)] & 0xF0)
          << "frame " << f << " sample " << k;

  const zafplay_test::PngImage sheet = zafplay_test::read_png(dir.file("sheet.png"));
  ASSERT_TRUE(sheet.ok);
  EXPECT_EQ(sheet.width, 4 + 10 * 100);
  EXPECT_EQ(sheet.height, 4 + 2 * 96);
}

// zafplay exports a capture's own sound: its sound area decoded as adpdec decodes it by
// default. pcmlift's copy starts a byte early, on the last pixel byte (0x80: +1, then 0, and
// the decoder as before), so adpdec's output is the same samples two places later.
TEST(ChainRoundTrip, CaptureSoundAsAdpdecDecodesIt) {
  REQUIRE_PROGRAMS("komgen", "pcmlift", "adpdec", "zafplay");
  TempDir dir;
  constexpr int kFrames = 12, kBlock = 520;
  run(dir, "komgen", {"-n12", "sample.kom"});
  run(dir, "pcmlift", {"sample.kom", "sample.adp"});
  run(dir, "adpdec", {"sample.adp", "sample.pcm"});
  run(dir, "zafplay", {"--wav=sound.wav", "sample.kom"});
  const Bytes pcm = zaftest::read_file(dir.file("sample.pcm"));
  const zafplay_test::WavSound wav = zafplay_test::read_wav(dir.file("sound.wav"));
  ASSERT_TRUE(wav.ok);
  EXPECT_EQ(wav.sample_rate, 15600);
  ASSERT_EQ(wav.samples.size(), size_t(2 * kFrames * kBlock));
  ASSERT_EQ(pcm.size(), wav.samples.size());
  EXPECT_EQ(Bytes(wav.samples.begin(), wav.samples.end() - 2), Bytes(pcm.begin() + 2, pcm.end()));
}

}  // namespace
