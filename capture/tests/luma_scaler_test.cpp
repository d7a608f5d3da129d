// The luma of decoded planes onto the frame: the fast scaler against the plain reference on
// every kind of geometry, the filter's reach, the range, the turn, and RGB's luma.
#include "capture/luma_scaler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace capture = zaf::capture;
using capture::FitMode;
using capture::Turn;

constexpr int kW = zaf::kFrameWidth, kH = zaf::kFrameHeight;
using Frame = std::array<uint8_t, capture::kFramePixels>;

// A plane with edges, gradients and noise in it, its rows padded past its width.
struct Plane {
  int width, height, stride;
  std::vector<uint8_t> bytes;
  Plane(int w, int h) : width(w), height(h), stride(w + 7), bytes(size_t(stride) * size_t(h), 0xEE) {
    uint32_t noise = 12345;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        noise = noise * 1103515245 + 12345;
        const int edge = (x / 13 + y / 11) % 2 ? 180 : 40;
        bytes[size_t(y * stride + x)] = uint8_t(std::clamp(edge + (x * 50) / w + int(noise >> 28) - 8, 0, 255));
      }
  }
  capture::LumaPlane luma(bool full) const { return {bytes.data(), stride, width, height, full}; }
};

capture::SourceGeometry geometry(int w, int h, const capture::PictureShape& shape) {
  capture::SourceGeometry g;
  std::string error;
  EXPECT_TRUE(capture::source_geometry(w, h, shape, g, error)) << error;
  return g;
}

TEST(LumaScaler, AgreesWithThePlainReferenceOnEveryGeometry) {
  struct Case {
    int width, height;
    capture::PictureShape shape;
  };
  std::vector<Case> cases = {
      {1280, 720, {1, FitMode::fit, {}, false, {}}},   // strongly shrunk, bars above and below
      {1280, 720, {1, FitMode::fill, {}, false, {}}},  // cut at the sides
      {640, 480, {1, FitMode::fit, {}, false, {}}},    // bars at the sides
      {720, 576, {16.0 / 11, FitMode::fit, {}, false, {}}},
      {64, 48, {1, FitMode::fill, {}, false, {}}},     // grown
      {97, 3, {1, FitMode::fit, {}, false, {}}},       // shrunk one way, grown the other
      {1, 1, {1, FitMode::fit, {}, false, {}}},
      {640, 360, {1, FitMode::fit, {}, true, {101, 37, 300, 250}}},  // cropped
  };
  for (const Turn turn : {Turn{1, false}, Turn{2, false}, Turn{3, true}, Turn{0, true}})
    cases.push_back({320, 180, {1, FitMode::fill, turn, true, {10, 20, 150, 150}}});
  capture::LumaScaler scaler;
  for (const Case& c : cases)
    for (const bool full : {false, true}) {
      const Plane plane(c.width, c.height);
      const capture::SourceGeometry g = geometry(c.width, c.height, c.shape);
      Frame fast{}, plain{};
      ASSERT_TRUE(scaler.scale(plane.luma(full), g, fast));
      ASSERT_TRUE(capture::scale_luma_reference(plane.luma(full), g, plain));
      int same = 0;
      for (size_t i = 0; i < fast.size(); ++i) {
        ASSERT_LE(std::abs(fast[i] - plain[i]), 1) << c.width << "x" << c.height << " at " << i;
        same += fast[i] == plain[i];
      }
      EXPECT_GE(same, int(fast.size()) * 99 / 100) << c.width << "x" << c.height;
    }
}

TEST(LumaScaler, EverySourcePixelCountsHoweverStronglyShrunk) {
  // A light line one pixel wide on grey, in a 1280 x 720 picture shrunk 13.3 times:
  // wherever it lies in a frame pixel's footprint it shows, with the same weight in all (a
  // filter that samples the source would miss it or show it whole).
  constexpr int w = 1280, h = 720;
  capture::LumaScaler scaler;
  for (int at = 640; at < 654; ++at) {
    std::vector<uint8_t> plane(size_t(w * h), 100);
    for (int y = 0; y < h; ++y) plane[size_t(y * w + at)] = 255;
    const capture::SourceGeometry g = geometry(w, h, {1, FitMode::fit, {}, false, {}});
    Frame frame{};
    ASSERT_TRUE(scaler.scale({plane.data(), w, w, h, true}, g, frame));
    const int y = kH / 2;
    int sum = 0, most = 0;
    for (int x = 0; x < kW; ++x) {
      sum += frame[size_t(y * kW + x)] - 100;
      most = std::max(most, int(frame[size_t(y * kW + x)]));
    }
    EXPECT_NEAR(sum, 155.0 * g.placement.width / w, 3) << at;
    EXPECT_GE(most, 105) << at;
  }
}

TEST(LumaScaler, LimitedRangeIsBroughtToFullAndTheBarsAreBlack) {
  struct Case {
    int stored;
    bool full;
    int luma;
  };
  const Case cases[] = {{16, false, 0}, {235, false, 255}, {126, false, 128},  // (126 - 16) x 255 / 219
                        {5, false, 0},  {250, false, 255}, {100, true, 100}};
  capture::LumaScaler scaler;
  for (const Case& c : cases) {
    std::vector<uint8_t> flat(160 * 90, uint8_t(c.stored));
    // 160 x 90 fits as 96 x 68 from row 12.
    const capture::SourceGeometry g = geometry(160, 90, {1, FitMode::fit, {}, false, {}});
    Frame frame;
    frame.fill(0x55);
    ASSERT_TRUE(scaler.scale({flat.data(), 160, 160, 90, c.full}, g, frame));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        ASSERT_EQ(frame[size_t(y * kW + x)], y < 12 || y >= 80 ? 0 : c.luma) << c.stored << " " << x << "," << y;
  }
}

TEST(LumaScaler, TurnedPicturesShowTheirCornersWhereTheTurnPutsThem) {
  // A 200 x 200 picture, white in its stored top-left quarter; filling the frame.
  std::vector<uint8_t> plane(200 * 200, 0);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) plane[size_t(y * 200 + x)] = 255;
  struct Case {
    Turn turn;
    bool right, bottom;  // where the white corner lands
  };
  const Case cases[] = {{{0, false}, false, false}, {{1, false}, true, false},
                        {{2, false}, true, true},   {{3, false}, false, true},
                        {{0, true}, true, false}};
  capture::LumaScaler scaler;
  for (const Case& c : cases) {
    const capture::SourceGeometry g = geometry(200, 200, {1, FitMode::fill, c.turn, false, {}});
    Frame frame{};
    ASSERT_TRUE(scaler.scale({plane.data(), 200, 200, 200, true}, g, frame));
    const int x = c.right ? kW - 3 : 2, y = c.bottom ? kH - 3 : 2;
    EXPECT_EQ(frame[size_t(y * kW + x)], 255) << c.turn.quarters << c.turn.mirrored;
    EXPECT_EQ(frame[size_t((kH - 1 - y) * kW + (kW - 1 - x))], 0) << c.turn.quarters << c.turn.mirrored;
  }
}

TEST(LumaScaler, RgbIsWeighedByItsMatrixThenScaledAsLuma) {
  struct Case {
    uint8_t r, g, b;
    capture::LumaMatrix matrix;
    int luma;
  };
  const Case cases[] = {
      {255, 0, 0, capture::LumaMatrix::rec601, 76},  {0, 255, 0, capture::LumaMatrix::rec601, 150},
      {0, 0, 255, capture::LumaMatrix::rec601, 29},  {255, 0, 0, capture::LumaMatrix::rec709, 54},
      {0, 255, 0, capture::LumaMatrix::rec709, 182}, {0, 0, 255, capture::LumaMatrix::rec2020, 15},
      {255, 255, 255, capture::LumaMatrix::rec709, 255},
  };
  const Plane texture(120, 80);
  capture::LumaScaler scaler;
  for (const Case& c : cases)
    for (const int bytes : {3, 4})
      for (const capture::RgbOrder order : {capture::RgbOrder::rgb, capture::RgbOrder::bgr}) {
        // The colour on the left half; the texture's luma as grey on the right.
        const int w = 120, h = 80, stride = w * bytes + 5;
        std::vector<uint8_t> rgb(size_t(stride * h), 0x77);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[size_t(y * stride + x * bytes)];
            const uint8_t grey = texture.bytes[size_t(y * texture.stride + x)];
            const uint8_t red = x < 60 ? c.r : grey, green = x < 60 ? c.g : grey, blue = x < 60 ? c.b : grey;
            p[0] = order == capture::RgbOrder::rgb ? red : blue;
            p[1] = green;
            p[2] = order == capture::RgbOrder::rgb ? blue : red;
          }
        const capture::RgbPlane plane{rgb.data(), stride, w, h, bytes, order};
        std::vector<uint8_t> luma(size_t(w * h));
        capture::luma_of_rgb(plane, c.matrix, luma.data(), w);
        EXPECT_EQ(luma[0], c.luma) << int(c.r) << "," << int(c.g) << "," << int(c.b) << " " << bytes;
        EXPECT_EQ(luma[size_t(w - 1)], texture.bytes[size_t(w - 1)]);
        // The frame from RGB is the frame from that luma, cut as the geometry says.
        const capture::SourceGeometry g = geometry(w, h, {1, FitMode::fit, {1, false}, true, {5, 10, 60, 100}});
        Frame from_rgb{}, from_luma{};
        ASSERT_TRUE(scaler.scale_rgb(plane, c.matrix, g, from_rgb));
        ASSERT_TRUE(scaler.scale({luma.data(), w, w, h, true}, g, from_luma));
        EXPECT_EQ(from_rgb, from_luma);
        // The same pixels a plane for each colour.
        std::vector<uint8_t> planes(size_t(3 * w * h));
        for (int i = 0; i < w * h; ++i)
          for (int k = 0; k < 3; ++k) planes[size_t(k * w * h + i)] = rgb[size_t((i / w) * stride + (i % w) * bytes + k)];
        const int r = order == capture::RgbOrder::rgb ? 0 : 2;
        const capture::RgbPlanes three{&planes[size_t(r * w * h)], &planes[size_t(w * h)],
                                       &planes[size_t((2 - r) * w * h)], w, w, h};
        Frame from_planes{};
        ASSERT_TRUE(scaler.scale_rgb(three, c.matrix, g, from_planes));
        EXPECT_EQ(from_planes, from_luma);
      }
}

TEST(LumaScaler, RefusesAPlaneOfAnotherSize) {
  const Plane plane(64, 48);
  const capture::SourceGeometry g = geometry(64, 50, {1, FitMode::fit, {}, false, {}});
  Frame frame;
  frame.fill(7);
  EXPECT_FALSE(capture::LumaScaler().scale(plane.luma(true), g, frame));
  EXPECT_FALSE(capture::scale_luma_reference(plane.luma(true), g, frame));
  EXPECT_EQ(frame[0], 7);
}

}  // namespace
