// The fast coder and filters against the simple ones, on random frames of every kind the
// coder tells apart: runs of copies, repeats and literals of every length, few and many
// changes, and small pixel changes for the filters; then whole clips in every mode and level.
#include <gtest/gtest.h>

#include <random>

#include "zafcv/tests/clip_helpers.h"
#include "zafcv/filters.h"
#include "zafcv/filters_fast.h"
#include "zafcv/framecode.h"
#include "zafcv/framecode_fast.h"

namespace {

using namespace zafcvtest;
using zafcv::FrameRing;

// Runs of one byte (1 to 70 long) drawn from an alphabet of the given size.
Frame random_runs(std::mt19937& rng, unsigned alphabet) {
  Frame f;
  size_t p = 0;
  while (p < f.size()) {
    const uint8_t value = uint8_t(rng() % alphabet * (256 / alphabet));
    for (size_t n = 1 + rng() % 70; n > 0 && p < f.size(); --n) f[p++] = value;
  }
  return f;
}

// from with about one byte in every `every` replaced by a random byte; 0 leaves it whole.
Frame changed(const Frame& from, std::mt19937& rng, unsigned every) {
  Frame f = from;
  if (every == 0) return f;
  for (auto& b : f)
    if (rng() % every == 0) b = uint8_t(rng());
  return f;
}

// from with about one byte in every `every` changed in one or two of its pixels.
Frame nudged(const Frame& from, std::mt19937& rng, unsigned every) {
  Frame f = from;
  for (auto& b : f) {
    if (rng() % every != 0) continue;
    b ^= uint8_t(1u << (rng() % 8));
    if (rng() % 2) b ^= uint8_t(1u << (rng() % 8));
  }
  return f;
}

TEST(FastPath, CoderGivesTheSamePayload) {
  std::mt19937 rng(13);
  const unsigned alphabets[] = {1, 2, 4, 256};
  const unsigned change_rates[] = {0, 1, 2, 7, 64, 500};
  std::array<uint8_t, zaf::kMaxCodedPayloadBytes> fast{}, reference{};
  for (int round = 0; round < 300; ++round) {
    const Frame previous = random_runs(rng, alphabets[rng() % 4]);
    const Frame current = changed(previous, rng, change_rates[rng() % 6]);
    const bool has_previous = rng() % 4 != 0;
    const int n = zafcv::code_frame_fast(current, previous, has_previous, fast);
    ASSERT_EQ(n, zafcv::code_frame(current, previous, has_previous, reference)) << round;
    ASSERT_TRUE(std::equal(fast.begin(), fast.begin() + n, reference.begin())) << round;
  }
}

TEST(FastPath, CoderEdgesOfTheFrame) {
  // Runs that end on the last byte, a lone copy byte at either end, a whole frame of one class,
  // and the largest payload, which the fast coder's block stores must not run past.
  std::array<uint8_t, zaf::kMaxCodedPayloadBytes> fast{}, reference{};
  std::vector<std::vector<ClassRun>> patterns = {
      {}, {{'L', kFrameBytes}}, {{'L', 1}, {'C', 1}}, {{'C', 1}, {'L', 2206}, {'C', 1}},
      {{'L', 2207}, {'R', 1}}, {{'C', 64}, {'R', 8}, {'L', 63}, {'C', 2}, {'L', 8}}};
  std::vector<ClassRun> largest = {{'L', 8}};
  for (int g = 0; g < 220; ++g) largest.insert(largest.end(), {{'R', 1}, {'C', 1}, {'L', 8}});
  patterns.push_back(largest);
  for (const auto& runs : patterns) {
    for (char fill : {'C', 'L', 'R'}) {
      if (runs.empty() && fill == 'R') continue;  // byte 0 cannot repeat the byte before it
      const FramePair pair = frames_with_classes(classes_of(runs, fill));
      for (bool has_previous : {true, false}) {
        const int n = zafcv::code_frame_fast(pair.current, pair.previous, has_previous, fast);
        ASSERT_EQ(n, zafcv::code_frame(pair.current, pair.previous, has_previous, reference));
        ASSERT_TRUE(std::equal(fast.begin(), fast.begin() + n, reference.begin()));
      }
    }
  }
}

TEST(FastPath, FiltersChangeTheSameBytes) {
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    // Frames that drift apart by a pixel here and there, as filtered clips do.
    FrameRing ring;
    ring[0] = random_runs(rng, round % 2 ? 4 : 256);
    const unsigned every = 1 + rng() % 8;
    for (size_t k = 1; k < ring.size(); ++k) ring[k] = nudged(ring[k - 1], rng, every);
    const int i = int(rng() % 3) == 0 ? 0 : int(rng() % 40);
    for (int16_t mode : {zafcv::kFlickerMode, zafcv::kAveragingMode}) {
      for (int16_t level = 1; level <= 4; ++level) {
        FrameRing fast = ring, reference = ring;
        zafcv::apply_filter_fast(fast, i, mode, level);
        zafcv::apply_filter(reference, i, mode, level);
        ASSERT_EQ(fast, reference) << "round " << round << " mode " << mode << " level " << level;
      }
    }
  }
}

TEST(FastPath, WholeClipsInEveryModeAndLevel) {
  std::mt19937 rng(42);
  std::vector<Frame> frames = {random_runs(rng, 4)};
  for (int k = 1; k < 24; ++k)
    frames.push_back(k % 5 == 0 ? changed(frames.back(), rng, 3) : nudged(frames.back(), rng, 4));
  const Bytes whole = zaf3_of(frames);
  // The same clip with its last frames missing, which the ring fills with repeats.
  const Bytes cut(whole.begin(), whole.end() - 3 * kFrameBytes - 100);
  for (const Bytes* clip : {&whole, &cut}) {
    for (int16_t mode = 0; mode <= 2; ++mode) {
      for (int16_t level = 1; level <= 4; ++level) {
        const Conversion fast = convert(*clip, mode, level, zafcv::Cores::fast);
        const Conversion reference = convert(*clip, mode, level, zafcv::Cores::reference);
        EXPECT_EQ(fast.output, reference.output) << "mode " << mode << " level " << level;
        EXPECT_EQ(fast.console, reference.console);
        EXPECT_EQ(fast.result.frames_read, reference.result.frames_read);
      }
    }
  }
}

}  // namespace
