/*
 * Assembles KOM captures and ZAF3 clips byte by byte from plain values. varied_capture fills a
 * KomCapture using uniform_palette and varied_bytes, and make_kom then serialises it. Header
 * fields are written as given and not checked against the frames, so a test can build inconsistent
 * files.
 */
#include "tests/support/fixtures.h"

namespace zaftest {

Bytes make_kom(const KomCapture& c) {
  Bytes b;
  // Each frame takes 384 + 8832 = 9216 bytes; 16 leaves room for the 11 fixed header bytes.
  b.reserve(16 + c.skipped.size() + c.frames.size() * 9216 + c.sound.size());
  for (char m : {'K', 'O', 'M', c.version}) b.push_back(uint8_t(m));
  for (char s : c.skipped) b.push_back(uint8_t(s));
  b.push_back(0x1A);
  // 16-bit fields go high byte first here: 300 is written as 0x01, 0x2C. make_zaf3 writes its
  // frame count low byte first.
  b.push_back(uint8_t(c.frame_count >> 8));
  b.push_back(uint8_t(c.frame_count));
  b.push_back(uint8_t(c.block_size >> 8));
  b.push_back(uint8_t(c.block_size));
  b.push_back(c.rate_code);
  b.push_back(c.reserved);
  for (const KomFrame& f : c.frames) {
    b.insert(b.end(), f.palette.begin(), f.palette.end());
    b.insert(b.end(), f.pixels.begin(), f.pixels.end());
  }
  b.insert(b.end(), c.sound.begin(), c.sound.end());
  return b;
}

void set_colour(Bytes& palette, int n, uint8_t green, uint8_t red, uint8_t blue) {
  const uint8_t nibbles[3] = {green, red, blue};
  for (int k = 0; k < 3; ++k) {
    // Colour 1 has nibbles 3, 4 and 5: the low half of byte 1, then both halves of byte 2. The
    // masks below keep the neighbouring colour's half.
    int i = 3 * n + k;  // nibble index, high nibble of each byte first
    uint8_t& byte = palette[size_t(i / 2)];
    if (i % 2 == 0)
      byte = uint8_t((byte & 0x0F) | (nibbles[k] << 4));
    else
      byte = uint8_t((byte & 0xF0) | (nibbles[k] & 0x0F));
  }
}

Bytes uniform_palette(uint8_t green, uint8_t red, uint8_t blue) {
  Bytes p(384, 0);
  for (int n = 0; n < 256; ++n) set_colour(p, n, green, red, blue);
  return p;
}

Bytes make_zaf3(uint16_t frame_count, uint8_t frame_rate, const std::vector<Bytes>& frames) {
  Bytes b = {'Z', 'A', 'F', '3', 0x1A, uint8_t(frame_count), uint8_t(frame_count >> 8),
             frame_rate, 0x00};
  for (const Bytes& f : frames) b.insert(b.end(), f.begin(), f.end());
  return b;
}

Bytes varied_bytes(size_t n) {
  Bytes b(n);
  // 37 is odd, so 256 consecutive bytes take every value once.
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 37 + 11);
  return b;
}

KomCapture varied_capture(int frames, uint16_t block_size, uint8_t rate_code) {
  KomCapture c;
  c.frame_count = uint16_t(frames);
  c.block_size = block_size;
  c.rate_code = rate_code;
  for (int f = 0; f < frames; ++f) {
    KomFrame frame;
    // The green intensity wraps after 16 frames, as a nibble holds 0 to 15.
    frame.palette = uniform_palette(uint8_t(f % 16), 1, 2);
    for (size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = uint8_t(i * 7 + f);
    c.frames.push_back(frame);
  }
  c.sound = varied_bytes(size_t(frames) * block_size);
  return c;
}

}  // namespace zaftest
