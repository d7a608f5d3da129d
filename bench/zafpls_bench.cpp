// Speed of zafpls's per-frame sound packing: one frame's share of 8-bit samples to 4 bits.
#include <benchmark/benchmark.h>

#include "sample_data.h"
#include "zafpls/mux.h"

namespace {

constexpr uint8_t kFrameRate = 15;  // the sample capture's rate

// Arg: the build's sample rate.
void BM_PackSoundBlock(benchmark::State& state) {
  const zafpls::SoundLayout layout = zafpls::sound_layout(uint16_t(state.range(0)), kFrameRate);
  const std::vector<uint8_t> samples = bench::random_bytes(layout.samples_per_frame, 5);
  std::vector<uint8_t> packed(layout.block_length);
  for (auto _ : state) {
    zafpls::pack_sound_block(samples, packed);
    benchmark::DoNotOptimize(packed.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * layout.samples_per_frame);
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_PackSoundBlock)->ArgName("rate")->Arg(zafpls::kLowSampleRate)->Arg(zafpls::kHighSampleRate);

}  // namespace
