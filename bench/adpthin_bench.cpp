// Speed of adpthin's decode loop over memory streams, in both write loops: the fast loop
// (chunks, state table, block writes) and the byte-by-byte reference.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "adpthin/decode.h"
#include "bench/sample_data.h"

namespace {

// Args: 0 plain (every sample), 1 thinning (two samples of three); 0 the fast loop, 1 the
// reference. Over 1 MiB of ADPCM.
void BM_DecodeStream(benchmark::State& state) {
  const auto variant = state.range(0) ? adpthin::Variant::thinning : adpthin::Variant::plain;
  const bool reference = state.range(1) != 0;
  state.SetLabel(std::string(state.range(0) ? "adpthin" : "adpthin-plain") +
                 (reference ? ", reference" : ""));
  const std::vector<uint8_t> source = bench::random_bytes(1 << 20, 4);
  const adpthin::Settings settings;
  std::vector<char> sink(2 * source.size() + 1);
  for (auto _ : state) {
    std::FILE* in = fmemopen(const_cast<uint8_t*>(source.data()), source.size(), "rb");
    std::FILE* out = fmemopen(sink.data(), sink.size(), "wb");
    if (in == nullptr || out == nullptr) {
      state.SkipWithError("fmemopen failed");
      break;
    }
    benchmark::DoNotOptimize(
        (reference ? adpthin::decode_stream_reference : adpthin::decode_stream)(
            in, out, settings, variant));
    std::fclose(in);
    std::fclose(out);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * int64_t(source.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_DecodeStream)
    ->ArgNames({"thinning", "reference"})
    ->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
