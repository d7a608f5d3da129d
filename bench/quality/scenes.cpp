/*
 * Paints named synthetic scenes pixel by pixel and encodes them as video. write_scene finds the
 * painter in a table, calls it for each pixel of 100 frames, adds grain and hands each picture to
 * the media writer. Painters depend only on position and frame number, and the grain starts from a
 * fixed seed, so a scene's pixels come out the same on every run.
 */
#include "bench/quality/scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

#include "media/media_writer.h"

namespace quality {

namespace {

constexpr int kWidth = 320, kHeight = 240, kFps = 25, kSeconds = 4;
constexpr int kGrain = 2;  // luma moves by up to this either way, frame to frame

struct Rgb {
  double r, g, b;
};

using Painter = Rgb (*)(int x, int y, int frame);

Rgb grey(double v) { return {v, v, v}; }

Rgb gradients(int x, int y, int) {
  // Dividing by kWidth - 1 lets the ramp reach 255 in the last column, x = 319.
  if (y < kHeight / 3) return grey(255.0 * x / (kWidth - 1));
  if (y < 2 * kHeight / 3) {
    const double d = std::hypot(x - kWidth / 2.0, y - kHeight / 2.0) / (kWidth / 2.0);
    return grey(255 * std::clamp(1 - d, 0.0, 1.0));
  }
  const double t = double(x) / kWidth;
  return {128 + 120 * std::sin(2 * std::numbers::pi * t), 128 + 100 * std::cos(3 * t), 90 + 80 * t};
}

// A fixed pseudo-random value 0..1 for a point, the same every frame.
double hash01(uint32_t v) {
  v ^= v >> 16, v *= 0x7feb352du, v ^= v >> 15, v *= 0x846ca68bu, v ^= v >> 16;
  return (v & 0xFFFFFF) / double(0xFFFFFF);
}

Rgb textures(int x, int y, int) {
  const int band = x * 4 / kWidth;
  if (y < kHeight / 2) {
    const double period[] = {32, 12, 5, 2};  // source pixels; the last is finer than the frame
    // Adding y / 2 slants the stripes: each row down shifts them by half a pixel.
    return grey(128 + 100 * std::sin(2 * std::numbers::pi * (x + y / 2.0) / period[band]));
  }
  const int cell = 1 << band;  // dots of 1, 2, 4 and 8 source pixels
  // Integer division gives all points of a cell one hash input, and within this frame size the two
  // multipliers give no two cells the same input.
  return grey(40 + 180 * hash01(uint32_t((x / cell) * 7919 + (y / cell) * 104729)));
}

Rgb motion(int x, int y, int frame) {
  if (y < kHeight / 2) {  // the background pans by two pixels a frame
    const int u = x + 2 * frame;
    return grey(60 + 140 * hash01(uint32_t((u / 6) * 7919 + (y / 6) * 104729)) * (0.6 + 0.4 * std::sin(u / 9.0)));
  }
  // The centre runs from x = 32 in frame 0 to x = 288 in frame 99. With a radius of 36 around row
  // 180 the disc stays in the lower half.
  const double cx = kWidth * (0.1 + 0.8 * frame / (kFps * kSeconds - 1.0)), cy = kHeight * 0.75;
  if (std::hypot(x - cx, y - cy) < kHeight * 0.15) return {240, 224, 64};
  return {40 + 160.0 * x / kWidth, 60 + 100.0 * y / kHeight, 144};
}

Rgb fade(int x, int y, int frame) {
  const double level = double(frame) / (kFps * kSeconds - 1);
  const double base = 0.5 + 0.5 * std::sin(x / 40.0) * std::cos(y / 30.0);
  return grey(255 * level * (0.3 + 0.7 * base));
}

struct Scene {
  std::string_view name;
  Painter paint;
};
constexpr Scene kScenes[] = {
    {"gradients", gradients}, {"textures", textures}, {"motion", motion}, {"fade", fade}};

uint8_t with_grain(double v, uint32_t& seed) {
  // The grain comes from the top byte, as the low bits of such a generator repeat after short
  // periods. A top byte of 8 gives 8 % 5 - 2 = +1; the clamp then keeps 255 + 1 from wrapping to
  // 0.
  seed = seed * 1664525u + 1013904223u;
  return uint8_t(std::clamp(std::lround(v) + int(seed >> 24) % (2 * kGrain + 1) - kGrain, 0L, 255L));
}

}  // namespace

std::vector<std::string_view> scene_names() {
  std::vector<std::string_view> names;
  for (const Scene& s : kScenes) names.push_back(s.name);
  return names;
}

bool write_scene(std::string_view name, const std::string& path, std::string& error) {
  const auto scene = std::find_if(std::begin(kScenes), std::end(kScenes),
                                  [&](const Scene& s) { return s.name == name; });
  if (scene == std::end(kScenes)) {
    error = "no scene called " + std::string(name);
    return false;
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    error = "cannot create " + path;
    return false;
  }
  media::WriterSettings ws;
  ws.picture_width = kWidth;
  ws.picture_height = kHeight;
  ws.frame_rate = {kFps, 1};
  bool ok;
  {
    // The inner block destroys the writer before fclose, so the file is still open for as long as
    // the writer exists.
    media::MediaWriter writer;
    ok = writer.open(out, path, ws, error);
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    uint32_t seed = 1;
    for (int f = 0; ok && f < kFps * kSeconds; ++f) {
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const Rgb c = scene->paint(x, y, f);
          uint8_t* p = &rgba[size_t(y * kWidth + x) * 4];
          p[0] = with_grain(c.r, seed), p[1] = with_grain(c.g, seed), p[2] = with_grain(c.b, seed);
          p[3] = 0xFF;
        }
      ok = writer.write_picture(rgba, error);
    }
    if (ok) ok = writer.finish(error);
  }
  // fclose runs in either case, but its failure is reported only when nothing failed earlier, so
  // the first reason survives.
  if (std::fclose(out) != 0 && ok) {
    error = "write error";
    ok = false;
  }
  // Removed after closing, so that a failed run leaves no half-written scene behind.
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace quality
