#include "sound_encoder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "formats/adpcm.h"
#include "formats/adpcm_encoder.h"
#include "formats/pcm.h"

namespace zaf::capture {

namespace {

constexpr int kCodes = 16;
constexpr int kLevelStep = 16;           // one four-bit level on the 8-bit scale
constexpr double kFineWeight = 1.0 / 16;  // share of the error before the cut
constexpr int kDecisionDelay = 16;        // codes held back before the best path's is final
constexpr int kHistoryShift = 4 * (kDecisionDelay - 1);
constexpr int kStates = (zaf::kAdpcmMaxStepIndex + 1) * 256;
constexpr double kTargetScale = 128.0;

// Between two codes the decoder's whole state is its step index and the conditioned sample
// it was given back: step index x 256 + the sample's unsigned form, as the converters' table
// decoders hold it.
using State = uint16_t;

State state_of(const zaf::SampleState& s) {
  return State(s.decoder.step_index * 256 + (s.predictor - zaf::kPcmValueMin));
}

int predictor_of(State s) { return int(s & 0xFF) + zaf::kPcmValueMin; }

// The next state for every state and code (index: state x 16 + code), made once from the
// decoder's own step and the default conditioning, so a candidate costs one look-up.
std::vector<State> transitions() {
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

struct Path {
  State state = 0;
  double cost = 0;
  uint64_t history = 0;  // the last kDecisionDelay codes, newest in the low nibble
};

// The error of an output t (-128..127) for target x: of the level the cut leaves, and a small
// share of the sample's own distance from where it should sit.
double output_cost(int t, double x) {
  const int level = ((t + zaf::kPcmCentre) & ~(kLevelStep - 1)) - zaf::kPcmCentre;
  const double cut = level - x, fine = t - (x + kCutOffset);
  return cut * cut + kFineWeight * fine * fine;
}

double fine_cost(int t, double x) {
  const double fine = t - (x + kCutOffset);
  return kFineWeight * fine * fine;
}

class Search {
 public:
  Search(std::span<const float> targets, const SoundEncoderSettings& settings)
      : targets_(targets), route_(settings.route), width_(std::max(1, settings.paths)),
        next_state_(transitions()), slot_(kStates, -1), stamps_(kStates, 0) {
    zaf::SampleState lead;
    for (uint8_t code : {uint8_t(kLeadByte & 0x0F), uint8_t(kLeadByte >> 4)})
      lead.predictor = zaf::condition_default(zaf::decode_nibble(lead.decoder, code, lead.predictor));
    Path start;
    start.state = state_of(lead);
    paths_.push_back(start);
  }

  std::vector<uint8_t> run(int64_t samples) {
    std::vector<uint8_t> codes;
    codes.reserve(size_t(samples));
    for (int64_t i = 0; i < samples; ++i) {
      step(i);
      if (i + 1 >= kDecisionDelay) commit(codes);
    }
    // The rest of the best path.
    const Path& best = paths_.front();
    for (int64_t k = std::min<int64_t>(samples, kDecisionDelay - 1) - 1; k >= 0; --k)
      codes.push_back(uint8_t((best.history >> (4 * k)) & 0x0F));
    return codes;
  }

 private:
  double target(int64_t index) const {
    return index < int64_t(targets_.size()) ? double(targets_[size_t(index)]) : 0.0;
  }

  void step(int64_t i) {
    const SampleFate fate = sample_fate(route_, i + kLeadSamples);
    const double x = target(fate.index);
    next_.clear();
    ++stamp_;
    for (const Path& p : paths_) {
      const State* next = &next_state_[size_t(p.state) * kCodes];
      const int previous = predictor_of(p.state);
      for (int code = 0; code < kCodes; ++code) {
        const State state = next[code];
        const int t = predictor_of(state);
        double cost = p.cost;
        switch (fate.kind) {
          case SampleFate::output: cost += output_cost(t, x); break;
          case SampleFate::pair_second: {
            const int u = (previous + t + 2 * zaf::kPcmCentre) >> 1;
            cost += output_cost(u - zaf::kPcmCentre, x);
            break;
          }
          case SampleFate::dropped:
          case SampleFate::pair_first: cost += fine_cost(t, x); break;
        }
        keep(state, cost, (p.history << 4) | uint64_t(code));
      }
    }
    // The cheapest width_ paths, cheapest first.
    const size_t kept = std::min(next_.size(), size_t(width_));
    std::partial_sort(next_.begin(), next_.begin() + std::ptrdiff_t(kept), next_.end(),
                      [](const Path& a, const Path& b) { return a.cost < b.cost; });
    next_.resize(kept);
    std::swap(paths_, next_);
  }

  // Paths that reach the same state have the same future: only the cheaper one stays.
  void keep(State state, double cost, uint64_t history) {
    if (stamps_[state] != stamp_) {
      stamps_[state] = stamp_;
      slot_[state] = int(next_.size());
      next_.push_back({state, cost, history});
    } else if (Path& there = next_[size_t(slot_[state])]; cost < there.cost) {
      there = {state, cost, history};
    }
  }

  // The oldest code held becomes final as the best path has it; paths that chose another
  // code there are dropped.
  void commit(std::vector<uint8_t>& codes) {
    const uint64_t oldest = (paths_.front().history >> kHistoryShift) & 0x0F;
    codes.push_back(uint8_t(oldest));
    std::erase_if(paths_, [oldest](const Path& p) {
      return ((p.history >> kHistoryShift) & 0x0F) != oldest;
    });
    // The costs only compare paths: keep them small.
    const double base = paths_.front().cost;
    for (Path& p : paths_) p.cost -= base;
  }

  std::span<const float> targets_;
  SoundRoute route_;
  int width_;
  std::vector<Path> paths_, next_;
  std::vector<State> next_state_;
  std::vector<int> slot_;
  std::vector<uint32_t> stamps_;
  uint32_t stamp_ = 0;
};

}  // namespace

std::vector<uint8_t> encode_clip_sound(std::span<const float> targets, int64_t capture_samples,
                                       const SoundEncoderSettings& settings) {
  const std::vector<uint8_t> codes = Search(targets, settings).run(capture_samples);
  std::vector<uint8_t> bytes(size_t(capture_samples / 2));
  for (size_t k = 0; k < bytes.size(); ++k)
    bytes[k] = uint8_t(codes[2 * k] | (codes[2 * k + 1] << 4));
  return bytes;
}

std::vector<float> targets_of(std::span<const float> samples) {
  std::vector<float> out(samples.size());
  std::transform(samples.begin(), samples.end(), out.begin(),
                 [](float s) { return float(s * kTargetScale); });
  return out;
}

}  // namespace zaf::capture
