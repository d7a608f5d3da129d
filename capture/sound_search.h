// What the sound encoder's searches share: the decoder's state between two codes, its
// transitions as one table, and the error of an output against its target.
#pragma once

#include <algorithm>
#include <cstdint>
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

// The codes a search (step(i), commit(codes), best_history()) chooses for samples: each
// sample a step, the oldest code held made final once the delay is reached, and at the end
// the rest of the best path.
template <typename Search>
std::vector<uint8_t> search_codes(Search& search, int64_t samples) {
  std::vector<uint8_t> codes;
  codes.reserve(size_t(samples));
  for (int64_t i = 0; i < samples; ++i) {
    search.step(i);
    if (i + 1 >= kDecisionDelay) search.commit(codes);
  }
  const uint64_t best = search.best_history();
  for (int64_t k = std::min<int64_t>(samples, kDecisionDelay - 1) - 1; k >= 0; --k)
    codes.push_back(uint8_t((best >> (4 * k)) & 0x0F));
  return codes;
}

// Two codes a byte, the earlier in the low nibble.
inline std::vector<uint8_t> packed(const std::vector<uint8_t>& codes) {
  std::vector<uint8_t> bytes(codes.size() / 2);
  for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = uint8_t(codes[2 * k] | (codes[2 * k + 1] << 4));
  return bytes;
}

}  // namespace zaf::capture::sound_search
