// Captures made in memory from pictures and sound, as the page makes them from a video: the
// plain greys each pixel lands on, and a whole capture that the checks and the chain take.
#include "web/capture_in_memory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "web/clip_maker.h"
#include "web/loaded_clip.h"

namespace {

using Rgba = std::array<uint8_t, zaf::capture::kFrameRgbaBytes>;

Rgba filled(uint8_t r, uint8_t g, uint8_t b) {
  Rgba rgba{};
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = r, rgba[i + 1] = g, rgba[i + 2] = b, rgba[i + 3] = 255;
  return rgba;
}

TEST(PlainGreyCoder, EachPixelOnTheNearestGrey) {
  struct Case {
    uint8_t r, g, b;
    int grey;
  };
  const Case cases[] = {{0, 0, 0, 0},       {255, 255, 255, 15}, {8, 8, 8, 0},   {9, 9, 9, 1},
                        {136, 136, 136, 8}, {255, 0, 0, 5},      {0, 0, 255, 5}, {128, 255, 0, 8}};
  zaf::capture::PalettePicture picture{};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
    ASSERT_TRUE(zafweb::plain_grey_coder()(filled(c.r, c.g, c.b), picture));
    // The first pixel shows the grey; the last one ends on the colour kept for it.
    const uint8_t n = picture.pixels[0];
    EXPECT_EQ(picture.palette.red[n], c.grey);
    EXPECT_EQ(picture.palette.green[n], c.grey);
    EXPECT_EQ(picture.palette.blue[n], c.grey);
    EXPECT_EQ(picture.pixels.back(), zaf::capture::kLastPixelColour);
  }
}

TEST(CaptureInMemory, AWholeCaptureTheChainMakesIntoAClip) {
  zafweb::CaptureInMemory capture;
  std::string error;
  ASSERT_TRUE(capture.begin(10400, 1.5, error)) << error;
  const int frames = capture.plan().frame_count;
  EXPECT_EQ(frames, int(std::lround(1.5 / capture.plan().frame_seconds)));
  for (int f = 0; f < frames; ++f)
    ASSERT_EQ(capture.add_picture(filled(uint8_t(f * 8), 0, 0)), zaf::capture::Status::ok);
  std::vector<int16_t> tone(10400);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(8000 * std::sin(double(i) / 5));
  ASSERT_EQ(capture.add_sound(tone), zaf::capture::Status::ok);  // shorter: silence follows
  std::vector<uint8_t> kom;
  ASSERT_TRUE(capture.finish(kom, error)) << error;

  zafweb::LoadedClip loaded;
  zafweb::load_clip(kom, loaded);
  ASSERT_TRUE(loaded.playable()) << loaded.problem;
  EXPECT_EQ(loaded.header.frame_count, frames);
  EXPECT_EQ(loaded.header.sample_rate, 10400);

  std::vector<uint8_t> clip;
  ASSERT_TRUE(zafweb::make_clip(kom, {}, {}, clip, error)) << error;
  zafweb::load_clip(clip, loaded);
  ASSERT_TRUE(loaded.playable()) << loaded.problem;
  EXPECT_EQ(loaded.header.kind, zafplay::ClipKind::zaf5);
  EXPECT_EQ(loaded.header.frame_count, frames);
}

TEST(CaptureInMemory, RefusesARateNoCaptureHas) {
  zafweb::CaptureInMemory capture;
  std::string error;
  EXPECT_FALSE(capture.begin(44100, 1, error));
  EXPECT_EQ(error, "44100 Hz is not a capture's sound rate");
}

}  // namespace
