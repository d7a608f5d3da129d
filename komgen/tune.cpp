#include "komgen/tune.h"

#include <array>
#include <cmath>
#include <numbers>

namespace komgen {

namespace {

// A pentatonic phrase rising and falling, in hertz (C5 D5 E5 G5 A5 G5 E5 D5, C5 E5 G5 C6).
constexpr std::array<double, 12> kNotes = {523.25, 587.33, 659.26, 783.99, 880.00, 783.99,
                                           659.26, 587.33, 523.25, 659.26, 783.99, 1046.50};

constexpr double kAttackSeconds = 0.005;
constexpr double kReleaseSeconds = 0.02;
constexpr double kDecayPerSecond = 4.0;   // the note fades to about a third by its end
constexpr double kOvertone = 0.25;        // weight of the second harmonic

}  // namespace

int16_t tune_sample(int64_t index, int sample_rate) {
  const double t = double(index) / sample_rate;
  const int64_t note = int64_t(t / kNoteSeconds);
  const double s = t - double(note) * kNoteSeconds;  // time within the note
  const double frequency = kNotes[size_t(note % int64_t(kNotes.size()))];

  double envelope = std::exp(-kDecayPerSecond * s);
  if (s < kAttackSeconds) envelope *= s / kAttackSeconds;
  if (s > kNoteSeconds - kReleaseSeconds) envelope *= (kNoteSeconds - s) / kReleaseSeconds;

  const double phase = 2.0 * std::numbers::pi * frequency * s;
  const double wave = (std::sin(phase) + kOvertone * std::sin(2.0 * phase)) / (1.0 + kOvertone);
  return int16_t(std::lround(kTunePeak * envelope * wave));
}

}  // namespace komgen
