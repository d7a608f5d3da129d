#include "capture/luma_scaler.h"

#include <algorithm>
#include <cmath>

namespace zaf::capture {

namespace {

constexpr int kW = zaf::kFrameWidth, kH = zaf::kFrameHeight;
// The fractional bits of the values filtered down, before the filter across.
constexpr int kDownBits = 7;

// The span of frame pixels a placement covers along one direction, within the frame.
struct Span {
  int from = 0, to = 0;
};
Span on_frame(int offset, int size, int frame) {
  return {std::max(0, offset), std::min(frame, offset + size)};
}

// The weight of each source pixel for scaled pixel i of a source of n pixels shrunk or grown
// to scaled pixels: the cubic kernel of the media library's bicubic scaler (B = 0, C = 0.6),
// widened by the shrink so that it spans four source footprints, as a shrinking filter must
// to take every source pixel in; weights that fall outside the source go to its edge
// pixels. Calls add(source pixel, weight) from left to right, each pixel once; the weights
// are not yet divided by their sum.
template <typename Add>
void cubic_weights(int n, int scaled, int i, Add add) {
  const double step = double(n) / scaled;
  const double width = std::max(step, 1.0);
  const double centre = (i + 0.5) * step - 0.5;
  const int first = int(std::ceil(centre - 2 * width)), last = int(std::floor(centre + 2 * width));
  int held = -1;
  double sum = 0;
  for (int j = first; j <= last; ++j) {
    const double x = std::abs(j - centre) / width;
    const double k = x < 1 ? (1.4 * x - 2.4) * x * x + 1 : x < 2 ? ((-0.6 * x + 3) * x - 4.8) * x + 2.4 : 0;
    const int at = std::clamp(j, 0, n - 1);
    if (at != held && held >= 0) {
      add(held, sum);
      sum = 0;
    }
    held = at;
    sum += k;
  }
  if (held >= 0) add(held, sum);
}

// The fixed-point taps of the scaled pixels from..to of a source of n pixels scaled to
// scaled, each pixel's weights summing to exactly kOne.
void make_taps(int n, int scaled, int offset, Span on, LumaScaler::Taps& taps) {
  if (taps.n == n && taps.scaled == scaled && taps.offset == offset && taps.from == on.from &&
      taps.to == on.to)
    return;  // as for the picture before
  taps.n = n, taps.scaled = scaled, taps.offset = offset, taps.from = on.from, taps.to = on.to;
  taps.first.clear();
  taps.count.clear();
  taps.start.clear();
  taps.weights.clear();
  std::vector<double> exact;
  for (int f = on.from; f < on.to; ++f) {
    const size_t start = taps.weights.size();
    int first = -1;
    double sum = 0;
    exact.clear();
    cubic_weights(n, scaled, f - offset, [&](int j, double w) {
      if (first < 0) first = j;
      exact.push_back(w);
      sum += w;
    });
    int32_t total = 0;
    size_t largest = 0;
    for (size_t k = 0; k < exact.size(); ++k) {
      const auto w = int32_t(std::lround(exact[k] / sum * LumaScaler::kOne));
      taps.weights.push_back(w);
      total += w;
      if (exact[k] > exact[largest]) largest = k;
    }
    taps.weights[start + largest] += LumaScaler::kOne - total;
    taps.first.push_back(first);
    taps.count.push_back(int(exact.size()));
    taps.start.push_back(int(start));
  }
}

// A value in 1 / 2^bits of a luma step as a full-range byte.
uint8_t to_full_range(int64_t v, int bits, bool full_range) {
  if (full_range) return uint8_t(std::clamp<int64_t>((v + (int64_t(1) << (bits - 1))) >> bits, 0, 255));
  // (v - 16) x 255 / 219, rounded.
  const int64_t num = (v - (int64_t(16) << bits)) * 255;
  if (num <= 0) return 0;
  const int64_t den = int64_t(219) << bits;
  return uint8_t(std::min<int64_t>((num + den / 2) / den, 255));
}

uint8_t to_full_range(double v, bool full_range) {
  if (!full_range) v = (v - 16) * 255 / 219;
  return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

bool fits(const SourceGeometry& g, int width, int height) {
  return width == g.stored_width && height == g.stored_height && g.source.width > 0 &&
         g.source.height > 0 && g.placement.width > 0 && g.placement.height > 0;
}

}  // namespace

namespace {

uint8_t weigh(const RgbWeights& w, int red, int green, int blue) {
  return uint8_t((w.red * red + w.green * green + w.blue * blue + 32768) >> 16);
}

}  // namespace

RgbWeights weights_of(LumaMatrix m) {
  switch (m) {
    case LumaMatrix::rec709: return {13933, 46871, 4732};    // 0.2126, 0.7152, 0.0722
    case LumaMatrix::rec2020: return {17216, 44433, 3887};   // 0.2627, 0.6780, 0.0593
    case LumaMatrix::rec601: break;
  }
  return {19595, 38470, 7471};  // 0.299, 0.587, 0.114
}

RgbWeights weights_of(const LumaWeights& given) {
  const int sum = given.red + given.green + given.blue;
  if (sum <= 0) return weights_of(LumaMatrix::rec601);
  const auto part = [sum](int w) { return int32_t((int64_t(w) * 65536 + sum / 2) / sum); };
  return {part(given.red), part(given.green), part(given.blue)};
}

void luma_of_rgb(const RgbPlane& rgb, LumaMatrix matrix, uint8_t* out, std::ptrdiff_t out_stride) {
  luma_of_rgb(rgb, weights_of(matrix), out, out_stride);
}

void luma_of_rgb(const RgbPlanes& rgb, LumaMatrix matrix, uint8_t* out, std::ptrdiff_t out_stride) {
  luma_of_rgb(rgb, weights_of(matrix), out, out_stride);
}

void luma_of_rgb(const RgbPlane& rgb, const RgbWeights& w, uint8_t* out, std::ptrdiff_t out_stride) {
  const int r = rgb.order == RgbOrder::rgb ? 0 : 2, b = 2 - r;
  const int bytes = rgb.pixel_bytes;
  for (int y = 0; y < rgb.height; ++y) {
    const uint8_t* in = rgb.data + y * rgb.stride;
    uint8_t* to = out + y * out_stride;
    for (int x = 0; x < rgb.width; ++x, in += bytes) to[x] = weigh(w, in[r], in[1], in[b]);
  }
}

void luma_of_rgb(const RgbPlanes& rgb, const RgbWeights& w, uint8_t* out, std::ptrdiff_t out_stride) {
  for (int y = 0; y < rgb.height; ++y) {
    const std::ptrdiff_t row = y * rgb.stride;
    uint8_t* to = out + y * out_stride;
    for (int x = 0; x < rgb.width; ++x) to[x] = weigh(w, rgb.red[row + x], rgb.green[row + x], rgb.blue[row + x]);
  }
}

bool LumaScaler::scale(const LumaPlane& luma, const SourceGeometry& g,
                       std::span<uint8_t, kFramePixels> frame) {
  if (!fits(g, luma.width, luma.height)) return false;
  // The part shown, turned: a view of the plane itself when it is not turned.
  const uint8_t* shown = luma.data + g.source.y * luma.stride + g.source.x;
  std::ptrdiff_t stride = luma.stride;
  if (!g.turn.none()) {
    turned_.resize(size_t(g.width) * size_t(g.height));
    const PixelPoint o = stored_pixel(g.turn, g.source.width, g.source.height, {0, 0});
    const PixelPoint u = stored_pixel(g.turn, g.source.width, g.source.height, {1, 0});
    const PixelPoint v = stored_pixel(g.turn, g.source.width, g.source.height, {0, 1});
    const std::ptrdiff_t step_u = (u.y - o.y) * stride + (u.x - o.x);
    const std::ptrdiff_t step_v = (v.y - o.y) * stride + (v.x - o.x);
    const uint8_t* origin = shown + o.y * stride + o.x;
    for (int y = 0; y < g.height; ++y) {
      const uint8_t* in = origin + y * step_v;
      uint8_t* out = &turned_[size_t(y) * size_t(g.width)];
      for (int x = 0; x < g.width; ++x, in += step_u) out[x] = *in;
    }
    shown = turned_.data();
    stride = g.width;
  }

  const Placement& p = g.placement;
  const Span across = on_frame(p.left, p.width, kW), down = on_frame(p.top, p.height, kH);
  std::fill(frame.begin(), frame.end(), uint8_t(0));
  if (across.from >= across.to || down.from >= down.to) return true;
  make_taps(g.width, p.width, p.left, across, across_);
  make_taps(g.height, p.height, p.top, down, down_);

  // Down first, each frame row from the source rows it takes, over the source columns the
  // frame's columns take (whole rows at a time, which vectorise); then across each of them.
  const int column_from = across_.first.front();
  const int columns = across_.first.back() + across_.count.back() - column_from;
  rows_.resize(size_t(down.to - down.from) * size_t(columns));
  for (int y = down.from; y < down.to; ++y) {
    const size_t i = size_t(y - down.from);
    int32_t* out = &rows_[i * size_t(columns)];
    std::fill(out, out + columns, 0);
    const int32_t* w = &down_.weights[size_t(down_.start[i])];
    for (int k = 0, n = down_.count[i]; k < n; ++k) {
      const uint8_t* in = shown + (down_.first[i] + k) * stride + column_from;
      const int32_t weight = w[k];
      for (int c = 0; c < columns; ++c) out[c] += weight * in[c];
    }
    // Kept to kDownBits fractional bits, so that the filter across sums in 32 bits.
    for (int c = 0; c < columns; ++c) out[c] = (out[c] + (1 << (kOneBits - kDownBits - 1))) >> (kOneBits - kDownBits);
  }
  for (int y = down.from; y < down.to; ++y) {
    const int32_t* in = &rows_[size_t(y - down.from) * size_t(columns)] - column_from;
    uint8_t* out = &frame[size_t(y * kW + across.from)];
    for (int x = 0; x < across.to - across.from; ++x) {
      const int32_t* px = in + across_.first[size_t(x)];
      const int32_t* w = &across_.weights[size_t(across_.start[size_t(x)])];
      int32_t sum = 0;
      for (int k = 0, n = across_.count[size_t(x)]; k < n; ++k) sum += w[k] * px[k];
      out[x] = to_full_range(sum, kOneBits + kDownBits, luma.full_range);
    }
  }
  return true;
}

bool LumaScaler::scale_rgb(const RgbPlane& rgb, LumaMatrix matrix, const SourceGeometry& g,
                           std::span<uint8_t, kFramePixels> frame) {
  return scale_rgb(rgb, weights_of(matrix), g, frame);
}

bool LumaScaler::scale_rgb(const RgbPlanes& rgb, LumaMatrix matrix, const SourceGeometry& g,
                           std::span<uint8_t, kFramePixels> frame) {
  return scale_rgb(rgb, weights_of(matrix), g, frame);
}

bool LumaScaler::scale_rgb(const RgbPlane& rgb, const RgbWeights& matrix, const SourceGeometry& g,
                           std::span<uint8_t, kFramePixels> frame) {
  if (!fits(g, rgb.width, rgb.height)) return false;
  const PixelRect& s = g.source;
  rgb_luma_.resize(size_t(s.width) * size_t(s.height));
  RgbPlane part = rgb;
  part.data = rgb.data + s.y * rgb.stride + s.x * rgb.pixel_bytes;
  part.width = s.width;
  part.height = s.height;
  luma_of_rgb(part, matrix, rgb_luma_.data(), s.width);
  return scale_part_luma(g, frame);
}

bool LumaScaler::scale_rgb(const RgbPlanes& rgb, const RgbWeights& matrix, const SourceGeometry& g,
                           std::span<uint8_t, kFramePixels> frame) {
  if (!fits(g, rgb.width, rgb.height)) return false;
  const PixelRect& s = g.source;
  rgb_luma_.resize(size_t(s.width) * size_t(s.height));
  const std::ptrdiff_t at = s.y * rgb.stride + s.x;
  luma_of_rgb(RgbPlanes{rgb.red + at, rgb.green + at, rgb.blue + at, rgb.stride, s.width, s.height}, matrix,
              rgb_luma_.data(), s.width);
  return scale_part_luma(g, frame);
}

bool LumaScaler::scale_part_luma(const SourceGeometry& g, std::span<uint8_t, kFramePixels> frame) {
  const PixelRect& s = g.source;
  SourceGeometry own = g;
  own.stored_width = s.width;
  own.stored_height = s.height;
  own.source = {0, 0, s.width, s.height};
  return scale({rgb_luma_.data(), s.width, s.width, s.height, true}, own, frame);
}

bool scale_luma_reference(const LumaPlane& luma, const SourceGeometry& g,
                          std::span<uint8_t, kFramePixels> frame) {
  if (!fits(g, luma.width, luma.height)) return false;
  const Placement& p = g.placement;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t& out = frame[size_t(y * kW + x)];
      out = 0;
      const int u = x - p.left, v = y - p.top;
      if (u < 0 || u >= p.width || v < 0 || v >= p.height) continue;
      double sum = 0, weights = 0;
      cubic_weights(g.height, p.height, v, [&](int j, double wj) {
        cubic_weights(g.width, p.width, u, [&](int i, double wi) {
          const PixelPoint at = stored_pixel(g.turn, g.source.width, g.source.height, {i, j});
          sum += wi * wj * luma.data[(g.source.y + at.y) * luma.stride + g.source.x + at.x];
          weights += wi * wj;
        });
      });
      out = to_full_range(sum / weights, luma.full_range);
    }
  return true;
}

}  // namespace zaf::capture
