#include "capture/grey_dither.h"

#include <cstdlib>

namespace zaf::capture {

namespace {

constexpr int kW = zaf::kFrameWidth, kH = zaf::kFrameHeight;
// Floyd-Steinberg shares in sixteenths: ahead, behind below, below, ahead below.
constexpr int kAhead = 7, kBehindBelow = 3, kBelow = 5;
constexpr int kShares = 16;

}  // namespace

void GreyDither::dither(std::span<const uint8_t, kFramePixels> luma, const PositionTable& positions,
                        std::span<uint8_t, kFramePixels> greys) {
  PixelPositions wanted;
  pixel_positions(luma, positions, kWholeFrame, wanted);
  dither(wanted, greys);
}

void GreyDither::dither(std::span<const int32_t, kFramePixels> positions,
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
      uint8_t grey = nearest_grey(wanted);
      if (has_last_ && std::abs(wanted - int32_t(last_[i]) * kStepUnits) <= settings_.hold)
        grey = last_[i];
      greys[i] = grey;
      const int32_t error = (wanted - int32_t(grey) * kStepUnits) * settings_.diffused / kShares;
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
  std::copy(greys.begin(), greys.end(), last_.begin());
  has_last_ = true;
}

}  // namespace zaf::capture
