#include "capture/media_sound.h"

#include <algorithm>
#include <cmath>

#include "formats/adpcm_encoder.h"
#include "capture/sound_blocks.h"

namespace zaf::capture {

namespace {

constexpr float kFullScale = 32768.0f;

}  // namespace

WholeSound::WholeSound(const CapturePlan& plan, const MediaSoundSettings& settings)
    : settings_(settings),
      capture_samples_(int64_t(plan.frame_count) * 2 * plan.block_size),
      capture_rate_(plan.sample_rate) {
  // Made for the clip, the samples are the outputs the route makes of the stream, whose
  // first ones come from the extractor's leading pixel byte.
  wanted_ = size_t(settings.for_clip ? outputs_of(settings.route, capture_samples_ + kLeadSamples)
                                     : capture_samples_);
  sound_.reserve(wanted_);
}

int WholeSound::sample_rate() const {
  return settings_.for_clip ? settings_.clip_rate : capture_rate_;
}

void WholeSound::add(std::span<const int16_t> samples) {
  for (int16_t s : samples) {
    if (done()) return;
    sound_.push_back(float(s) / kFullScale);
  }
}

void WholeSound::add_silence(int64_t samples) {
  for (int64_t i = 0; i < samples && !done(); ++i) sound_.push_back(0.0f);
}

std::vector<uint8_t> WholeSound::encode() {
  sound_.resize(wanted_, 0.0f);
  normalise(sound_, sample_rate(), settings_.loudness);
  if (settings_.for_clip)
    return encode_clip_sound(targets_of(sound_), capture_samples_,
                             {settings_.route, settings_.paths});
  // As the first encoder codes them, one stream from the first sample to the last.
  std::vector<int16_t> targets(sound_.size());
  std::transform(sound_.begin(), sound_.end(), targets.begin(), [](float s) {
    return sound_target(int16_t(std::clamp(std::lround(s * kFullScale), -32768L, 32767L)));
  });
  std::vector<uint8_t> bytes(size_t(capture_samples_ / 2));
  zaf::AdpcmEncoder encoder;
  zaf::encode_samples(encoder, targets, bytes);
  return bytes;
}

}  // namespace zaf::capture
