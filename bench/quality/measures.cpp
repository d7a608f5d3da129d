/*
 * Scores a rendering against its source one pair of frames at a time. PictureMeasures::add takes
 * the pair's SSIM, blurs both frames, and adds the plain and blurred squared errors to running
 * sums, which become means and decibels only when asked for. SSIM and the blur share one separable
 * Gaussian filter. Pairs must be added in showing order, since flicker compares each with the one
 * before.
 */
#include "bench/quality/measures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace quality {

namespace {

constexpr int kSsimRadius = 5;       // 11 x 11 windows
constexpr double kSsimSigma = 1.5;
constexpr double kBlurSigma = 1.0;
constexpr int kBlurRadius = 3;
// These two keep the SSIM quotient defined where both windows are flat black: it becomes kC1 * kC2
// over itself, which is 1, instead of 0 / 0.
constexpr double kC1 = (0.01 * kPeakLuma) * (0.01 * kPeakLuma);
constexpr double kC2 = (0.03 * kPeakLuma) * (0.03 * kPeakLuma);

std::vector<double> gaussian(int radius, double sigma) {
  std::vector<double> k(size_t(2 * radius + 1));
  double sum = 0;
  for (int i = -radius; i <= radius; ++i) sum += k[size_t(i + radius)] = std::exp(-i * i / (2 * sigma * sigma));
  // With taps that sum to 1, a flat area keeps its level through the filter.
  for (double& v : k) v /= sum;
  return k;
}

// Separable filter of a plane; taps past an edge take the edge pixel.
void filter(const Plane& in, const std::vector<double>& k, Plane& out) {
  const int r = int(k.size() / 2);
  // Rows are filtered into this plane and columns from it, so radius 5 costs 22 products a pixel
  // instead of 121.
  Plane rows{};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      double s = 0;
      for (int i = -r; i <= r; ++i) s += k[size_t(i + r)] * in[size_t(y * kW + std::clamp(x + i, 0, kW - 1))];
      rows[size_t(y * kW + x)] = s;
    }
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      double s = 0;
      for (int i = -r; i <= r; ++i) s += k[size_t(i + r)] * rows[size_t(std::clamp(y + i, 0, kH - 1) * kW + x)];
      out[size_t(y * kW + x)] = s;
    }
}

}  // namespace

double frame_ssim(const LumaFrame& a, const LumaFrame& b) {
  static const std::vector<double> k = gaussian(kSsimRadius, kSsimSigma);
  Plane pa, pb, aa, bb, ab;
  for (size_t i = 0; i < kPixels; ++i) {
    pa[i] = a[i], pb[i] = b[i];
    aa[i] = pa[i] * pa[i], bb[i] = pb[i] * pb[i], ab[i] = pa[i] * pb[i];
  }
  Plane ma, mb, maa, mbb, mab;
  filter(pa, k, ma), filter(pb, k, mb), filter(aa, k, maa), filter(bb, k, mbb), filter(ab, k, mab);
  // Only windows wholly inside the frame count, so the repeated edges weigh nothing.
  double sum = 0;
  int n = 0;
  for (int y = kSsimRadius; y < kH - kSsimRadius; ++y)
    for (int x = kSsimRadius; x < kW - kSsimRadius; ++x) {
      const size_t i = size_t(y * kW + x);
      // Variance is the mean of the squares less the square of the mean: a window weighted half 0
      // and half 170 gives 14450 - 7225 = 7225.
      const double va = maa[i] - ma[i] * ma[i], vb = mbb[i] - mb[i] * mb[i], cov = mab[i] - ma[i] * mb[i];
      sum += (2 * ma[i] * mb[i] + kC1) * (2 * cov + kC2) /
             ((ma[i] * ma[i] + mb[i] * mb[i] + kC1) * (va + vb + kC2));
      ++n;
    }
  return sum / n;
}

void blur(const LumaFrame& frame, Plane& out) {
  static const std::vector<double> k = gaussian(kBlurRadius, kBlurSigma);
  Plane in;
  std::copy(frame.begin(), frame.end(), in.begin());
  filter(in, k, out);
}

double psnr(double squared_error, double pixels) {
  if (squared_error <= 0 || pixels <= 0) return kTopDecibels;
  // A mean squared error of 50 gives 10 * log10(65025 / 50), about 31.14 dB.
  return std::min(kTopDecibels, 10 * std::log10(kPeakLuma * kPeakLuma * pixels / squared_error));
}

void PictureMeasures::add(const LumaFrame& source, const LumaFrame& shown) {
  ssim_sum_ += frame_ssim(source, shown);
  Plane bs, bo;
  blur(source, bs);
  blur(shown, bo);
  for (size_t i = 0; i < kPixels; ++i) {
    const double d = double(source[i]) - shown[i], e = bs[i] - bo[i];
    squared_ += d * d;
    blurred_squared_ += e * e;
  }
  if (frames_ > 0)
    for (size_t i = 0; i < kPixels; ++i) {
      changed_ += shown[i] != last_shown_[i];
      if (std::abs(int(source[i]) - int(last_source_[i])) < kStillLuma) {
        ++still_;
        still_changed_ += shown[i] != last_shown_[i];
      }
    }
  // Stored only after the comparison above; any earlier and no pixel would seem to change.
  last_source_ = source;
  last_shown_ = shown;
  ++frames_;
}

}  // namespace quality
