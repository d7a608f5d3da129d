// Speed of kom2zaf's per-frame work: the grey table from the frame's palette, then the
// colour numbers mapped through it and packed four pixels a byte.
#include <benchmark/benchmark.h>

#include <span>

#include "kom2zaf/fast_frame.h"
#include "kom2zaf/frame_pack.h"
#include "kom2zaf/grey_scale.h"
#include "bench/sample_data.h"

namespace {

// The default settings: weights 16, black and white levels 4.
const kom2zaf::GreyScale kScale = kom2zaf::make_grey_scale(16, 16, 16, 4, 4);

// One capture frame as it lies in the file: palette, then colour numbers.
const std::vector<uint8_t> kKomFrame = bench::random_bytes(zaf::kKomFrameBytes, 1);

std::span<const uint8_t, zaf::kKomPaletteBytes> palette_bytes() {
  return std::span(kKomFrame).first<zaf::kKomPaletteBytes>();
}

std::span<const uint8_t, zaf::kKomPixelBytes> pixel_bytes() {
  return std::span(kKomFrame).subspan<zaf::kKomPaletteBytes, zaf::kKomPixelBytes>();
}

void BM_GreyTable(benchmark::State& state) {
  zaf::KomPalette palette;
  kom2zaf::GreyTable table;
  for (auto _ : state) {
    zaf::unpack_palette(palette_bytes(), palette);
    kom2zaf::build_grey_table(palette, kScale, table);
    benchmark::DoNotOptimize(table.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * zaf::kKomPaletteBytes);
}
BENCHMARK(BM_GreyTable);

void BM_ConvertFrame(benchmark::State& state) {
  zaf::KomPalette palette;
  kom2zaf::GreyTable table;
  zaf::unpack_palette(palette_bytes(), palette);
  kom2zaf::build_grey_table(palette, kScale, table);
  bench::GreyFrame out;
  for (auto _ : state) {
    kom2zaf::convert_frame(pixel_bytes(), table, out, nullptr);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * zaf::kKomPixelBytes);
}
BENCHMARK(BM_ConvertFrame);

// The whole per-frame core, as the conversion loop runs it for every frame.
void BM_WholeFrame(benchmark::State& state) {
  zaf::KomPalette palette;
  kom2zaf::GreyTable table;
  bench::GreyFrame out;
  for (auto _ : state) {
    zaf::unpack_palette(palette_bytes(), palette);
    kom2zaf::build_grey_table(palette, kScale, table);
    kom2zaf::convert_frame(pixel_bytes(), table, out, nullptr);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * zaf::kKomFrameBytes);
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_WholeFrame);

// The fast path that runs when no window is open: greys of every intensity triple once a
// run, the frame's table straight from its palette bytes, packing with no pixel sink.
void BM_GreyTableFast(benchmark::State& state) {
  kom2zaf::TripleGreys triples;
  kom2zaf::make_triple_greys(kScale, triples);
  kom2zaf::GreyTable table;
  for (auto _ : state) {
    kom2zaf::grey_table_from_palette(palette_bytes(), triples, table);
    benchmark::DoNotOptimize(table.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * zaf::kKomPaletteBytes);
}
BENCHMARK(BM_GreyTableFast);

void BM_PackFrame(benchmark::State& state) {
  kom2zaf::TripleGreys triples;
  kom2zaf::make_triple_greys(kScale, triples);
  kom2zaf::GreyTable table;
  kom2zaf::grey_table_from_palette(palette_bytes(), triples, table);
  bench::GreyFrame out;
  for (auto _ : state) {
    kom2zaf::pack_frame(pixel_bytes(), table, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * zaf::kKomPixelBytes);
}
BENCHMARK(BM_PackFrame);

void BM_WholeFrameFast(benchmark::State& state) {
  kom2zaf::TripleGreys triples;
  kom2zaf::make_triple_greys(kScale, triples);
  kom2zaf::GreyTable table;
  bench::GreyFrame out;
  for (auto _ : state) {
    kom2zaf::grey_table_from_palette(palette_bytes(), triples, table);
    kom2zaf::pack_frame(pixel_bytes(), table, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * zaf::kKomFrameBytes);
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_WholeFrameFast);

}  // namespace
