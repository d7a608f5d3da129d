#include "capture/media_sound.h"

#include <algorithm>
#include <cmath>

#include "capture/sound_blocks.h"

namespace zaf::capture {

namespace {

constexpr float kFullScale = 32768.0f;

// Samples read back a piece at a time.
constexpr size_t kPiece = 4096;

}  // namespace

WholeSound::WholeSound(const CapturePlan& plan, const MediaSoundSettings& settings)
    : settings_(settings),
      capture_samples_(int64_t(plan.frame_count) * 2 * plan.block_size),
      capture_rate_(plan.sample_rate),
      block_size_(plan.block_size),
      meter_(sample_rate()) {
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
  const std::span<const int16_t> kept = samples.first(std::min(samples.size(), wanted_ - sound_.size()));
  sound_.insert(sound_.end(), kept.begin(), kept.end());
  for (int16_t s : kept) meter_.add(float(s) / kFullScale);
}

void WholeSound::add_silence(int64_t samples) {
  const size_t kept = size_t(std::min<int64_t>(samples, int64_t(wanted_ - sound_.size())));
  sound_.insert(sound_.end(), kept, int16_t(0));
  for (size_t i = 0; i < kept; ++i) meter_.add(0.0f);
}

void WholeSound::read(const SoundPiece& piece) const {
  std::vector<float> samples(kPiece);
  for (size_t at = 0; at < wanted_; at += kPiece) {
    const size_t n = std::min(kPiece, wanted_ - at);
    for (size_t k = 0; k < n; ++k)
      samples[k] = at + k < sound_.size() ? float(sound_[at + k]) / kFullScale : 0.0f;
    piece(std::span(samples).first(n));
  }
}

std::vector<uint8_t> WholeSound::encode() {
  // Silence where the samples ran out, measured as the rest was.
  for (size_t i = sound_.size(); i < wanted_; ++i) meter_.add(0.0f);
  const SoundPass pass = [this](const SoundPiece& piece) { read(piece); };
  if (settings_.for_clip) {
    ClipSoundEncoder encoder(capture_samples_, {settings_.route, settings_.paths});
    normalise(pass, meter_, sample_rate(), settings_.loudness,
              [&encoder](std::span<const float> samples) { encoder.add(targets_of(samples)); });
    return encoder.finish();
  }
  // As the first encoder codes them, one stream from the first sample to the last.
  SoundBlocks blocks(block_size_);
  std::vector<uint8_t> area;
  area.reserve(size_t(capture_samples_ / 2));
  normalise(pass, meter_, sample_rate(), settings_.loudness, [&](std::span<const float> samples) {
    for (float s : samples) {
      const int16_t sample = int16_t(std::clamp(std::lround(s * kFullScale), -32768L, 32767L));
      const std::span<const uint8_t> block = blocks.push(sound_target(sample));
      area.insert(area.end(), block.begin(), block.end());
    }
  });
  return area;
}

}  // namespace zaf::capture
