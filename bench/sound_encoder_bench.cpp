// Speed of the sound encoder that makes a capture's ADPCM for the clip's four bits: one
// second of a voice-like sound (a gliding pitch with its harmonics, syllable by syllable,
// and a little noise) on each route, with the kept paths of the default and a single path;
// and the plain search the fast one is held to.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "capture/sound_encoder.h"
#include "capture/sound_encoder_plain.h"

namespace {

namespace capture = zaf::capture;

constexpr int kRate = 10400;
constexpr int kHarmonics = 6;
constexpr double kSyllableHz = 4;

std::vector<float> voice(int samples) {
  std::vector<float> out(size_t(samples), 0.0f);
  std::mt19937 noise(7);
  std::normal_distribution<float> hiss(0.0f, 0.01f);
  double phase = 0;
  for (int i = 0; i < samples; ++i) {
    const double t = double(i) / kRate;
    const double pitch = 140 + 40 * std::sin(2 * std::numbers::pi * 0.7 * t);
    phase += 2 * std::numbers::pi * pitch / kRate;
    const double envelope = std::pow(std::sin(std::numbers::pi * kSyllableHz * t), 2);
    double s = 0;
    for (int h = 1; h <= kHarmonics; ++h) s += std::sin(h * phase) / h;
    out[size_t(i)] = float(0.4 * envelope * s) + hiss(noise);
  }
  return capture::targets_of(out);
}

const std::vector<float> kTargets = voice(kRate);

// Samples of the capture whose route makes one second at the clip's rate.
int64_t capture_samples(capture::SoundRoute route) {
  return route == capture::SoundRoute::kept ? kRate : kRate * 3 / 2;
}

template <auto encode>
void BM_Encode(benchmark::State& state) {
  const auto route = capture::SoundRoute(state.range(0));
  const capture::SoundEncoderSettings settings{route, int(state.range(1))};
  const int64_t samples = capture_samples(route);
  for (auto _ : state) benchmark::DoNotOptimize(encode(kTargets, samples, settings));
  state.SetItemsProcessed(state.iterations() * samples);
}

void routes(benchmark::internal::Benchmark* b) {
  for (int route : {0, 1, 2})
    for (int paths : {16, 1}) b->Args({route, paths});
  b->ArgNames({"route", "paths"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Encode<capture::encode_clip_sound>)->Apply(routes);
BENCHMARK(BM_Encode<capture::encode_clip_sound_plain>)->Apply(routes);

}  // namespace
