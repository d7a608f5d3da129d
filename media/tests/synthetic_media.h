// Short synthetic media files for tests, made with the media libraries: a picture with the
// frame number written in a row of eight bit cells, a disc that moves across, four grey
// steps and a colour gradient; and a steady sine tone. The same settings give the same
// pictures and samples, so a test can compare what a tool made against them.
//
//   +--------------------------------+  rows 0 .. H/4: frame number, 8 cells, bit 7 first,
//   | b7 | b6 | b5 | b4 | b3 | b2 | b1 | b0 |         white for 1, black for 0
//   |   gradient   (disc moving ->)  |  rows H/4 .. 3H/4
//   | grey 0 | grey 1 | grey 2 | grey 3 |  rows 3H/4 .. H: 0, 119, 153, 255
#pragma once

#include <cstdint>
#include <span>
#include <string>

extern "C" {
#include <libavutil/rational.h>
}

namespace synthetic {

struct MediaSettings {
  int width = 160, height = 120;   // square pixels
  AVRational frame_rate = {25, 1};
  double seconds = 1.0;
  bool video = true;
  int sample_rate = 44100;         // 0: no sound
  double sound_seconds = 0;        // how long the sound lasts; 0: as long as the picture
  double tone_hz = 440;
  double tone_level = 0.5;         // peak, as a share of full scale
};

constexpr int kNumberCells = 8;    // frame numbers 0..255 can be told apart

// Frames and samples in a file of these settings.
int64_t frame_count(const MediaSettings& settings);
int64_t sample_count(const MediaSettings& settings);

// Frame n as RGBA rows (width x height x 4 bytes).
void draw_picture(const MediaSettings& settings, int64_t n, std::span<uint8_t> rgba);

// Sound sample i, signed 16-bit.
int16_t tone_sample(const MediaSettings& settings, int64_t i);

// Writes the file; its extension picks the container and the encoders (.mp4, .mkv, .webm,
// .avi, .ogg, .gif, .wav). False with a reason in error.
bool write_media(const std::string& path, const MediaSettings& settings, std::string& error);

}  // namespace synthetic
