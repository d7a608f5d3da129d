// The encoder made for the clip's four bits, measured on what the chain's own cores make of
// its sound: a tone keeps its level and its centre line, and on speech-like sound the aim
// above the cut and the search through code sequences each gain what they are there for.
#include "capture/sound_encoder.h"
#include "capture/sound_encoder_plain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "capture/exact_timing.h"
#include "capture/loudness.h"
#include "capture/tests/chain_sound.h"
#include "formats/adpcm_encoder.h"
#include "capture/tests/sound_measure.h"
#include "capture/tests/test_signals.h"

namespace {

namespace capture = zaf::capture;

using capture::ClipTiming;
using capture::SoundRoute;

struct Made {
  std::vector<float> targets;  // 8-bit scale, at the clip rate
  std::vector<float> clip;     // the clip's sound, 8-bit scale
};

ClipTiming timing_of(SoundRoute route, int clip_rate) {
  ClipTiming t;
  if (!capture::plan_exact_timing(route, clip_rate, 25, t)) std::abort();
  return t;
}

// sound (full scale, at the clip rate) through encode and the chain.
template <typename Encode>
Made through_chain(const std::vector<float>& sound, SoundRoute route, int clip_rate, Encode encode) {
  const ClipTiming t = timing_of(route, clip_rate);
  const int frames = int(double(sound.size()) / t.samples_per_frame);
  const int64_t capture_samples = int64_t(frames) * 2 * t.block_size;
  Made made;
  made.targets = capture::targets_of(sound);
  made.clip = soundtest::chain_sound(encode(made.targets, capture_samples, route), t, frames).samples;
  made.targets.resize(std::min(made.targets.size(), made.clip.size()));
  return made;
}

std::vector<uint8_t> searched(const std::vector<float>& targets, int64_t n, SoundRoute route) {
  return capture::encode_clip_sound(targets, n, {route, 16});
}
std::vector<uint8_t> alone(const std::vector<float>& targets, int64_t n, SoundRoute route) {
  return capture::encode_clip_sound(targets, n, {route, 1});
}
// The toolkit's first encoder, aiming each 8-bit sample at its target itself (kept route).
std::vector<uint8_t> plain(const std::vector<float>& targets, int64_t n, SoundRoute) {
  zaf::AdpcmEncoder encoder;
  std::vector<int16_t> rounded(size_t(n), 0);
  for (int64_t i = 0; i + capture::kLeadSamples < int64_t(targets.size()) && i < n; ++i)
    rounded[size_t(i)] = int16_t(std::lround(targets[size_t(i + capture::kLeadSamples)]));
  std::vector<uint8_t> bytes(size_t(n / 2));
  zaf::encode_samples(encoder, rounded, bytes);
  return bytes;
}

double snr(const Made& m) { return soundtest::snr_db(m.targets, m.clip); }

// The best any four-bit sound can do sample by sample: each target rounded to its level.
std::vector<float> rounded_to_levels(const std::vector<float>& targets) {
  std::vector<float> out(targets.size());
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = std::clamp(std::round(targets[i] / 16) * 16, -128.0f, 112.0f);
  return out;
}

struct ToneCase {
  SoundRoute route;
  int clip_rate;
  double level_db;
};

TEST(SoundEncoder, ToneComesOutAsRoundingToTheLevelsWouldGiveIt) {
  const ToneCase cases[] = {
      {SoundRoute::kept, 10400, -3},  {SoundRoute::kept, 10400, -18}, {SoundRoute::kept, 15600, -6},
      {SoundRoute::kept, 15600, -24}, {SoundRoute::rate_change, 10400, -6},
      {SoundRoute::thinned, 10400, -6}, {SoundRoute::thinned, 10400, -18},
  };
  for (const ToneCase& c : cases) {
    SCOPED_TRACE("clip rate " + std::to_string(c.clip_rate) + ", route " +
                 std::to_string(int(c.route)) + ", " + std::to_string(c.level_db) + " dB");
    const double amplitude = std::pow(10.0, c.level_db / 20);
    // 2.5 s: past the rate change's first piece of 32768 samples.
    const Made m = through_chain(soundtest::tone(c.clip_rate, 2.5, 440, amplitude), c.route,
                                 c.clip_rate, searched);
    const std::vector<float> ideal = rounded_to_levels(m.targets);
    EXPECT_NEAR(soundtest::tone_level(m.clip, c.clip_rate, 440) /
                    soundtest::tone_level(ideal, c.clip_rate, 440), 1.0, 0.03);
    EXPECT_NEAR(soundtest::mean_of(m.clip), 0.0, 0.5);  // the cut's floor alone gives -7.5
    EXPECT_GT(snr(m), soundtest::snr_db(m.targets, ideal) - 0.5);
  }
  // The first encoder, aimed at the targets themselves, is cut half a level low.
  const Made old = through_chain(soundtest::tone(10400, 1.0, 440, 0.5), SoundRoute::kept, 10400, plain);
  EXPECT_LT(soundtest::mean_of(old.clip), -5.0);
}

TEST(SoundEncoder, AimAboveTheCutAndSearchEachGainOnSpeechLikeSound) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<float> speech = soundtest::speech_like(10400, 3.0, -30, seed);
    capture::normalise(speech, 10400, {});
    const double s_plain = snr(through_chain(speech, SoundRoute::kept, 10400, plain));
    const Made m_alone = through_chain(speech, SoundRoute::kept, 10400, alone);
    const double s_alone = snr(m_alone);
    const double s_search = snr(through_chain(speech, SoundRoute::kept, 10400, searched));
    EXPECT_GT(s_alone, s_plain + 4.0);
    EXPECT_GT(s_search, s_alone + 0.1);
    EXPECT_GT(s_search, soundtest::snr_db(m_alone.targets, rounded_to_levels(m_alone.targets)) - 0.3);
    for (SoundRoute route : {SoundRoute::rate_change, SoundRoute::thinned})
      EXPECT_GT(snr(through_chain(speech, route, 10400, searched)),
                snr(through_chain(speech, route, 10400, alone)) + 0.1) << "route " << int(route);
  }
}

// Broadband sound (hiss, an upward sweep) is where the decoder's steps lag most, and where
// looking ahead gains most.
TEST(SoundEncoder, SearchGainsMostWhereTheStepsLag) {
  std::vector<float> sweep(31200);
  double phase = 0;
  for (size_t i = 0; i < sweep.size(); ++i) {
    phase += 2 * 3.14159265358979 * (100 + 4900.0 * double(i) / double(sweep.size())) / 10400;
    sweep[i] = float(0.35 * std::sin(phase));
  }
  for (SoundRoute route : {SoundRoute::kept, SoundRoute::rate_change, SoundRoute::thinned})
    EXPECT_GT(snr(through_chain(sweep, route, 10400, searched)),
              snr(through_chain(sweep, route, 10400, alone)) + 1.0) << "route " << int(route);
}

}  // namespace

// The fast search against the plain one it must match step for step, ties included: loud
// sound that clips (many candidates of equal cost), quiet and silent sound, noise, on every
// route, for several widths of search (wider than the fast one holds: the plain search) and a
// length that is not a whole number of blocks.
TEST(SoundEncoder, FastSearchGivesThePlainSearchsBytes) {
  constexpr int kRate = zaf::kLowClipRate;
  std::vector<float> noise = soundtest::speech_like(kRate, 0.25, -12, 3);
  for (float& s : noise) s = std::clamp(s * 4.0f, -1.0f, 1.0f);  // loud: clips
  const struct Signal {
    const char* name;
    std::vector<float> samples;
  } signals[] = {
      {"speech", soundtest::speech_like(kRate, 0.25, -18, 1)},
      {"clipping", noise},
      {"quiet tone", soundtest::tone(kRate, 0.15, 440, 0.01)},
      {"loud tone", soundtest::tone(kRate, 0.15, 3000, 0.99)},
      {"silence", std::vector<float>(size_t(kRate / 10), 0.0f)},
  };
  for (const Signal& signal : signals)
    for (SoundRoute route : {SoundRoute::kept, SoundRoute::rate_change, SoundRoute::thinned})
      for (int paths : {1, 5, 16, 17}) {
        if (paths > 16 && route != SoundRoute::kept) continue;
        const std::vector<float> targets = capture::targets_of(signal.samples);
        const int64_t samples = int64_t(targets.size() * 3 / 2) & ~int64_t(1);
        EXPECT_EQ(capture::encode_clip_sound(targets, samples, {route, paths}),
                  capture::encode_clip_sound_plain(targets, samples, {route, paths}))
            << signal.name << ", route " << int(route) << ", " << paths << " paths";
      }
}

// Targets given piece by piece, down to one at a time, as they are made: the same bytes as
// all at once, on every route, for the fast search and the plain one.
TEST(SoundEncoder, TargetsInPiecesGiveTheBytesOfAllAtOnce) {
  const std::vector<float> targets = capture::targets_of(soundtest::speech_like(zaf::kLowClipRate, 0.2, -15, 4));
  for (SoundRoute route : {SoundRoute::kept, SoundRoute::rate_change, SoundRoute::thinned})
    for (int paths : {16, 17}) {
      // More samples than the targets reach: the rest aims at silence.
      const int64_t samples = int64_t(targets.size() * 3 / 2 + 100) & ~int64_t(1);
      capture::ClipSoundEncoder encoder(samples, {route, paths});
      for (size_t at = 0, n = 1; at < targets.size(); at += n, n = n % 97 + 1)
        encoder.add(std::span(targets).subspan(at, std::min(n, targets.size() - at)));
      EXPECT_EQ(encoder.finish(), capture::encode_clip_sound(targets, samples, {route, paths}))
          << "route " << int(route) << ", " << paths << " paths";
    }
}
