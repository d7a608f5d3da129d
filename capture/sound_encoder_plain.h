// The sound encoder's plain search, for tests and benchmarks to hold the fast one to: the
// same bytes as encode_clip_sound, made the simplest way.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "capture/sound_encoder.h"

namespace zaf::capture {

std::vector<uint8_t> encode_clip_sound_plain(std::span<const float> targets, int64_t capture_samples,
                                             const SoundEncoderSettings& settings);

// The plain search as a ClipSoundEncoder's coder.
std::unique_ptr<ClipSoundEncoder::Coder> plain_search_coder(int64_t capture_samples,
                                                            const SoundEncoderSettings& settings);

}  // namespace zaf::capture
