/*
 * Decodes an X window dump into one number per pixel, with red in bits 16 to 23, green in 8 to 15
 * and blue in 0 to 7. read_xwd checks the header, finds where the pixels start, joins each pixel's
 * bytes in the dump's order and passes the result through component once per mask. An empty string
 * means success; after some errors width and height are already overwritten.
 */
#include "tests/support/xwd_image.h"

namespace zaftest {
namespace {

// The header's 32-bit fields, high byte first, by index.
enum Field {
  kHeaderSize = 0,
  kFileVersion = 1,
  kPixmapFormat = 2,
  kWidth = 4,
  kHeight = 5,
  kByteOrder = 7,
  kBitsPerPixel = 11,
  kBytesPerLine = 12,
  kRedMask = 14,
  kGreenMask = 15,
  kBlueMask = 16,
  kColourCount = 19,
  kFieldCount = 25,
};
constexpr uint32_t kVersion = 7;
constexpr uint32_t kZPixmap = 2;
constexpr size_t kColourEntryBytes = 12;

uint32_t field(std::span<const uint8_t> f, int index) {
  // Index 4 reads bytes 16 to 19; the caller has to check the length first.
  size_t i = size_t(index) * 4;
  return uint32_t(f[i]) << 24 | uint32_t(f[i + 1]) << 16 | uint32_t(f[i + 2]) << 8 | f[i + 3];
}

// The pixel's bits under mask, widened to 8 bits.
uint32_t component(uint32_t pixel, uint32_t mask) {
  // A zero mask would make __builtin_ctz undefined and the division below one by zero.
  if (mask == 0) return 0;
  int shift = __builtin_ctz(mask);
  // For mask 0xF800 the shift is 11 and the maximum 31, so a value of 16 becomes 16 * 255 / 31 =
  // 131.
  return ((pixel & mask) >> shift) * 255 / (mask >> shift);
}

}  // namespace

std::string read_xwd(std::span<const uint8_t> f, XwdImage& image) {
  if (f.size() < kFieldCount * 4) return "shorter than its header";
  if (field(f, kFileVersion) != kVersion || field(f, kPixmapFormat) != kZPixmap)
    return "not a ZPixmap dump of version 7";
  uint32_t bits = field(f, kBitsPerPixel);
  if (bits != 24 && bits != 32) return "not 24 or 32 bits per pixel";
  image.width = int(field(f, kWidth));
  image.height = int(field(f, kHeight));
  size_t line = field(f, kBytesPerLine);
  // The pixels follow the header and the colour table.
  size_t start = field(f, kHeaderSize) + field(f, kColourCount) * kColourEntryBytes;
  if (f.size() < start + line * size_t(image.height)) return "pixels cut short";
  bool high_first = field(f, kByteOrder) != 0;
  uint32_t masks[3] = {field(f, kRedMask), field(f, kGreenMask), field(f, kBlueMask)};

  image.pixels.assign(size_t(image.width) * size_t(image.height), 0);
  size_t step = bits / 8;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Rows advance by the stated line length, which may include padding beyond width * step.
      const uint8_t* p = &f[start + size_t(y) * line + size_t(x) * step];
      // Bytes 12 34 56 (hex) become 0x123456 with the high byte first, else 0x563412.
      uint32_t pixel = 0;
      for (size_t b = 0; b < step; ++b)
        pixel |= uint32_t(p[b]) << (8 * (high_first ? step - 1 - b : b));
      image.pixels[size_t(y) * size_t(image.width) + size_t(x)] = component(pixel, masks[0]) << 16 |
                                                                  component(pixel, masks[1]) << 8 |
                                                                  component(pixel, masks[2]);
    }
  }
  return "";
}

}  // namespace zaftest
