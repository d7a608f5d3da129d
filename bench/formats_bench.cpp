// Speed of the shared decoders: the ADPCM nibble step, the table-driven ADPCM decoding (code
// by code, and in pieces side by side) and the frame-record payload decoder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "formats/adpcm.h"
#include "formats/adpcm_table.h"
#include "formats/payload.h"
#include "bench/sample_data.h"
#include "tests/support/tune_stream.h"
#include "zafcv/framecode.h"

namespace {

void BM_DecodeNibble(benchmark::State& state) {
  const std::vector<uint8_t> codes = bench::random_bytes(32768, 6);
  zaf::AdpcmDecoder decoder;
  int16_t predictor = 0;
  for (auto _ : state) {
    for (uint8_t c : codes) {
      // Clamped to 8 bits as the sound tools do, so the sum cannot wrap.
      predictor = std::clamp<int16_t>(zaf::decode_nibble(decoder, c & 0x0F, predictor), -128, 127);
    }
    benchmark::DoNotOptimize(predictor);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(codes.size()));
}
BENCHMARK(BM_DecodeNibble);

// The state table of the plainest conditioning: decoded, clamped to 8 bits, fed back.
const zaf::AdpcmStateTable& clamped_table() {
  static const auto table = [] {
    auto t = std::make_unique<zaf::AdpcmStateTable>();
    t->build([](int16_t& step_index, uint8_t sample, uint8_t code) {
      zaf::AdpcmDecoder d{step_index};
      const int16_t v = zaf::decode_nibble(d, code, int16_t(sample - 128));
      step_index = d.step_index;
      return uint8_t(std::clamp<int>(v, -128, 127) + 128);
    });
    return t;
  }();
  return *table;
}

// Args: 0 code by code, 1 in pieces side by side; 0 random codes, 1 the melody. 256 KiB
// of ADPCM, as adpdec reads at a time.
void BM_DecodeTable(benchmark::State& state) {
  const bool pieces = state.range(0) != 0, tune = state.range(1) != 0;
  state.SetLabel(std::string(pieces ? "pieces" : "serial") + (tune ? ", melody" : ", random"));
  const std::vector<uint8_t> bytes = tune ? zaftest::tune_stream(1 << 18) : bench::random_bytes(1 << 18, 5);
  std::vector<uint8_t> samples(2 * bytes.size());
  const zaf::AdpcmStateTable& table = clamped_table();
  for (auto _ : state) {
    const zaf::AdpcmState s = (pieces ? zaf::decode_pieces : zaf::decode_serial)(
        table, zaf::adpcm_state(0, 128), bytes, samples.data());
    benchmark::DoNotOptimize(s);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(samples.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_DecodeTable)->ArgNames({"pieces", "melody"})->Args({0, 0})->Args({0, 1})
    ->Args({1, 0})->Args({1, 1});

// Arg: pixel changes per frame; 0 decodes the first frame of a clip (no previous frame, so
// nearly all literals). A run of 16 coded frames is decoded in turn.
void BM_DecodePayload(benchmark::State& state) {
  constexpr int kFrames = 16;
  const int changes = int(state.range(0));
  const auto frames = bench::moving_frames(kFrames + 1, changes, 7);
  const bench::GreyFrame blank{};
  std::vector<std::array<uint8_t, zaf::kMaxCodedPayloadBytes>> payloads(kFrames);
  std::vector<int> lengths(kFrames);
  for (int f = 0; f < kFrames; ++f) {
    lengths[f] = changes == 0 ? zafcv::code_frame(frames[f], blank, false, payloads[f])
                              : zafcv::code_frame(frames[f + 1], frames[f], true, payloads[f]);
  }
  int64_t payload_bytes = 0;
  for (int n : lengths) payload_bytes += n;
  state.counters["payload_bytes"] = double(payload_bytes) / kFrames;

  bench::GreyFrame out;
  int f = 0;
  for (auto _ : state) {
    const auto& previous = changes == 0 ? blank : frames[f];
    const auto status = zaf::decode_payload(std::span(payloads[f]).first(size_t(lengths[f])),
                                            previous, out);
    if (status != zaf::PayloadStatus::ok) {
      state.SkipWithError(zaf::payload_status_text(status));
      break;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    f = (f + 1) % kFrames;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * zaf::kGreyFrameBytes);
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_DecodePayload)->ArgName("changes")->Arg(0)->Arg(50)->Arg(500);

}  // namespace
