// The built kommake's peak memory as its source's sound grows, measured by the benchmarks'
// max-RSS wrapper (which starts it from a process of its own, so that none of this test's
// memory is counted): the sound is held as 16-bit samples until it is coded and the coded
// sound waits for the last frame, 2.5 bytes a sample of the capture's sound, and nothing
// else of it stays in hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "media/tests/synthetic_media.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// kommake's peak resident memory in KiB on seconds of a 48 kHz tone under a small picture
// at a frame every 5 s (a 1 fps capture at 15600 Hz).
int64_t peak_kib(const zaftest::TempDir& dir, double seconds) {
  synthetic::MediaSettings s;
  s.width = 32;
  s.height = 24;
  s.frame_rate = {1, 5};
  s.seconds = seconds;
  s.sample_rate = 48000;
  const std::string name = "tone-" + std::to_string(int(seconds)) + ".avi";
  std::string error;
  EXPECT_TRUE(synthetic::write_media(dir.file(name), s, error)) << error;
  zaftest::ChildSetup run;
  run.path = zaftest::bin_dir() + "/../bench/maxrss";
  run.args = {dir.file("rss"), zaftest::bin_dir() + "/kommake", "-o", dir.file("out.kom"), dir.file(name)};
  run.cwd = dir.path();
  const zaftest::ChildResult r = zaftest::run_child(run, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  const zaftest::Bytes report = zaftest::read_file(dir.file("rss"));
  return std::stoll(std::string(report.begin(), report.end()));
}

TEST(KommakeMemory, GrowsByAFewBytesASampleOfTheSound) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's allocator holds on to what is freed";
  zaftest::TempDir dir;
  const double short_seconds = 30, long_seconds = 270;
  const int64_t short_kib = peak_kib(dir, short_seconds), long_kib = peak_kib(dir, long_seconds);
  const double more_samples = (long_seconds - short_seconds) * 15600;
  const double bytes_a_sample = double(long_kib - short_kib) * 1024 / more_samples;
  // 2.5 bytes a sample and the noise of a few MB; a copy of the sound in 32 bits for each
  // step of its normalisation would be some 20.
  EXPECT_LT(bytes_a_sample, 6.0) << short_kib << " KiB for " << short_seconds << " s, " << long_kib
                                 << " KiB for " << long_seconds << " s";
}

}  // namespace
