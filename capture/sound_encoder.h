// The capture's ADPCM sound made for the clip's four bits.
//
// The targets are the sound wanted at the clip's rate, on the 8-bit scale (full scale +-128),
// output k being the k-th sample the route makes of the decoded stream (sound_route.h). The
// muxer's cut to the upper four bits is a floor to a multiple of 16, so the encoder aims each
// 8-bit sample kCutOffset above its target: the cut then lands on the nearest four-bit level.
// It searches code sequences, keeping the best few paths through the decoder's states, for
// the least error in the four-bit sound the clip plays (a small share of the error before the
// cut keeps the sample near the middle of its level); with one path each code is chosen alone.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "capture/palette_picture.h"
#include "capture/sound_route.h"

namespace zaf::capture {

// From an 8-bit target to the sample whose upper four bits round it: half of 16, less half
// a unit for the floor of whole samples.
constexpr double kCutOffset = 7.5;

// The pixel byte the extractor's copy starts with (sound_route.h): the capture's last pixel's
// colour, whose two codes leave the decoder as it starts.
constexpr uint8_t kLeadByte = kLastPixelColour;

struct SoundEncoderSettings {
  SoundRoute route = SoundRoute::kept;
  int paths = 16;  // code sequences kept while searching; 1 chooses each code alone
};

// Encodes capture_samples (even) samples of sound for targets into capture_samples / 2 bytes,
// the earlier sample in the low nibble. Outputs past the targets aim at silence.
std::vector<uint8_t> encode_clip_sound(std::span<const float> targets, int64_t capture_samples,
                                       const SoundEncoderSettings& settings);

// The same, the targets given piece by piece as they are made: the search holds only the
// codes it has not chosen yet and the targets it has still to reach.
class ClipSoundEncoder {
 public:
  ClipSoundEncoder(int64_t capture_samples, const SoundEncoderSettings& settings);
  ~ClipSoundEncoder();
  ClipSoundEncoder(const ClipSoundEncoder&) = delete;
  ClipSoundEncoder& operator=(const ClipSoundEncoder&) = delete;

  // The next targets.
  void add(std::span<const float> targets);
  // Every target given: the capture_samples / 2 bytes.
  std::vector<uint8_t> finish();

  // How the codes are searched for.
  struct Coder {
    virtual ~Coder() = default;
    virtual void add(std::span<const float> targets) = 0;
    virtual std::vector<uint8_t> finish() = 0;
  };

 private:
  std::unique_ptr<Coder> coder_;
};

// Full-scale samples (+-1) to targets on the 8-bit scale.
std::vector<float> targets_of(std::span<const float> samples);

}  // namespace zaf::capture
