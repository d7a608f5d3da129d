// A frame as the exports and the window show it: 96 x 92 RGB pixels, made from a grey frame
// (levels 0..3 as kGreyValues) or from a capture's frame (each colour number through the
// frame's own palette, 4-bit intensities n as n x 17).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "clip/clip_reader.h"
#include "clip/grey_image.h"

namespace zafclip {

constexpr int kPictureBytes = zaf::kFrameWidth * zaf::kFrameHeight * 3;
using FramePicture = std::array<uint8_t, kPictureBytes>;  // rows top to bottom, R G B

void picture_of_grey(std::span<const uint8_t, zaf::kGreyFrameBytes> frame, FramePicture& picture);
void picture_of_kom(std::span<const uint8_t, zaf::kKomFrameBytes> frame, FramePicture& picture);

// The picture of the frame the reader read last.
void picture_of(const ClipReader& reader, FramePicture& picture);

// Images of a clip's frames: colour for a capture, grey for the ZAF clips.
int image_channels(ClipKind kind);

// Draws picture into image with its top left corner at (left, top), each pixel scale
// pixels high and frame_width(scale, aspect) / 96 wide (nearest pixel). The frame must fit.
// A grey image takes the red value, which is the grey for a grey frame.
void draw_picture(const FramePicture& picture, int scale, Aspect aspect, GreyImage& image,
                  int left, int top);

}  // namespace zafclip
