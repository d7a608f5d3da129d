// The sound of a capture made from media: held as it comes and measured as it comes, then
// normalised and coded as it is read back, it is the sound normalised whole and coded at
// once; and the gain follows what the capture holds to its last samples.
#include "capture/media_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "capture/sound_blocks.h"
#include "capture/tests/test_signals.h"
#include "formats/adpcm_encoder.h"

namespace {

namespace capture = zaf::capture;
using capture::SoundRoute;

constexpr float kFullScale = 32768.0f;

std::vector<int16_t> sixteen_bits(const std::vector<float>& x) {
  std::vector<int16_t> out(x.size());
  std::transform(x.begin(), x.end(), out.begin(), [](float s) {
    return int16_t(std::clamp(std::lround(s * kFullScale), -32768L, 32767L));
  });
  return out;
}

// The area made the plain way: the whole sound at once, silence to the length wanted,
// normalised, then coded.
std::vector<uint8_t> made_whole(const capture::CapturePlan& plan, const capture::MediaSoundSettings& s,
                                int64_t lead, const std::vector<int16_t>& samples) {
  const int64_t capture_samples = int64_t(plan.frame_count) * 2 * plan.block_size;
  const size_t wanted = size_t(s.for_clip ? capture::outputs_of(s.route, capture_samples + capture::kLeadSamples)
                                          : capture_samples);
  std::vector<float> sound(size_t(lead), 0.0f);
  for (int16_t v : samples) sound.push_back(float(v) / kFullScale);
  sound.resize(wanted, 0.0f);
  capture::normalise(sound, s.for_clip ? s.clip_rate : plan.sample_rate, s.loudness);
  if (s.for_clip) return capture::encode_clip_sound(capture::targets_of(sound), capture_samples, {s.route, s.paths});
  std::vector<int16_t> targets(sound.size());
  std::transform(sound.begin(), sound.end(), targets.begin(), [](float v) {
    return capture::sound_target(int16_t(std::clamp(std::lround(v * kFullScale), -32768L, 32767L)));
  });
  std::vector<uint8_t> bytes(size_t(capture_samples / 2));
  zaf::AdpcmEncoder encoder;
  zaf::encode_samples(encoder, targets, bytes);
  return bytes;
}

// Given in uneven pieces after a lead of silence: the sound as the capture codes it.
std::vector<uint8_t> made_as_it_comes(const capture::CapturePlan& plan, const capture::MediaSoundSettings& s,
                                      int64_t lead, const std::vector<int16_t>& samples) {
  capture::WholeSound sound(plan, s);
  sound.add_silence(lead);
  for (size_t at = 0, n = 1; at < samples.size(); at += n, n = n * 7 % 5003 + 1)
    sound.add(std::span(samples).subspan(at, std::min(n, samples.size() - at)));
  return sound.encode();
}

TEST(MediaSound, ReadBackAsItGoesItIsTheSoundNormalisedWhole) {
  // Speech with loud bursts (the limiter works), a quiet tone raised by the most gain, and
  // sound that stops early (the rest silence) or runs past the capture's end.
  std::vector<float> speech = soundtest::speech_like(15600, 2.0, -24, 5);
  for (size_t i = 3000; i < speech.size(); i += 9000)
    for (size_t k = i; k < std::min(speech.size(), i + 400); ++k) speech[k] = std::clamp(speech[k] * 12, -1.0f, 1.0f);
  const std::vector<int16_t> loud = sixteen_bits(speech);
  const std::vector<int16_t> quiet = sixteen_bits(soundtest::tone(15600, 0.7, 300, 0.002));
  struct Case {
    const char* name;
    bool for_clip;
    int clip_rate;
    SoundRoute route;
    capture::LoudnessSettings loudness;
  };
  const Case cases[] = {
      {"for itself", false, 0, SoundRoute::kept, {}},
      {"for itself, compressed", false, 0, SoundRoute::kept, {.compress = true}},
      {"for itself, as it is", false, 0, SoundRoute::kept, {.enabled = false}},
      {"kept", true, 15600, SoundRoute::kept, {.target_db = -9}},
      {"rate change, compressed", true, 10400, SoundRoute::rate_change, {.compress = true}},
      {"thinned", true, 10400, SoundRoute::thinned, {}},
  };
  const capture::CapturePlan plan{.sample_rate = 15600, .block_size = 520, .frame_count = 30};  // 2 s
  for (const Case& c : cases)
    for (const std::vector<int16_t>* samples : {&loud, &quiet})
      for (int64_t lead : {0, 777}) {
        SCOPED_TRACE(std::string(c.name) + (samples == &loud ? ", loud" : ", quiet") + ", lead " +
                     std::to_string(lead));
        capture::MediaSoundSettings s;
        s.loudness = c.loudness;
        s.for_clip = c.for_clip;
        s.clip_rate = c.clip_rate;
        s.route = c.route;
        EXPECT_EQ(made_as_it_comes(plan, s, lead, *samples), made_whole(plan, s, lead, *samples));
      }
}

// The converter's decoding of a sound area at its default settings, full scale.
std::vector<float> decoded(const std::vector<uint8_t>& area) {
  zaf::SampleState state;
  std::vector<float> out;
  for (uint8_t byte : area)
    for (uint8_t code : {uint8_t(byte & 0x0F), uint8_t(byte >> 4)}) {
      state.predictor = zaf::condition_default(zaf::decode_nibble(state.decoder, code, state.predictor));
      out.push_back(float(state.predictor) / 128.0f);
    }
  return out;
}

double rms_of(std::span<const float> x) {
  double sum = 0;
  for (float v : x) sum += double(v) * v;
  return std::sqrt(sum / double(x.size()));
}

// Four frames of 1/15 s: the last one, two thirds of a 100 ms block of the meter, ten times
// louder than the rest. It is the loudest part and the gain is set by it: at the target
// loudness (-15 dB: RMS 0.178), not raised as if the quiet frames were all there is.
TEST(MediaSound, ALoudLastFrameCountsInTheGain) {
  const capture::CapturePlan plan{.sample_rate = 15600, .block_size = 520, .frame_count = 4};
  std::vector<float> sound = soundtest::tone(15600, 3.0 / 15, 440, 0.01);
  const std::vector<float> tail = soundtest::tone(15600, 1.0 / 15, 440, 0.1);
  sound.insert(sound.end(), tail.begin(), tail.end());
  capture::WholeSound whole(plan, {});
  whole.add(sixteen_bits(sound));
  const std::vector<float> played = decoded(whole.encode());
  const std::span<const float> all(played), last = all.last(2 * 520);
  EXPECT_NEAR(rms_of(last), std::pow(10.0, capture::LoudnessSettings{}.target_db / 20), 0.02);
  EXPECT_NEAR(rms_of(all), 0.09, 0.02);
}

}  // namespace
