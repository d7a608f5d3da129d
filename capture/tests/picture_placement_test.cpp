// Placing pictures on the 5:4-pixel frame.
#include "capture/picture_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(PlacePicture, KeepsShapesOnTheScreensPixels) {
  struct Case {
    int width, height;
    double pixel_aspect;
    zaf::capture::FitMode mode;
    zaf::capture::Placement want;
  };
  using zaf::capture::FitMode;
  const Case cases[] = {
      {640, 480, 1, FitMode::fit, {96, 90, 0, 1}},      // 4:3, nearly the frame's 120:92
      {1920, 1080, 1, FitMode::fit, {96, 68, 0, 12}},   // 16:9: bars above and below
      {1920, 1080, 1, FitMode::fill, {131, 92, -17, 0}},  // 16:9 cropped at the sides
      {480, 640, 1, FitMode::fit, {55, 92, 20, 0}},     // upright: bars at the sides
      {480, 640, 1, FitMode::fill, {96, 160, 0, -34}},
      {720, 576, 16.0 / 15, FitMode::fit, {96, 90, 0, 1}},  // a 4:3 picture of wide pixels
      {120, 92, 1, FitMode::fit, {96, 92, 0, 0}},       // the screen's own shape
  };
  for (const Case& c : cases) {
    const zaf::capture::Placement p = zaf::capture::place_picture(c.width, c.height, c.pixel_aspect, c.mode);
    EXPECT_EQ(p.width, c.want.width) << c.width << "x" << c.height;
    EXPECT_EQ(p.height, c.want.height) << c.width << "x" << c.height;
    EXPECT_EQ(p.left, c.want.left) << c.width << "x" << c.height;
    EXPECT_EQ(p.top, c.want.top) << c.width << "x" << c.height;
  }
}

}  // namespace
