// The search of sound_encoder.h in its plainest form, which the fast one is held to: every
// path's every code a candidate, the same state kept once, the cheapest paths sorted.
#include "capture/sound_encoder_plain.h"

#include <algorithm>
#include <vector>

#include "capture/sound_search.h"

namespace zaf::capture {

namespace {

using namespace sound_search;

struct Path {
  State state = 0;
  double cost = 0;
  uint64_t history = 0;  // the last kDecisionDelay codes, newest in the low nibble
};

class Search {
 public:
  explicit Search(const SoundEncoderSettings& settings)
      : width_(std::max(1, settings.paths)),
        next_state_(transitions()), slot_(kStates, -1), stamps_(kStates, 0) {
    Path start;
    start.state = lead_state();
    paths_.push_back(start);
  }

  uint64_t best_history() const { return paths_.front().history; }

  // The sample's fate and its target.
  void step(SampleFate fate, double x) {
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

  // The oldest code held becomes final as the best path has it; paths that chose another
  // code there are dropped.
  uint8_t commit() {
    const uint64_t oldest = (paths_.front().history >> kHistoryShift) & 0x0F;
    std::erase_if(paths_, [oldest](const Path& p) {
      return ((p.history >> kHistoryShift) & 0x0F) != oldest;
    });
    // The costs only compare paths: keep them small.
    const double base = paths_.front().cost;
    for (Path& p : paths_) p.cost -= base;
    return uint8_t(oldest);
  }

 private:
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

  int width_;
  std::vector<Path> paths_, next_;
  std::vector<State> next_state_;
  std::vector<int> slot_;
  std::vector<uint32_t> stamps_;
  uint32_t stamp_ = 0;
};

}  // namespace

std::vector<uint8_t> encode_clip_sound_plain(std::span<const float> targets, int64_t capture_samples,
                                             const SoundEncoderSettings& settings) {
  SearchCoder<Search> coder(capture_samples, settings);
  coder.add(targets);
  return coder.finish();
}

std::unique_ptr<ClipSoundEncoder::Coder> plain_search_coder(int64_t capture_samples,
                                                            const SoundEncoderSettings& settings) {
  return std::make_unique<SearchCoder<Search>>(capture_samples, settings);
}

}  // namespace zaf::capture
