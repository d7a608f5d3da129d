// Clips exported as video files and read back with the media libraries: frame count, size,
// length, sound, and the greys of the picture.
#include "media/video_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "media/media_reader.h"
#include "media/picture_scaler.h"
#include "tests/support/files.h"

namespace {

constexpr int kW = zaf::kFrameWidth, kH = zaf::kFrameHeight;
constexpr int kFrames = 30, kFps = 15, kRate = 15600;
constexpr int kFrameSamples = kRate / kFps;  // 1040 samples of sound a frame
constexpr uint8_t kGreys[] = {0, 85, 170, 255};

// Frame f: four grey bands, and a white square that moves right.
uint8_t grey_at(int f, int x, int y) {
  // At the last frame, 29, the square covers x 58..81, so it stays whole within the 96 columns
  // throughout.
  if (y >= 30 && y < 60 && x >= 2 * f && x < 2 * f + 24) return 255;
  return kGreys[x * 4 / kW];
}

struct Exported {
  int pictures = 0;
  int width = 0, height = 0;
  double duration = 0;
  bool has_audio = false;
  long samples = 0;
  double sound_rms = 0;
  int wrong_greys = 0;  // flat-area pixels of frame 0 more than 24 away from their grey
};

// Decodes the whole file once, adding up pictures and sound as they arrive; only the first picture
// is compared pixel by pixel. The checks in here are EXPECTs, so after a failure the partly filled
// result still goes back to the caller.
Exported read_back(const std::string& path) {
  Exported e;
  media::MediaReader reader;
  media::PictureScaler scaler;
  std::string error;
  EXPECT_TRUE(reader.open(path, error)) << error;
  e.width = reader.info().width;
  e.height = reader.info().height;
  e.duration = reader.info().duration;
  e.has_audio = reader.info().has_audio;
  std::array<uint8_t, zaf::capture::kFrameRgbaBytes> rgba{};
  double power = 0;
  EXPECT_TRUE(reader.decode(
      0, e.has_audio ? kRate : 0,
      [&](const AVFrame& picture, double) {
        if (e.pictures++ == 0) {
          // Scaled back onto the 5:4 pixels, the picture is the frame again.
          EXPECT_TRUE(scaler.scale(picture, 1, zaf::capture::FitMode::fit, rgba, error)) << error;
          for (int y = 2; y < kH - 2; ++y)
            for (int x = 0; x < kW; ++x) {
              // Bands are 24 pixels wide: columns 0, 1, 22 and 23 of each are left out, and so are
              // rows 28..62 around the square, because scaling and lossy coding blur edges.
              if (x % (kW / 4) < 2 || x % (kW / 4) > kW / 4 - 3 || (y > 27 && y < 63)) continue;
              // Neighbouring greys are 85 apart, so a tolerance of 24 cannot take one band for the
              // next. Red alone is read, since a grey has three equal channels.
              e.wrong_greys += std::abs(int(rgba[size_t(y * kW + x) * 4]) - grey_at(0, x, y)) > 24;
            }
        }
        return true;
      },
      [&](std::span<const int16_t> s, double) {
        for (int16_t v : s) power += double(v) * v;
        e.samples += long(s.size());
        return true;
      },
      error))
      << error;
  if (e.samples > 0) e.sound_rms = std::sqrt(power / double(e.samples));
  return e;
}

// What an export handed back: its notes, and the progress it gave, done and total each.
struct Told {
  std::vector<std::string> notes;
  std::vector<std::pair<int, int>> progress;
};

bool export_clip(const std::string& path, bool with_sound, std::string& error, Told* told = nullptr) {
  media::VideoExportSettings s;
  s.frame_rate = {kFps, 1};
  s.sample_rate = with_sound ? kRate : 0;
  s.scale = 2;
  int f = 0;
  std::vector<uint8_t> sound(kFrameSamples);
  const auto next = [&](std::span<uint8_t, media::kGreyImageBytes> grey, std::span<const uint8_t>& block,
                        std::string&) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) grey[size_t(y * kW + x)] = grey_at(f, x, y);
    // A square wave of 8-bit samples 64 and 192, 30 samples a half period (260 Hz).
    for (int i = 0; i < kFrameSamples; ++i) {
      const long n = long(f) * kFrameSamples + i;
      sound[size_t(i)] = uint8_t((n / 30) % 2 ? 192 : 64);
    }
    if (with_sound) block = sound;
    ++f;
    return true;
  };
  media::VideoExportResult result;
  std::vector<std::pair<int, int>> progress;
  const bool ok = media::export_video(
      path, s, kFrames, next, [&](int done, int total) { progress.emplace_back(done, total); }, result, error);
  if (told != nullptr) *told = {result.notes, progress};
  return ok;
}

TEST(VideoExport, EachFormatReadsBack) {
  zaftest::TempDir dir;
  struct Case {
    const char* name;
    bool sound;  // carried by the format
  };
  for (const Case& c : {Case{"clip.mp4", true}, Case{"clip.webm", true}, Case{"clip.mkv", true},
                        Case{"clip.gif", false}}) {
    std::string error;
    Told told;
    ASSERT_TRUE(export_clip(dir.file(c.name), true, error, &told)) << c.name << ": " << error;
    // The notes come back to the caller, none printed; the progress runs from 0 to the end.
    const std::string no_sound = dir.file(c.name) + " holds no sound; the picture is written alone";
    EXPECT_EQ(std::count(told.notes.begin(), told.notes.end(), no_sound), c.sound ? 0 : 1) << c.name;
    ASSERT_EQ(told.progress.size(), size_t(kFrames + 1)) << c.name;
    for (int f = 0; f <= kFrames; ++f) EXPECT_EQ(told.progress[size_t(f)], std::pair(f, kFrames)) << c.name;
    const Exported e = read_back(dir.file(c.name));
    EXPECT_EQ(e.pictures, kFrames) << c.name;
    EXPECT_EQ(e.width, media::video_width(2)) << c.name;
    EXPECT_EQ(e.height, media::video_height(2)) << c.name;
    EXPECT_EQ(e.width, 240);
    EXPECT_EQ(e.height, 184);
    EXPECT_NEAR(e.duration, double(kFrames) / kFps, 0.1) << c.name;
    EXPECT_EQ(e.has_audio, c.sound) << c.name;
    if (c.sound) {
      EXPECT_NEAR(double(e.samples), double(kFrames) / kFps * kRate, 0.05 * kFrames / kFps * kRate) << c.name;
      EXPECT_NEAR(e.sound_rms, 4 * 16 * 256, 3000) << c.name;  // +-64 of 8-bit sound
    }
    EXPECT_EQ(e.wrong_greys, 0) << c.name;
  }
}

TEST(VideoExport, WithoutSoundAndMistakes) {
  zaftest::TempDir dir;
  std::string error;
  ASSERT_TRUE(export_clip(dir.file("quiet.mp4"), false, error)) << error;
  EXPECT_FALSE(read_back(dir.file("quiet.mp4")).has_audio);

  EXPECT_FALSE(export_clip(dir.file("clip.avi2"), true, error));
  EXPECT_EQ(error, "cannot tell the format from the name; use .mp4, .mkv, .webm, .gif or .wav");
  EXPECT_FALSE(std::filesystem::exists(dir.file("clip.avi2")));
  EXPECT_FALSE(export_clip(dir.file("no/such/folder/clip.mp4"), true, error));
  // rfind from position 0 can match only at the start, so the text after the prefix may vary.
  EXPECT_EQ(error.rfind("cannot create: ", 0), 0u) << error;
  // Nothing but the one good export was left in the folder.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
}

}  // namespace
