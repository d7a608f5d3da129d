// The stable dither: it keeps the picture's mean, repeats itself on a still source, barely
// moves on a noisy one, and follows a change that is more than noise.
#include "capture/grey_dither.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using zaf::capture::kFramePixels;
using Frame = std::array<uint8_t, kFramePixels>;

constexpr int kW = zaf::kFrameWidth, kH = zaf::kFrameHeight;

const zaf::capture::PositionTable kPlain = zaf::capture::make_position_table({});

// A smooth picture over the whole luma range: a diagonal ramp.
Frame ramp() {
  Frame f;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) f[size_t(y * kW + x)] = uint8_t((x * 255 / (kW - 1) + y) / 2 + 40);
  return f;
}

// The picture with every pixel moved by -2..+2, from a fixed pseudo-random sequence.
Frame with_noise(const Frame& f, uint32_t& seed) {
  Frame out;
  for (size_t i = 0; i < f.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    out[i] = uint8_t(std::clamp(int(f[i]) + int(seed >> 29) % 5 - 2, 0, 255));
  }
  return out;
}

int changed(const Frame& a, const Frame& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

double mean(const Frame& f) {
  double sum = 0;
  for (uint8_t v : f) sum += v;
  return sum / f.size();
}

TEST(GreyDither, FlatPicturesKeepTheirMean) {
  // Mean grey of a flat frame against the luma's place in grey steps (luma / 85): within a
  // hundredth of a step from the error diffusion, and within two luma values after the search,
  // which weighs the plain error a little too.
  for (int luma : {0, 20, 42, 43, 64, 85, 100, 128, 150, 170, 200, 230, 255}) {
    Frame flat;
    flat.fill(uint8_t(luma));
    Frame greys;
    zaf::capture::diffuse_greys(flat, kPlain, greys);
    EXPECT_NEAR(mean(greys), luma / 85.0, 0.01) << luma;
    zaf::capture::GreyDither dither;
    dither.dither(flat, kPlain, greys);
    EXPECT_NEAR(mean(greys), luma / 85.0, 2 / 85.0) << luma;
  }
}

TEST(GreyDither, ExactGreysStayPlain) {
  for (int grey = 0; grey < 4; ++grey) {
    Frame flat, greys;
    flat.fill(uint8_t(85 * grey));
    zaf::capture::GreyDither dither;
    dither.dither(flat, kPlain, greys);
    EXPECT_EQ(changed(greys, Frame{}), grey == 0 ? 0 : kFramePixels) << grey;
    for (uint8_t g : greys) ASSERT_EQ(g, grey);
  }
}

TEST(GreyDither, AStillSourceRepeatsItsFrame) {
  const Frame source = ramp();
  zaf::capture::GreyDither dither;
  Frame first, next;
  dither.dither(source, kPlain, first);
  for (int frame = 0; frame < 3; ++frame) {
    dither.dither(source, kPlain, next);
    ASSERT_EQ(changed(first, next), 0) << frame;
  }
  // Without the frame before, the same source gives the same frame.
  dither.reset();
  dither.dither(source, kPlain, next);
  EXPECT_EQ(changed(first, next), 0);
}

TEST(GreyDither, NoiseMovesFewPixels) {
  const Frame source = ramp();
  uint32_t seed = 1;
  zaf::capture::GreyDither stable;
  zaf::capture::GreyDither plain({.change = 0, .byte_change = 0, .fresh = -1});
  Frame last_stable, last_plain, greys;
  stable.dither(with_noise(source, seed), kPlain, last_stable);
  plain.dither(with_noise(source, seed), kPlain, last_plain);
  int moved_stable = 0, moved_plain = 0;
  constexpr int kFrames = 20;
  for (int frame = 0; frame < kFrames; ++frame) {
    const Frame noisy = with_noise(source, seed);
    stable.dither(noisy, kPlain, greys);
    moved_stable += changed(greys, last_stable);
    last_stable = greys;
    plain.dither(noisy, kPlain, greys);
    moved_plain += changed(greys, last_plain);
    last_plain = greys;
  }
  // At most 3 % of the pixels a frame change grey; plain diffusion moves far more.
  EXPECT_LE(moved_stable, kFrames * kFramePixels * 3 / 100);
  EXPECT_GT(moved_plain, 5 * moved_stable);
}

TEST(GreyDither, AChangeBeyondTheHoldIsFollowed) {
  Frame dark, light, greys;
  dark.fill(30);
  light.fill(230);
  zaf::capture::GreyDither dither;
  dither.dither(dark, kPlain, greys);
  dither.dither(light, kPlain, greys);
  EXPECT_NEAR(mean(greys), 230 / 85.0, 0.01);
  // A drift slower than the hold still arrives: 30 -> 70 by 2 a frame.
  Frame drifting;
  dither.reset();
  for (int luma = 30; luma <= 70; luma += 2) {
    drifting.fill(uint8_t(luma));
    dither.dither(drifting, kPlain, greys);
  }
  EXPECT_NEAR(mean(greys), 70 / 85.0, 0.05);
}

}  // namespace
