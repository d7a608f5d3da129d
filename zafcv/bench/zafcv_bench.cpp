// Speed of the per-frame work: coding a frame and running each filter over the ring.
#include <benchmark/benchmark.h>

#include <random>

#include "zafcv/filters.h"
#include "zafcv/framecode.h"

namespace {

// The fixed seed gives the same ring in each run, so timings can be compared. The first slot is
// noise, and each later one is its predecessor with at most 500 bits flipped, as repeated picks
// can hit the same bit.
zafcv::FrameRing busy_ring() {
  std::mt19937 rng(3);
  zafcv::FrameRing ring;
  for (auto& b : ring[0]) b = uint8_t(rng());
  for (size_t s = 1; s < ring.size(); ++s) {
    ring[s] = ring[s - 1];
    for (int n = 0; n < 500; ++n) ring[s][rng() % ring[s].size()] ^= uint8_t(1u << (rng() % 8));
  }
  return ring;
}

void BM_CodeFrame(benchmark::State& state) {
  const zafcv::FrameRing ring = busy_ring();
  std::array<uint8_t, zaf::kMaxCodedPayloadBytes> payload;
  for (auto _ : state) {
    // Keeps the compiler from dropping the call or its writes to payload as unused.
    benchmark::DoNotOptimize(zafcv::code_frame(ring[1], ring[0], true, payload));
    benchmark::ClobberMemory();
  }
  // Counts the grey bytes taken in, not the coded bytes put out.
  state.SetBytesProcessed(int64_t(state.iterations()) * zaf::kGreyFrameBytes);
}
BENCHMARK(BM_CodeFrame);

void BM_ApplyFilter(benchmark::State& state) {
  const zafcv::FrameRing original = busy_ring();
  const auto mode = int16_t(state.range(0));
  zafcv::FrameRing ring = original;
  for (auto _ : state) {
    // The ring is restored off the clock, so each pass filters the same input and the copy is not
    // timed.
    state.PauseTiming();
    ring = original;
    state.ResumeTiming();
    zafcv::apply_filter(ring, 1, mode, 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * zaf::kGreyFrameBytes);
}
// Each Arg is one run, read as the filter mode through state.range(0).
BENCHMARK(BM_ApplyFilter)->Arg(1)->Arg(2);

}  // namespace
