// Speed of zafpls's per-frame sound packing: one frame's share of 8-bit samples to 4 bits.
#include <benchmark/benchmark.h>

#include "bench/sample_data.h"
#include "zafpls/mux.h"
#include "zafpls/pack_fast.h"

namespace {

constexpr uint8_t kFrameRate = 15;  // the sample capture's rate

using Packer = void (*)(std::span<const uint8_t>, std::span<uint8_t>);

// Arg: the build's sample rate.
void pack_blocks(benchmark::State& state, Packer packer) {
  // The layout sizes both buffers: the input by its samples per frame, the output by its block
  // length. Both packers therefore run on the same shapes.
  const zafpls::SoundLayout layout = zafpls::sound_layout(uint16_t(state.range(0)), kFrameRate);
  const std::vector<uint8_t> samples = bench::random_bytes(layout.samples_per_frame, 5);
  std::vector<uint8_t> packed(layout.block_length);
  for (auto _ : state) {
    // The same output buffer is overwritten on every pass, so no allocation is timed.
    packer(samples, packed);
    // Handing out the pointer makes the buffer visible from outside, and the clobber after it then
    // forces the packed bytes to be written.
    benchmark::DoNotOptimize(packed.data());
    benchmark::ClobberMemory();
  }
  // Bytes count the 8-bit input, one per sample, not the packed output; items count blocks.
  state.SetBytesProcessed(int64_t(state.iterations()) * layout.samples_per_frame);
  state.SetItemsProcessed(int64_t(state.iterations()));
}
void BM_PackSoundBlock(benchmark::State& state) { pack_blocks(state, zafpls::pack_sound_block); }
BENCHMARK(BM_PackSoundBlock)->ArgName("rate")->Arg(zafpls::kLowSampleRate)->Arg(zafpls::kHighSampleRate);
void BM_PackSoundBlockFast(benchmark::State& state) {
  pack_blocks(state, zafpls::pack_sound_block_fast);
}
BENCHMARK(BM_PackSoundBlockFast)->ArgName("rate")->Arg(zafpls::kLowSampleRate)->Arg(zafpls::kHighSampleRate);

}  // namespace
