// Reading PNG and WAV files back with the standard libraries, to check what zafplay wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zafplay_test {

struct PngImage {
  bool ok = false;
  int width = 0, height = 0;
  int bit_depth = 0, colour_type = -1;
  int channels = 1;             // 1: 8-bit grey, 3: 8-bit RGB
  std::vector<uint8_t> pixels;  // rows top to bottom, channels bytes a pixel
  uint8_t at(int x, int y, int channel = 0) const {
    return pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels) + size_t(channel)];
  }
};
PngImage read_png(const std::string& path);

struct WavSound {
  bool ok = false;
  int sample_rate = 0, channels = 0;
  int format = 0;                // libsndfile's format word
  std::vector<uint8_t> samples;  // the 8-bit unsigned samples as stored
};
WavSound read_wav(const std::string& path);

}  // namespace zafplay_test
