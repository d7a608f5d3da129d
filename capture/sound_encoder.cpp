#include "capture/sound_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <memory>
#include <vector>

#include "capture/sound_encoder_plain.h"
#include "capture/sound_search.h"

namespace zaf::capture {

namespace {

using namespace sound_search;

constexpr double kTargetScale = 128.0;

// The same search as the plain one (sound_encoder_plain.cpp), step for step, made faster in
// two ways that keep every choice it makes:
// - A shortcut first: a guess at how dear the dearest path kept can be, and only candidates
//   at most that dear are kept. When that leaves at least the paths wanted and no two of the
//   cheapest cost the same, they are exactly the full step's, in the one order their costs
//   give. Otherwise the step is made in full as the plain search makes it (the candidates in
//   the same order, a state reached twice keeping its first place and the cheaper of the two,
//   the cheapest picked by the same partial sort), so ties fall the same way.
// - The cheapest of the candidates kept are found by buckets of cost before they are sorted,
//   and paths and candidates are held as columns, a state's place and the step that set it
//   in one word.
class Search {
 public:
  static constexpr int kMostPaths = 16;

  explicit Search(const SoundEncoderSettings& settings)
      : width_(std::clamp(settings.paths, 1, kMostPaths)),
        next_state_(transitions()), mark_(kStates, 0) {
    state_[0] = lead_state();
    cost_[0] = 0;
    history_[0] = 0;
    paths_ = 1;
  }

  uint64_t best_history() const { return history_[0]; }

  // The sample's fate and its target.
  void step(SampleFate fate, double target) {
    x_ = target;
    const double dearest = cost_[size_t(paths_ - 1)];
    if (!cheapest_under(fate, dearest + kMargin)) {
      candidates(fate, std::numeric_limits<double>::infinity());
      // The cheapest width_ paths, cheapest first.
      const uint32_t kept = std::min(candidates_, uint32_t(width_));
      std::partial_sort(keys_.begin(), keys_.begin() + kept, keys_.begin() + candidates_,
                        [](const Key& a, const Key& b) { return a.cost < b.cost; });
    }
    const uint32_t kept = std::min(candidates_, uint32_t(width_));
    for (uint32_t k = 0; k < kept; ++k) {
      const uint32_t slot = keys_[k].slot;
      state_[k] = next_state_of_[slot];
      cost_[k] = next_cost_[slot];
      history_[k] = next_history_[slot];
    }
    paths_ = int(kept);
  }

  // The oldest code held becomes final as the best path has it; paths that chose another
  // code there are dropped.
  uint8_t commit() {
    const uint64_t oldest = (history_[0] >> kHistoryShift) & 0x0F;
    int kept = 0;
    for (int p = 0; p < paths_; ++p) {
      if (((history_[size_t(p)] >> kHistoryShift) & 0x0F) != oldest) continue;
      state_[size_t(kept)] = state_[size_t(p)];
      cost_[size_t(kept)] = cost_[size_t(p)];
      history_[size_t(kept)] = history_[size_t(p)];
      ++kept;
    }
    paths_ = kept;
    // The costs only compare paths: keep them small.
    const double base = cost_[0];
    for (int p = 0; p < paths_; ++p) cost_[size_t(p)] -= base;
    return uint8_t(oldest);
  }

 private:
  static constexpr int kMostCandidates = kMostPaths * kCodes;
  static constexpr int kSlotBits = 8;  // a candidate's place, below the step's stamp
  static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
  static constexpr uint32_t kLastStamp = (1u << (32 - kSlotBits)) - 1;
  static_assert(kMostCandidates <= kSlotMask + 1);

  // The guess: the dearest path before the step, plus this. On speech the dearest path kept
  // comes out under it 99 steps in 100; too low a guess only costs the step made in full,
  // too high one more candidates to sort.
  static constexpr double kMargin = 64;

  static constexpr int kBuckets = 64;  // of cost, to find the cheapest candidates

  struct Key {
    double cost;
    uint32_t slot;
  };

  // The candidates of every path that cost at most limit (a code's cost is never below its
  // path's, and the paths come cheapest first).
  template <bool pair_second, bool fine>
  void expand(double limit) {
    for (int p = 0; p < paths_; ++p) {
      const double base = cost_[size_t(p)];
      if (base > limit) break;
      const State* next = &next_state_[size_t(state_[size_t(p)]) * kCodes];
      const int previous = predictor_of(state_[size_t(p)]) + zaf::kPcmCentre;
      const uint64_t history = history_[size_t(p)] << 4;
      std::array<double, kCodes> cost;
      uint32_t wanted = 0;  // the codes at most limit dear, one bit each
      for (int code = 0; code < kCodes; ++code) {
        const int t = predictor_of(next[code]) + zaf::kPcmCentre;
        // The pair's output is the mean of the two samples, as the route makes it.
        const int output = (pair_second ? (previous + t) >> 1 : t) - zaf::kPcmCentre;
        cost[size_t(code)] = base + (fine ? fine_cost(output, x_) : output_cost(output, x_));
        wanted |= uint32_t(cost[size_t(code)] <= limit) << code;
      }
      for (; wanted != 0; wanted &= wanted - 1) {
        const int code = std::countr_zero(wanted);
        keep(next[code], cost[size_t(code)], history | uint64_t(code));
      }
    }
  }

  // Paths that reach the same state have the same future: only the cheaper one stays, in
  // the place the first one took.
  void keep(State state, double cost, uint64_t history) {
    const uint32_t mark = mark_[state];
    const bool fresh = (mark >> kSlotBits) != stamp_;
    const uint32_t slot = fresh ? candidates_ : mark & kSlotMask;
    const bool better = fresh || cost < next_cost_[slot];
    next_cost_[slot] = better ? cost : next_cost_[slot];
    next_history_[slot] = better ? history : next_history_[slot];
    next_state_of_[slot] = state;
    mark_[state] = (stamp_ << kSlotBits) | slot;
    candidates_ += fresh ? 1 : 0;
  }

  void candidates(SampleFate fate, double limit) {
    candidates_ = 0;
    if (++stamp_ > kLastStamp) {  // the stamps wrap: every mark is old again
      std::fill(mark_.begin(), mark_.end(), 0);
      stamp_ = 1;
    }
    switch (fate.kind) {
      case SampleFate::output: expand<false, false>(limit); break;
      case SampleFate::pair_second: expand<true, false>(limit); break;
      case SampleFate::dropped:
      case SampleFate::pair_first: expand<false, true>(limit); break;
    }
    for (uint32_t k = 0; k < candidates_; ++k) keys_[k] = {next_cost_[k], k};
  }

  // The shortcut: true when the width_ cheapest candidates under limit are the full step's,
  // sorted at the start of keys_.
  bool cheapest_under(SampleFate fate, double limit) {
    candidates(fate, limit);
    // Fewer than wanted: the guess was too low (or there are not that many states yet).
    if (candidates_ < uint32_t(width_)) return false;
    // The cheapest, and the next one to tell whether the last kept ties with it.
    const uint32_t wanted = std::min(candidates_, uint32_t(width_) + 1);
    const uint32_t n = cheapest_first(wanted, cost_[0], limit);
    std::sort(keys_.begin(), keys_.begin() + n, [](const Key& a, const Key& b) { return a.cost < b.cost; });
    for (uint32_t k = 1; k < wanted; ++k)
      if (keys_[k].cost == keys_[k - 1].cost) return false;  // a tie: its order is the partial sort's
    return true;
  }

  // Moves at least the wanted cheapest candidates (costs from least to limit) to the start of
  // keys_, and only candidates cheaper than every one left behind; returns how many. By
  // buckets of cost, counted, so the sort after has few to look at.
  uint32_t cheapest_first(uint32_t wanted, double least, double limit) {
    std::array<uint32_t, kBuckets> count{};
    const double scale = limit > least ? kBuckets / (limit - least) : 0;
    const auto bucket = [&](double cost) {
      return std::min(uint32_t((cost - least) * scale), uint32_t(kBuckets - 1));
    };
    for (uint32_t k = 0; k < candidates_; ++k) ++count[bucket(keys_[k].cost)];
    // The first buckets that hold the wanted ones: a bucket's costs are all above those of
    // the buckets before it.
    uint32_t last = 0;
    for (uint32_t held = count[0]; held < wanted; held += count[++last]) {}
    uint32_t n = 0;
    for (uint32_t k = 0; k < candidates_; ++k) {
      const Key key = keys_[k];
      keys_[n] = key;
      n += bucket(key.cost) <= last ? 1 : 0;
    }
    return n;
  }

  int width_;
  std::vector<State> next_state_;
  std::vector<uint32_t> mark_;  // per state: the stamp of the step that reached it, and its slot
  uint32_t stamp_ = 0;
  double x_ = 0;  // this step's target
  // The paths kept, cheapest first.
  int paths_ = 0;
  std::array<State, kMostPaths> state_{};
  std::array<double, kMostPaths> cost_{};
  std::array<uint64_t, kMostPaths> history_{};
  // This step's candidates, one per state, in the order their states were first reached.
  uint32_t candidates_ = 0;
  std::array<State, kMostCandidates> next_state_of_{};
  std::array<double, kMostCandidates> next_cost_{};
  std::array<uint64_t, kMostCandidates> next_history_{};
  std::array<Key, kMostCandidates> keys_{};
};

}  // namespace

ClipSoundEncoder::ClipSoundEncoder(int64_t capture_samples, const SoundEncoderSettings& settings)
    // Wider searches than the columns hold take the plain way.
    : coder_(settings.paths > Search::kMostPaths
                 ? plain_search_coder(capture_samples, settings)
                 : std::make_unique<SearchCoder<Search>>(capture_samples, settings)) {}

ClipSoundEncoder::~ClipSoundEncoder() = default;

void ClipSoundEncoder::add(std::span<const float> targets) { coder_->add(targets); }

std::vector<uint8_t> ClipSoundEncoder::finish() { return coder_->finish(); }

std::vector<uint8_t> encode_clip_sound(std::span<const float> targets, int64_t capture_samples,
                                       const SoundEncoderSettings& settings) {
  ClipSoundEncoder encoder(capture_samples, settings);
  encoder.add(targets);
  return encoder.finish();
}

std::vector<float> targets_of(std::span<const float> samples) {
  std::vector<float> out(samples.size());
  std::transform(samples.begin(), samples.end(), out.begin(),
                 [](float s) { return float(s * kTargetScale); });
  return out;
}

}  // namespace zaf::capture
