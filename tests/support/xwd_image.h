// Reads the window dumps xwd writes (ZPixmap, 24 or 32 bits per pixel) into RGB pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zaftest {

struct XwdImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, rows from the top
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Fills image from a dump; returns "" or what is wrong with the file.
std::string read_xwd(std::span<const uint8_t> file, XwdImage& image);

}  // namespace zaftest
