#include "komgen/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>


namespace komgen {

namespace {

constexpr int kWidth = zaf::kFrameWidth;
constexpr int kHeight = zaf::kFrameHeight;

constexpr int kBallRadius = 13;
constexpr int kBoxSide = 22;
constexpr int kBoxTop = 58;
constexpr int kRingInner = 6, kRingOuter = 9;  // the ring's bright part; one pixel of edge each side
constexpr int kRingPeriod = 40;                 // frames per turn

// 0 up to half, then back down to 0, over one period: a bounce between two walls.
int triangle(int t, int period) {
  const int u = t % period;
  return u <= period / 2 ? u : period - u;
}

uint8_t level(int v) { return uint8_t(std::clamp(v, 0, kLevels - 1)); }

// Background colour number at a pixel: the diagonal 2x + y spread over the band colours.
int band_colour(int x, int y) {
  constexpr int kMaxDiagonal = 2 * (kWidth - 1) + (kHeight - 1);
  return (2 * x + y) * (kBandColours - 1) / kMaxDiagonal;
}

struct Point {
  int x, y;
};

Point ball_centre(int frame) {
  return {kBallRadius + triangle(frame * 3, 2 * (kWidth - 1 - 2 * kBallRadius)),
          kBallRadius + triangle(frame * 2, 2 * (kHeight - 1 - 2 * kBallRadius))};
}

int box_left(int frame) { return triangle(frame * 4, 2 * (kWidth - kBoxSide)); }

Point ring_centre(int frame) {
  const double angle = 2.0 * std::numbers::pi * (frame % kRingPeriod) / kRingPeriod;
  return {kWidth / 2 + int(std::lround(30.0 * std::cos(angle))),
          kHeight / 2 + int(std::lround(24.0 * std::sin(angle)))};
}

}  // namespace

void scene_palette(int frame, zaf::KomPalette& p) {
  // Bands: a triangle of levels 0..15..0 over the band colours, moving three colours a
  // frame, tinted red or blue by turns. The tint adds to red what it takes from blue, so
  // the mean is the band level; near the ends, where it would not fit, it is left off.
  const int tint = triangle(frame, 24) / 2 - 3;  // -3..3
  for (int c = 0; c < kBandColours; ++c) {
    const int u = (c + 3 * frame) % kBandColours;
    const int v = u < kBandColours / 2 ? u : kBandColours - 1 - u;  // 0..95
    const int band = v * kLevels / (kBandColours / 2);               // 0..15
    const int t = std::abs(tint) <= std::min(band, kLevels - 1 - band) ? tint : 0;
    p.green[size_t(c)] = level(band);
    p.red[size_t(c)] = level(band + t);
    p.blue[size_t(c)] = level(band - t);
  }
  // Ball: warm shades from a dim rim to a bright highlight, pulsing a little.
  const int pulse = triangle(frame, 8) - 2;  // -2..2
  for (int k = 0; k < kLevels; ++k) {
    const int b = 3 + k * 10 / (kLevels - 1) + pulse;
    p.green[size_t(kBallColour + k)] = level(b * 3 / 4);
    p.red[size_t(kBallColour + k)] = level(b + 2);
    p.blue[size_t(kBallColour + k)] = level(b / 2);
  }
  // Box: bright and dark stripes whose colours run round, so they travel across the box.
  for (int j = 0; j < kLevels; ++j) {
    const int b = (j + frame) % 4 < 2 ? 14 : 4;
    p.green[size_t(kBoxColour + j)] = level(b);
    p.red[size_t(kBoxColour + j)] = level(b / 2);
    p.blue[size_t(kBoxColour + j)] = level(b);
  }
  // Ring: white that flickers. Outlines are black; colours after them are unused.
  const int white = frame % 10 < 5 ? 15 : 12;
  p.green[kRingColour] = p.red[kRingColour] = p.blue[kRingColour] = level(white);
  p.green[kOutlineColour] = p.red[kOutlineColour] = p.blue[kOutlineColour] = 0;
  for (int c = kOutlineColour + 1; c < zaf::kKomColours; ++c)
    p.green[size_t(c)] = p.red[size_t(c)] = p.blue[size_t(c)] = 0;
}

void render_frame(int frame, std::span<uint8_t, zaf::kKomPaletteBytes> palette,
                  std::span<uint8_t, zaf::kKomPixelBytes> pixels) {
  zaf::KomPalette p;
  scene_palette(frame, p);
  zaf::pack_kom_palette(p, palette);

  const Point ball = ball_centre(frame);
  const int box_x = box_left(frame);
  const Point ring = ring_centre(frame);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      int colour = band_colour(x, y);

      const int bx = x - box_x, by = y - kBoxTop;
      if (bx >= 0 && bx < kBoxSide && by >= 0 && by < kBoxSide) {
        const bool edge = bx == 0 || by == 0 || bx == kBoxSide - 1 || by == kBoxSide - 1;
        colour = edge ? kOutlineColour : kBoxColour + ((bx + by) / 3) % kLevels;
      }

      const int dx = x - ball.x, dy = y - ball.y;
      const int d2 = dx * dx + dy * dy;
      if (d2 > kBallRadius * kBallRadius && d2 <= (kBallRadius + 1) * (kBallRadius + 1))
        colour = kOutlineColour;
      if (d2 <= kBallRadius * kBallRadius) {
        // Brightest at a highlight up and to the left of the centre.
        const int hx = dx + 4, hy = dy + 4;
        const int d = int(std::sqrt(double(hx * hx + hy * hy)));
        colour = kBallColour + std::clamp(kLevels - 1 - d * kLevels / (kBallRadius + 5), 0,
                                          kLevels - 1);
      }

      const int rx = x - ring.x, ry = y - ring.y;
      const int r2 = rx * rx + ry * ry;
      if (r2 >= kRingInner * kRingInner && r2 <= kRingOuter * kRingOuter)
        colour = kRingColour;
      else if (r2 >= (kRingInner - 1) * (kRingInner - 1) &&
               r2 <= (kRingOuter + 1) * (kRingOuter + 1))
        colour = kOutlineColour;

      pixels[size_t(y * kWidth + x)] = uint8_t(colour);
    }
  }
  pixels[pixels.size() - 1] = kLastPixel;
}

}  // namespace komgen
