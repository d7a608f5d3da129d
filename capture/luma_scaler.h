// The luma of a decoded picture onto the 96 x 92 frame, to the geometry source_geometry.h
// works out for it (the stored rectangle shown, its turn, its placement), black around the
// placement. It takes one 8-bit luma plane as a decoder stores it (full or limited range;
// limited range brought to full), or packed 8-bit RGB, whose luma it weighs by a stated
// colour matrix first. kommake and the page both scale through it, so that the same decoded
// planes give the same greys.
//
// The filter is a bicubic one (the media library's own kernel) whose support grows with the
// shrink, over four source footprints: every source pixel counts however strongly the
// picture is shrunk, as the media library's scaler weighs it. It is separable: down
// first, each frame row from the source rows it takes, then across.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "capture/grey_picture.h"
#include "capture/picture_placement.h"
#include "capture/source_geometry.h"

namespace zaf::capture {

// One plane of 8-bit luma: row y starts at data + y x stride.
struct LumaPlane {
  const uint8_t* data = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0, height = 0;
  bool full_range = false;  // 0-255; else 16-235, as video stores it
};

// How packed RGB pixels lie in memory: 3 or 4 bytes each (the fourth alpha or unused, not
// read), red first or blue first.
enum class RgbOrder { rgb, bgr };
struct RgbPlane {
  const uint8_t* data = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0, height = 0;
  int pixel_bytes = 4;  // 3 or 4
  RgbOrder order = RgbOrder::rgb;
};

// Planar 8-bit RGB, a plane for each colour (as video coded in RGB decodes: green in the plane
// where luma would be), the three with the same stride.
struct RgbPlanes {
  const uint8_t *red = nullptr, *green = nullptr, *blue = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0, height = 0;
};

// The colour matrix whose luma weights RGB is weighed by: the one the RGB was made from YUV
// with, so the luma comes back as it was. Rec. 601 for RGB that states none.
enum class LumaMatrix { rec601, rec709, rec2020 };

// Luma weights of red, green and blue in 65536ths, summing to 65536 (within a rounding): a
// matrix's, or those given as zafmake's --weights gives them (green, red, blue, any scale;
// all 0: Rec. 601).
struct RgbWeights {
  int32_t red, green, blue;
};
RgbWeights weights_of(LumaMatrix matrix);
RgbWeights weights_of(const LumaWeights& given);

// The full-range luma of each pixel of rgb, into out (rgb's width x height, out_stride
// bytes a row).
void luma_of_rgb(const RgbPlane& rgb, LumaMatrix matrix, uint8_t* out, std::ptrdiff_t out_stride);
void luma_of_rgb(const RgbPlanes& rgb, LumaMatrix matrix, uint8_t* out, std::ptrdiff_t out_stride);
void luma_of_rgb(const RgbPlane& rgb, const RgbWeights& weights, uint8_t* out, std::ptrdiff_t out_stride);
void luma_of_rgb(const RgbPlanes& rgb, const RgbWeights& weights, uint8_t* out, std::ptrdiff_t out_stride);

class LumaScaler {
 public:
  // The frame from luma, a plane of the size geometry was made for (false, and frame
  // untouched, when it is not that size).
  bool scale(const LumaPlane& luma, const SourceGeometry& geometry,
             std::span<uint8_t, kFramePixels> frame);
  // The same from RGB pixels, their luma weighed by matrix.
  bool scale_rgb(const RgbPlane& rgb, LumaMatrix matrix, const SourceGeometry& geometry,
                 std::span<uint8_t, kFramePixels> frame);
  bool scale_rgb(const RgbPlanes& rgb, LumaMatrix matrix, const SourceGeometry& geometry,
                 std::span<uint8_t, kFramePixels> frame);
  bool scale_rgb(const RgbPlane& rgb, const RgbWeights& weights, const SourceGeometry& geometry,
                 std::span<uint8_t, kFramePixels> frame);
  bool scale_rgb(const RgbPlanes& rgb, const RgbWeights& weights, const SourceGeometry& geometry,
                 std::span<uint8_t, kFramePixels> frame);

  // One direction's filter: for each frame pixel along it, the first source pixel it takes
  // and the weights of the pixels from there on, in 1 / kOne.
  static constexpr int kOneBits = 14, kOne = 1 << kOneBits;
  struct Taps {
    std::vector<int> first, count;
    std::vector<int> start;  // where each pixel's weights begin in weights
    std::vector<int32_t> weights;
    int n = 0, scaled = 0, offset = 0, from = 0, to = 0;  // what they were made for
  };

 private:
  std::vector<uint8_t> turned_, rgb_luma_;
  // The luma of the stored part shown (s, of geometry's source), then that scaled.
  bool scale_part_luma(const SourceGeometry& geometry, std::span<uint8_t, kFramePixels> frame);

  std::vector<int32_t> rows_;  // the frame's rows filtered down, before the filter across
  Taps across_, down_;
};

// The same frame as LumaScaler::scale gives, worked out plainly: every frame pixel summed
// in floating point from the stored pixels it covers, through the turn. For the tests.
bool scale_luma_reference(const LumaPlane& luma, const SourceGeometry& geometry,
                          std::span<uint8_t, kFramePixels> frame);

}  // namespace zaf::capture
