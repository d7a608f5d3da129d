// Speed of the per-frame work: coding a frame and running each filter over the ring.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/sample_data.h"
#include "zafcv/filters.h"
#include "zafcv/filters_fast.h"
#include "zafcv/framecode.h"
#include "zafcv/framecode_fast.h"

namespace {

// A ring of frames that change a little from slot to slot.
zafcv::FrameRing busy_ring() {
  // All the frames made here are copied into the ring, so the number asked for must not exceed its
  // slots.
  const auto frames = bench::moving_frames(zafcv::kRingSlots, 500, 3);
  zafcv::FrameRing ring;
  std::copy(frames.begin(), frames.end(), ring.begin());
  return ring;
}

using Coder = int (*)(std::span<const uint8_t, zaf::kGreyFrameBytes>,
                     std::span<const uint8_t, zaf::kGreyFrameBytes>, bool,
                     std::span<uint8_t, zaf::kMaxCodedPayloadBytes>);
using Filter = void (*)(zafcv::FrameRing&, int, int16_t, int16_t);

void code_frames(benchmark::State& state, Coder coder) {
  const zafcv::FrameRing ring = busy_ring();
  std::array<uint8_t, zaf::kMaxCodedPayloadBytes> payload;
  for (auto _ : state) {
    // Slot 1 is coded with slot 0 as the second frame. Using the returned number keeps the call
    // from being optimised away, and the clobber makes the writes to payload count as well.
    benchmark::DoNotOptimize(coder(ring[1], ring[0], true, payload));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * zaf::kGreyFrameBytes);
}

void filter_frames(benchmark::State& state, Filter filter) {
  // The filter gets its ring by a reference it can write through. Each pass starts from this
  // untouched copy, or later passes would time frames that were already filtered.
  const zafcv::FrameRing original = busy_ring();
  const auto mode = int16_t(state.range(0));
  zafcv::FrameRing ring = original;
  for (auto _ : state) {
    // The clock stops while the whole ring is copied back, so only the filter call is measured.
    state.PauseTiming();
    ring = original;
    state.ResumeTiming();
    filter(ring, 1, mode, 2);
    benchmark::ClobberMemory();
  }
  // One frame is counted per pass, since each pass makes one filter call.
  state.SetBytesProcessed(int64_t(state.iterations()) * zaf::kGreyFrameBytes);
}

void BM_CodeFrame(benchmark::State& state) { code_frames(state, zafcv::code_frame); }
BENCHMARK(BM_CodeFrame);
void BM_CodeFrameFast(benchmark::State& state) { code_frames(state, zafcv::code_frame_fast); }
BENCHMARK(BM_CodeFrameFast);

void BM_ApplyFilter(benchmark::State& state) { filter_frames(state, zafcv::apply_filter); }
// Each Arg reaches filter_frames as state.range(0) and becomes the filter's mode.
BENCHMARK(BM_ApplyFilter)->Arg(1)->Arg(2);
void BM_ApplyFilterFast(benchmark::State& state) { filter_frames(state, zafcv::apply_filter_fast); }
BENCHMARK(BM_ApplyFilterFast)->Arg(1)->Arg(2);

}  // namespace
