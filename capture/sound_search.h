// What the sound encoder's searches share: the decoder's state between two codes, its
// transitions as one table, and the error of an output against its target.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "formats/adpcm.h"
#include "formats/adpcm_encoder.h"
#include "formats/pcm.h"
#include "capture/sound_encoder.h"

namespace zaf::capture::sound_search {

constexpr int kCodes = 16;
constexpr int kLevelStep = 16;           // one four-bit level on the 8-bit scale
constexpr double kFineWeight = 1.0 / 16;  // share of the error before the cut
constexpr int kDecisionDelay = 16;        // codes held back before the best path's is final
constexpr int kHistoryShift = 4 * (kDecisionDelay - 1);
constexpr int kStates = (zaf::kAdpcmMaxStepIndex + 1) * 256;

// Between two codes the decoder's whole state is its step index and the conditioned sample
// it was given back: step index x 256 + the sample's unsigned form, as the converters' table
// decoders hold it.
using State = uint16_t;

inline State state_of(const zaf::SampleState& s) {
  return State(s.decoder.step_index * 256 + (s.predictor - zaf::kPcmValueMin));
}

inline int predictor_of(State s) { return int(s & 0xFF) + zaf::kPcmValueMin; }

// The next state for every state and code (index: state x 16 + code), made once from the
// decoder's own step and the default conditioning, so a candidate costs one look-up.
inline std::vector<State> transitions() {
  std::vector<State> next(size_t(kStates) * kCodes);
  for (int index = 0; index <= zaf::kAdpcmMaxStepIndex; ++index)
    for (int predictor = zaf::kPcmValueMin; predictor <= zaf::kPcmValueMax; ++predictor)
      for (int code = 0; code < kCodes; ++code) {
        zaf::SampleState s;
        s.decoder.step_index = int16_t(index);
        s.predictor = zaf::condition_default(zaf::decode_nibble(s.decoder, uint8_t(code), int16_t(predictor)));
        zaf::SampleState from;
        from.decoder.step_index = int16_t(index);
        from.predictor = int16_t(predictor);
        next[size_t(state_of(from)) * kCodes + size_t(code)] = state_of(s);
      }
  return next;
}

// A small share of the error of an output t (-128..127) from where target x should sit.
inline double fine_cost(int t, double x) {
  const double fine = t - (x + kCutOffset);
  return kFineWeight * fine * fine;
}

// The error of an output t for target x: of the level the cut leaves, and the fine share.
inline double output_cost(int t, double x) {
  const int level = ((t + zaf::kPcmCentre) & ~(kLevelStep - 1)) - zaf::kPcmCentre;
  const double cut = level - x;
  return cut * cut + fine_cost(t, x);
}

// The state the decoder is in after the lead byte's two codes.
inline State lead_state() {
  zaf::SampleState lead;
  for (uint8_t code : {uint8_t(kLeadByte & 0x0F), uint8_t(kLeadByte >> 4)})
    lead.predictor = zaf::condition_default(zaf::decode_nibble(lead.decoder, code, lead.predictor));
  return state_of(lead);
}

// The codes a search (step(fate, target), commit(), best_history()) chooses for a stream of
// samples, given its targets as they come: each sample a step once its target is in (targets
// past the last given aim at silence), the oldest code held made final once the delay is
// reached, and at the end the rest of the best path. Two codes a byte, the earlier in the low
// nibble; an odd last code is left out.
template <typename Search>
class CodeStream {
 public:
  CodeStream(Search& search, SoundRoute route, int64_t samples)
      : search_(search), route_(route), samples_(samples) {
    bytes_.reserve(size_t(std::max<int64_t>(0, samples / 2)));
  }

  void add(std::span<const float> targets) {
    window_.insert(window_.end(), targets.begin(), targets.end());
    received_ += int64_t(targets.size());
    steps(false);
  }

  // Every target given: the remaining steps, and all the bytes.
  std::vector<uint8_t> finish() {
    steps(true);
    const uint64_t best = search_.best_history();
    for (int64_t k = std::min<int64_t>(samples_, kDecisionDelay - 1) - 1; k >= 0; --k)
      put(uint8_t((best >> (4 * k)) & 0x0F));
    return std::move(bytes_);
  }

 private:
  void steps(bool all) {
    for (; next_ < samples_; ++next_) {
      const SampleFate fate = sample_fate(route_, next_ + kLeadSamples);
      if (!all && fate.index >= received_) return;
      // The targets before this one are done with: the steps' targets never go back.
      for (; base_ < fate.index && !window_.empty(); ++base_) window_.pop_front();
      search_.step(fate, fate.index < received_ ? double(window_[size_t(fate.index - base_)]) : 0.0);
      if (next_ + 1 >= kDecisionDelay) put(search_.commit());
    }
  }

  void put(uint8_t code) {
    if (odd_) bytes_.push_back(uint8_t(low_ | (code << 4)));
    low_ = code;
    odd_ = !odd_;
  }

  Search& search_;
  SoundRoute route_;
  int64_t samples_;
  std::deque<float> window_;  // the targets from index base_ on
  int64_t base_ = 0, received_ = 0;
  int64_t next_ = 0;  // the next step
  std::vector<uint8_t> bytes_;
  uint8_t low_ = 0;
  bool odd_ = false;  // a code waits for its byte's high nibble
};

// A search and its stream of codes as the encoder's coder.
template <typename Search>
class SearchCoder : public ClipSoundEncoder::Coder {
 public:
  SearchCoder(int64_t capture_samples, const SoundEncoderSettings& settings)
      : search_(settings), codes_(search_, settings.route, capture_samples) {}
  void add(std::span<const float> targets) override { codes_.add(targets); }
  std::vector<uint8_t> finish() override { return codes_.finish(); }

 private:
  Search search_;
  CodeStream<Search> codes_;
};

}  // namespace zaf::capture::sound_search
