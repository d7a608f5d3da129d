/*
 * Computes test pictures and a sine tone from nothing but the settings and an index, then writes
 * them as a media file. The writing loop calls the same drawing and tone functions that a test can
 * call for its expected values. The frame and sample counts bound that loop, and the frame count
 * also sets how fast the disc moves. A file that fails partway is removed.
 */
#include "media/tests/synthetic_media.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "media/media_writer.h"

namespace synthetic {

namespace {

constexpr int kChunk = 1024;  // sound samples handed over at a time
// Grey steps that the capture converter's default levels turn into greys 0, 1, 2 and 3
// (4-bit intensities 0, 7, 9 and 15).
constexpr uint8_t kGreySteps[] = {0, 119, 153, 255};

void put(std::span<uint8_t> rgba, int width, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  uint8_t* p = &rgba[size_t(y * width + x) * 4];
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = 0xFF;
}

}  // namespace

int64_t frame_count(const MediaSettings& s) {
  return s.video ? int64_t(std::lround(s.seconds * av_q2d(s.frame_rate))) : 0;
}

int64_t sample_count(const MediaSettings& s) {
  const double seconds = s.sound_seconds > 0 ? s.sound_seconds : s.seconds;
  return int64_t(std::lround(seconds * s.sample_rate));
}

void draw_picture(const MediaSettings& s, int64_t n, std::span<uint8_t> rgba) {
  const int w = s.width, h = s.height;
  // The last frame gets travel 1, so the disc's centre runs from 15% to 85% of the width: x 24 to
  // 136 at width 160. With a single frame the division would be by zero, so travel stays 0.
  const double travel = frame_count(s) > 1 ? double(n) / double(frame_count(s) - 1) : 0;
  const double cx = w * (0.15 + 0.7 * travel), cy = h * 0.5, radius = h * 0.12;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (y < h / 4) {
        // At width 160 a cell is 20 pixels wide; frame 5 lights bits 2 and 0, x 100..119 and
        // 140..159.
        const int bit = kNumberCells - 1 - x * kNumberCells / w;
        const uint8_t v = (n >> bit) & 1 ? 0xFF : 0x00;
        put(rgba, w, x, y, v, v, v);
      } else if (y >= 3 * h / 4) {
        const uint8_t v = kGreySteps[size_t(x * 4 / w)];
        put(rgba, w, x, y, v, v, v);
      } else if (std::hypot(x - cx, y - cy) <= radius) {
        put(rgba, w, x, y, 0xF0, 0xE0, 0x40);
      } else {
        put(rgba, w, x, y, uint8_t(40 + 160 * x / w), uint8_t(60 + 100 * y / h), 0x90);
      }
    }
  }
}

int16_t tone_sample(const MediaSettings& s, int64_t i) {
  const double t = double(i) / s.sample_rate;
  return int16_t(std::lround(32767 * s.tone_level * std::sin(2 * std::numbers::pi * s.tone_hz * t)));
}

bool write_media(const std::string& path, const MediaSettings& s, std::string& error) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    error = path + ": cannot create";
    return false;
  }
  media::WriterSettings ws;
  ws.picture_width = s.width;
  ws.picture_height = s.height;
  ws.picture_format = AV_PIX_FMT_RGBA;
  ws.frame_rate = s.video ? s.frame_rate : AVRational{0, 1};
  ws.sample_rate = s.sample_rate;
  ws.video_encoder = s.video_encoder;
  ws.b_frames = s.b_frames;
  bool ok;
  {
    // Scoped so that the writer is destroyed before its stream is closed below.
    media::MediaWriter writer;
    ok = writer.open(out, path, ws, error);
    // Pictures and sound interleaved, each picture after the sound up to its time.
    std::vector<uint8_t> picture(size_t(s.width) * size_t(s.height) * 4);
    std::vector<int16_t> sound(kChunk);
    const int64_t frames = writer.has_picture() ? frame_count(s) : 0;
    const int64_t samples = writer.has_sound() ? sample_count(s) : 0;
    int64_t f = 0, i = 0;
    while (ok && (f < frames || i < samples)) {
      // At 25 frames a second and 44100 Hz, frame 1 is due at 0.04 s; 1024 samples reach 0.023 s
      // and 2048 reach 0.046 s, so two chunks go before it. Once one stream runs out, the other is
      // written alone.
      const bool picture_next =
          f < frames && (i >= samples || double(f) / av_q2d(s.frame_rate) <= double(i) / s.sample_rate);
      if (picture_next) {
        draw_picture(s, f++, picture);
        ok = writer.write_picture(picture, error);
      } else {
        size_t n = 0;
        for (; n < sound.size() && i < samples; ++n) sound[n] = tone_sample(s, i++);
        ok = writer.write_sound(std::span(sound).first(n), error);
      }
    }
    if (ok) ok = writer.finish(error);
  }
  // Buffered bytes may fail to reach the disk only at the close; an earlier error keeps its own
  // text.
  if (std::fclose(out) != 0 && ok) {
    error = "write error";
    ok = false;
  }
  if (!ok) {
    error = path + ": " + error;
    std::remove(path.c_str());
  }
  return ok;
}

}  // namespace synthetic
