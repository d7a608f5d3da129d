// Speed of the per-frame work: coding a frame and running each filter over the ring.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "sample_data.h"
#include "zafcv/filters.h"
#include "zafcv/framecode.h"

namespace {

// A ring of frames that change a little from slot to slot.
zafcv::FrameRing busy_ring() {
  const auto frames = bench::moving_frames(zafcv::kRingSlots, 500, 3);
  zafcv::FrameRing ring;
  std::copy(frames.begin(), frames.end(), ring.begin());
  return ring;
}

void BM_CodeFrame(benchmark::State& state) {
  const zafcv::FrameRing ring = busy_ring();
  std::array<uint8_t, zaf::kMaxCodedPayloadBytes> payload;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zafcv::code_frame(ring[1], ring[0], true, payload));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * zaf::kGreyFrameBytes);
}
BENCHMARK(BM_CodeFrame);

void BM_ApplyFilter(benchmark::State& state) {
  const zafcv::FrameRing original = busy_ring();
  const auto mode = int16_t(state.range(0));
  zafcv::FrameRing ring = original;
  for (auto _ : state) {
    state.PauseTiming();
    ring = original;
    state.ResumeTiming();
    zafcv::apply_filter(ring, 1, mode, 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * zaf::kGreyFrameBytes);
}
BENCHMARK(BM_ApplyFilter)->Arg(1)->Arg(2);

}  // namespace
