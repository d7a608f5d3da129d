#include "capture/grey_dither.h"

#include <algorithm>
#include <cstdlib>

namespace zaf::capture {

namespace {

constexpr int kW = zaf::kFrameWidth, kH = zaf::kFrameHeight;
// Floyd-Steinberg shares in sixteenths: ahead, behind below, below, ahead below.
constexpr int kAhead = 7, kBehindBelow = 3, kBelow = 5;
constexpr int kShares = 16;

// The blur is 1 4 6 4 1 each way; the error's energy after it, as a pixel moves, goes by the
// blur's correlation with itself: 1 8 28 56 70 56 28 8 1 each way.
constexpr int kReach = 4;
constexpr std::array<int, 2 * kReach + 1> kCorrelation = {1, 8, 28, 56, 70, 56, 28, 8, 1};
constexpr int kCentre = kCorrelation[kReach] * kCorrelation[kReach];
constexpr int kHundredths = 100;
constexpr int kPixelsPerByte = 4;

using Energies = std::array<int64_t, kFramePixels>;

// Adds the correlation of the blur, times amount, around pixel (x, y).
void spread(Energies& field, int x, int y, int64_t amount) {
  const int dx0 = std::max(-kReach, -x), dx1 = std::min(kReach, kW - 1 - x);
  for (int dy = std::max(-kReach, -y); dy <= std::min(kReach, kH - 1 - y); ++dy) {
    int64_t* row = &field[size_t((y + dy) * kW + x)];
    const int64_t along = kCorrelation[size_t(dy + kReach)] * amount;
    for (int dx = dx0; dx <= dx1; ++dx) row[dx] += kCorrelation[size_t(dx + kReach)] * along;
  }
}

}  // namespace

void diffuse_greys(std::span<const uint8_t, kFramePixels> luma, const PositionTable& positions,
                   std::span<uint8_t, kFramePixels> greys) {
  PixelPositions wanted;
  pixel_positions(luma, positions, kWholeFrame, wanted);
  diffuse_greys(wanted, greys);
}

void diffuse_greys(std::span<const int32_t, kFramePixels> positions,
                   std::span<uint8_t, kFramePixels> greys) {
  // Errors of this row and the next, one guard cell at each end.
  std::array<int32_t, kW + 2> row{}, below{};
  for (int y = 0; y < kH; ++y) {
    const bool forward = y % 2 == 0;
    const int step = forward ? 1 : -1;
    for (int n = 0; n < kW; ++n) {
      const int x = forward ? n : kW - 1 - n;
      const size_t i = size_t(y * kW + x);
      const int cell = x + 1;
      const int32_t wanted = positions[i] + row[size_t(cell)];
      const uint8_t grey = nearest_grey(wanted);
      greys[i] = grey;
      const int32_t error = wanted - int32_t(grey) * kStepUnits;
      const int32_t ahead = error * kAhead / kShares, behind = error * kBehindBelow / kShares,
                    under = error * kBelow / kShares;
      row[size_t(cell + step)] += ahead;
      below[size_t(cell - step)] += behind;
      below[size_t(cell)] += under;
      below[size_t(cell + step)] += error - ahead - behind - under;
    }
    row = below;
    below.fill(0);
  }
}

void GreyDither::dither(std::span<const uint8_t, kFramePixels> luma, const PositionTable& positions,
                        std::span<uint8_t, kFramePixels> greys) {
  PixelPositions wanted;
  pixel_positions(luma, positions, kWholeFrame, wanted);
  dither(wanted, greys);
}

void GreyDither::dither(std::span<const int32_t, kFramePixels> positions,
                        std::span<uint8_t, kFramePixels> greys) {
  diffuse_greys(positions, greys);
  if (has_last_)
    for (size_t i = 0; i < greys.size(); ++i)
      if (std::abs(positions[i] - last_positions_[i]) <= settings_.fresh) greys[i] = last_[i];

  // Energies are in units of a grey step squared times the correlation's scale, over a unit:
  // moving pixel i by d steps changes the energy by 2 d field[i] + d^2 self.
  const int64_t sharp = int64_t(kCentre) * settings_.sharpness / kHundredths;
  const int64_t self = (kCentre + sharp) * kStepUnits;
  const int64_t change = int64_t(kCentre) * kStepUnits * settings_.change / kHundredths;
  const int64_t byte_change = int64_t(kCentre) * kStepUnits * settings_.byte_change / kHundredths;
  // The field of the whole frame's errors: each error spread as spread() spreads it, worked
  // out a direction at a time (the correlation is the product of one each way), the same sums.
  Energies field{}, across{};
  std::array<int64_t, kFramePixels> errors;
  for (size_t i = 0; i < errors.size(); ++i) errors[i] = int32_t(greys[i]) * kStepUnits - positions[i];
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      int64_t sum = 0;
      for (int dx = std::max(-kReach, -x); dx <= std::min(kReach, kW - 1 - x); ++dx)
        sum += kCorrelation[size_t(dx + kReach)] * errors[size_t(y * kW + x + dx)];
      across[size_t(y * kW + x)] = sum;
    }
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t i = size_t(y * kW + x);
      int64_t sum = sharp * errors[i];
      for (int dy = std::max(-kReach, -y); dy <= std::min(kReach, kH - 1 - y); ++dy)
        sum += kCorrelation[size_t(dy + kReach)] * across[size_t((y + dy) * kW + x)];
      field[i] = sum;
    }
  // How many pixels of each byte of four have left their grey of the frame before.
  std::array<uint8_t, kFramePixels / kPixelsPerByte> moved{};
  if (has_last_)
    for (size_t i = 0; i < greys.size(); ++i) moved[i / kPixelsPerByte] += greys[i] != last_[i];

  for (int pass = 0; pass < settings_.passes; ++pass) {
    bool changed = false;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const size_t i = size_t(y * kW + x);
        const int grey = greys[i];
        uint8_t& byte_moved = moved[i / kPixelsPerByte];
        int best = 0;
        int64_t best_gain = 0;
        for (int d : {-1, 1}) {
          if (grey + d < 0 || grey + d > kTopGrey) continue;
          int64_t gain = 2 * d * field[i] + self;
          if (has_last_ && grey == last_[i]) gain += change + (byte_moved == 0 ? byte_change : 0);
          else if (has_last_ && grey + d == last_[i]) gain -= change + (byte_moved == 1 ? byte_change : 0);
          if (gain < best_gain) best_gain = gain, best = d;
        }
        if (best == 0) continue;
        changed = true;
        if (has_last_ && grey == last_[i]) ++byte_moved;
        else if (has_last_ && grey + best == last_[i]) --byte_moved;
        greys[i] = uint8_t(grey + best);
        spread(field, x, y, best * kStepUnits);
        field[i] += sharp * best * kStepUnits;
      }
    if (!changed) break;
  }
  std::copy(greys.begin(), greys.end(), last_.begin());
  for (size_t i = 0; i < greys.size(); ++i) last_positions_[i] = positions[i];
  has_last_ = true;
}

}  // namespace zaf::capture
