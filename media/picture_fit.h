// Fitting a source picture onto the 96 x 92 frame of the screen the clips are made for,
// where each pixel shows 5:4 wide (so a whole frame shows about 4:3), keeping the source's
// shapes: fit shows all of it with black bars, fill covers the frame and crops the rest.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "av_handles.h"
#include "formats/kom.h"

namespace media {

constexpr int kScreenPixelWidth = 5, kScreenPixelHeight = 4;  // a frame pixel's shape
constexpr int kRgbaBytes = 4;
constexpr int kFrameRgbaBytes = zaf::kFrameWidth * zaf::kFrameHeight * kRgbaBytes;
constexpr int kFrameLumaBytes = zaf::kFrameWidth * zaf::kFrameHeight;  // one byte a pixel

enum class FitMode { fit, fill };

// Where the scaled source lands: its whole size in frame pixels, and the frame position of
// its top left corner (negative where fill crops it).
struct Placement {
  int width = 0, height = 0;
  int left = 0, top = 0;
};

// source_pixel_aspect is a source pixel's width over its height on its own screen.
Placement place_picture(int source_width, int source_height, double source_pixel_aspect, FitMode mode);

// Scales decoded pictures of any size and pixel format into the frame as RGBA or as luma,
// full range.
class PictureScaler {
 public:
  // Writes picture, placed as mode says, into frame (96 x 92 RGBA, black around it).
  bool scale(const AVFrame& picture, double pixel_aspect, FitMode mode,
             std::span<uint8_t, kFrameRgbaBytes> frame, std::string& error);

  // The same placement as luma, one byte a pixel, black around it: the luma as the file
  // stores it (its own colour matrix; Rec. 601 for pictures held as RGB or stating none),
  // limited range brought to full range.
  bool scale_luma(const AVFrame& picture, double pixel_aspect, FitMode mode,
                  std::span<uint8_t, kFrameLumaBytes> frame, std::string& error);

 private:
  bool scale_to(const AVFrame& picture, double pixel_aspect, FitMode mode, AVPixelFormat format,
                int pixel_bytes, std::span<uint8_t> frame, std::string& error);

  Scaler scaler_;
  std::vector<uint8_t> scaled_;  // the whole scaled source, before it is cut to the frame
};

}  // namespace media
