// Speed of adpdec's core: conditioning a block of ADPCM codes into 8-bit samples, writing a
// block through the rate change (kept, and 15.6 kHz to 10.4 kHz, in 8 and 4 bits; byte by
// byte and buffered), building the state table, and the whole decode loop over memory
// streams (the fast loop and the byte-by-byte reference).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "adpdec/block_writer.h"
#include "adpdec/command_line.h"
#include "adpdec/condition.h"
#include "adpdec/convert.h"
#include "bench/sample_data.h"

namespace {

constexpr size_t kBlockBytes = adpdec::kBlockSamples / 2;  // source bytes of one full block
constexpr uint8_t kLowNibble = 0x0F;                       // xxxx1111

const std::vector<uint8_t> kAdpcm = bench::random_bytes(kBlockBytes, 2);

// The rate step adpdec works out for -I<recorded> -F<playback>.
int32_t rate_step(const char* recorded, const char* playback) {
  adpdec::Settings settings;
  settings.recorded_rate = adpdec::read_setting_value(recorded);
  settings.playback_rate = adpdec::read_setting_value(playback);
  int32_t step = 0;
  adpdec::check_settings(settings, step);
  return step;
}

void condition_block(adpdec::SampleState& sample, const adpdec::Conditioning& how,
                     std::vector<uint8_t>& block) {
  size_t n = 0;
  for (uint8_t b : kAdpcm) {
    block[n++] = adpdec::condition_sample(sample, how, b & kLowNibble);
    block[n++] = adpdec::condition_sample(sample, how, b >> 4);
  }
}

void BM_ConditionBlock(benchmark::State& state) {
  const adpdec::Conditioning how{int16_t(state.range(0)), true, false};
  adpdec::SampleState sample;
  std::vector<uint8_t> block(adpdec::kBlockSamples);
  for (auto _ : state) {
    condition_block(sample, how, block);
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(block.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kAdpcm.size()));
}
// Volume 1.0 and 2.5 (x 256).
BENCHMARK(BM_ConditionBlock)->ArgName("volume")->Arg(256)->Arg(640);

// Args: recorded and playback rate picked by index, four-bit output, 1 for the buffered
// writer (0: one putc a byte).
void BM_WriteBlock(benchmark::State& state) {
  static const char* const kRates[][2] = {{"15.6", "15.6"}, {"15.6", "10.4"}};
  const int32_t step = rate_step(kRates[state.range(0)][0], kRates[state.range(0)][1]);
  const bool four_bit = state.range(1) != 0, buffered = state.range(2) != 0;
  state.SetLabel(std::string("-I") + kRates[state.range(0)][0] + " -F" +
                 kRates[state.range(0)][1] + (four_bit ? " -4" : "") +
                 (buffered ? ", buffered" : ""));

  adpdec::SampleState sample;
  std::vector<uint8_t> block(adpdec::kBlockSamples);
  condition_block(sample, {}, block);
  std::vector<char> sink(block.size() + 1);
  std::FILE* out = fmemopen(sink.data(), sink.size(), "wb");
  if (out == nullptr) {
    state.SkipWithError("fmemopen failed");
    return;
  }
  for (auto _ : state) {
    std::rewind(out);
    if (buffered)
      benchmark::DoNotOptimize(adpdec::write_block_buffered(block, step, four_bit, out));
    else
      benchmark::DoNotOptimize(adpdec::write_block(block, step, four_bit, out));
    std::fflush(out);
  }
  std::fclose(out);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(block.size()));
}
BENCHMARK(BM_WriteBlock)
    ->ArgNames({"rates", "four_bit", "buffered"})
    ->Args({0, 0, 0})->Args({1, 0, 0})->Args({1, 1, 0})
    ->Args({1, 0, 1})->Args({1, 1, 1});

// Building the state table for a run's conditioning, once before the first code.
void BM_BuildStateTable(benchmark::State& state) {
  static zaf::AdpcmStateTable table;
  for (auto _ : state) {
    adpdec::build_state_table(table, {int16_t(state.range(0)), true, false});
    benchmark::DoNotOptimize(table.next.data());
  }
}
BENCHMARK(BM_BuildStateTable)->ArgName("volume")->Arg(256)->Unit(benchmark::kMicrosecond);

// The whole loop of the usual run, adpdec -I15.6 -F10.4, over 1 MiB of ADPCM in memory.
// Arg: 0 the fast loop, 1 the reference.
void BM_ConvertStream(benchmark::State& state) {
  const bool reference = state.range(0) != 0;
  state.SetLabel(reference ? "reference" : "fast");
  const std::vector<uint8_t> source = bench::random_bytes(1 << 20, 3);
  const int32_t step = rate_step("15.6", "10.4");
  std::vector<char> sink(2 * source.size() + 1);
  for (auto _ : state) {
    std::FILE* in = fmemopen(const_cast<uint8_t*>(source.data()), source.size(), "rb");
    std::FILE* out = fmemopen(sink.data(), sink.size(), "wb");
    if (in == nullptr || out == nullptr) {
      state.SkipWithError("fmemopen failed");
      break;
    }
    benchmark::DoNotOptimize((reference ? adpdec::convert_stream_reference
                                        : adpdec::convert_stream)(in, out, {}, step, false));
    std::fclose(in);
    std::fclose(out);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_ConvertStream)->ArgName("reference")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
