#include "capture/sound_route.h"

#include <array>
#include <cstddef>

namespace zaf::capture {

namespace {

constexpr int64_t kThinGroup = 6, kThinGroupOutputs = 4;
// Output within the group of six, and the sample's part in it.
constexpr std::array<int64_t, kThinGroup> kThinOutput = {0, 1, 1, 2, 3, 3};
constexpr std::array<SampleFate::Kind, kThinGroup> kThinKind = {
    SampleFate::output, SampleFate::pair_first,  SampleFate::pair_second,
    SampleFate::output, SampleFate::pair_first,  SampleFate::pair_second};

}  // namespace

SampleFate sample_fate(SoundRoute route, int64_t j) {
  switch (route) {
    case SoundRoute::kept: return {SampleFate::output, j};
    case SoundRoute::rate_change: {
      const int64_t piece = j / kRateChangePiece, p = j % kRateChangePiece;
      const int64_t index = piece * kRateChangePieceOutputs + p / 3 * 2 + p % 3;
      return {p % 3 == 2 ? SampleFate::dropped : SampleFate::output, index};
    }
    case SoundRoute::thinned: {
      const int64_t r = j % kThinGroup;
      return {kThinKind[size_t(r)], j / kThinGroup * kThinGroupOutputs + kThinOutput[size_t(r)]};
    }
  }
  return {};
}

int64_t outputs_of(SoundRoute route, int64_t n) {
  if (n <= 0) return 0;
  if (route == SoundRoute::kept) return n;
  // The last sample either completes an output or is dropped, except a pair's first one,
  // which the thinning drops when the stream ends after it.
  const SampleFate last = sample_fate(route, n - 1);
  if (last.kind == SampleFate::output || last.kind == SampleFate::pair_second) return last.index + 1;
  return last.index;
}

int capture_rate_for(SoundRoute route, int clip_rate) {
  if (route == SoundRoute::kept)
    return clip_rate == kLowClipRate || clip_rate == kHighClipRate ? clip_rate : 0;
  return clip_rate == kLowClipRate ? kHighClipRate : 0;
}

}  // namespace zaf::capture
