// Lining the source's sound up with the capture's start: sound that starts late is preceded
// by silence, sound from before the start is dropped.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "capture/source_timing.h"

namespace kommake {

class SoundLead {
 public:
  SoundLead(double start, int sample_rate) : start_(start), sample_rate_(sample_rate) {}

  // Of the next samples (time: the first sample's of the first call), those the capture
  // keeps; silence is set to the samples of silence to put before them (on the first call
  // only, else 0).
  std::span<const int16_t> keep(std::span<const int16_t> samples, double time, int64_t& silence) {
    silence = 0;
    if (!started_) {
      started_ = true;
      const int64_t lead = zaf::capture::sound_lead(time, start_, sample_rate_);
      silence = std::max<int64_t>(0, lead);
      to_drop_ = std::max<int64_t>(0, -lead);
    }
    const size_t dropped = size_t(std::min<int64_t>(to_drop_, int64_t(samples.size())));
    to_drop_ -= int64_t(dropped);
    return samples.subspan(dropped);
  }

 private:
  double start_;
  int sample_rate_;
  bool started_ = false;
  int64_t to_drop_ = 0;
};

}  // namespace kommake
