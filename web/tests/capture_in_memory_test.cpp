// Captures made in memory from pictures and sound, as the page makes them from a video: the
// four greys the pictures land on, and a whole capture that the checks and the chain take.
#include "web/capture_in_memory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "web/clip_maker.h"
#include "web/loaded_clip.h"

namespace {

using Luma = std::array<uint8_t, zaf::capture::kFramePixels>;

// A frame of luma, a gradient from value on.
Luma gradient(int value) {
  Luma luma{};
  for (size_t i = 0; i < luma.size(); ++i) luma[i] = uint8_t((value + int(i % zaf::kFrameWidth) * 2) & 0xFF);
  return luma;
}

// Every frame's palette holds the plain greys that stand for the four greys, plainly
// rounded or dithered: what kom2zaf makes into the clip's greys.
TEST(CaptureInMemory, PicturesInTheFourGreys) {
  for (const bool dither : {false, true}) {
    SCOPED_TRACE(dither ? "dithered" : "rounded");
    zafweb::CaptureInMemory capture;
    std::string error;
    ASSERT_TRUE(capture.begin(15600, false, 0, 0.5, dither, error)) << error;
    for (int f = 0; f < capture.plan().frame_count; ++f)
      ASSERT_EQ(capture.add_luma(gradient(20 * f), zaf::capture::kWholeFrame), zaf::capture::Status::ok);
    std::vector<uint8_t> kom;
    ASSERT_TRUE(capture.finish(kom, error)) << error;
    zafweb::LoadedClip loaded;
    zafweb::load_clip(kom, loaded);
    ASSERT_TRUE(loaded.playable()) << loaded.problem;
    for (int f = 0; f < loaded.header.frame_count; ++f) {
      zafclip::FramePicture picture;
      zafweb::picture_at(loaded, f, picture);
      for (size_t i = 0; i < picture.size(); ++i)
        ASSERT_TRUE(picture[i] == 0 || picture[i] == 6 * 17 || picture[i] == 9 * 17 ||
                    picture[i] == 15 * 17)
            << "frame " << f << ", byte " << i << ": " << int(picture[i]);
    }
  }
}

// Kept at the clip's rate, or at 15600 Hz for adpthin to thin to the clip's 10400 Hz.
TEST(CaptureInMemory, AWholeCaptureTheChainMakesIntoAClip) {
  for (const bool thin : {false, true}) {
    SCOPED_TRACE(thin ? "thinned" : "kept");
    zafweb::CaptureInMemory capture;
    std::string error;
    ASSERT_TRUE(capture.begin(10400, thin, 0, 1.5, false, error)) << error;
    EXPECT_EQ(capture.plan().sample_rate, thin ? 15600 : 10400);
    EXPECT_EQ(capture.sound_rate(), 10400);  // the sound is given at the clip's rate
    const int frames = capture.plan().frame_count;
    EXPECT_EQ(frames, int(std::lround(1.5 / capture.plan().frame_seconds)));
    // Each picture but the first shown by two frames.
    ASSERT_EQ(capture.add_luma(gradient(0), zaf::capture::kWholeFrame), zaf::capture::Status::ok);
    for (int f = 1; f < frames; f += 2)
      ASSERT_EQ(capture.add_luma(gradient(f * 8), zaf::capture::kWholeFrame, std::min(2, frames - f)),
                zaf::capture::Status::ok);
    std::vector<int16_t> tone(size_t(capture.sound_rate()));
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(8000 * std::sin(double(i) / 5));
    ASSERT_EQ(capture.add_sound(tone), zaf::capture::Status::ok);  // shorter: silence follows
    std::vector<uint8_t> kom;
    ASSERT_TRUE(capture.finish(kom, error)) << error;

    zafweb::LoadedClip loaded;
    zafweb::load_clip(kom, loaded);
    ASSERT_TRUE(loaded.playable()) << loaded.problem;
    EXPECT_EQ(loaded.header.frame_count, frames);
    EXPECT_EQ(loaded.header.sample_rate, capture.plan().sample_rate);

    zaf::chain::Options options;
    options.thin = thin;
    std::vector<uint8_t> clip;
    ASSERT_TRUE(zafweb::make_clip(kom, options, {}, clip, error)) << error;
    zafweb::load_clip(clip, loaded);
    ASSERT_TRUE(loaded.playable()) << loaded.problem;
    EXPECT_EQ(loaded.header.kind, zafclip::ClipKind::zaf5);
    EXPECT_EQ(loaded.header.frame_count, frames);
    EXPECT_EQ(loaded.header.sample_rate, 10400);
  }
}

TEST(CaptureInMemory, RefusesARateNoClipHas) {
  zafweb::CaptureInMemory capture;
  std::string error;
  EXPECT_FALSE(capture.begin(44100, false, 0, 1, false, error));
  EXPECT_EQ(error, "44100 Hz is not a clip's sound rate");
}

}  // namespace
