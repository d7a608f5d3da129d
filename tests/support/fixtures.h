// Small clips and captures built in code for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace zaftest {

// One KOM frame: 384 palette bytes and 8832 colour numbers.
struct KomFrame {
  Bytes palette = Bytes(384, 0);
  Bytes pixels = Bytes(8832, 0);
};

struct KomCapture {
  char version = '3';
  std::string skipped;        // free text between the magic and the 0x1A mark
  uint16_t frame_count = 0;   // as written in the header, whatever frames holds
  uint16_t block_size = 0;
  uint8_t rate_code = 4;
  uint8_t reserved = 0;
  std::vector<KomFrame> frames;
  Bytes sound;                // the sound area, written after the frames
};

// The capture's bytes, laid out as the readers expect.
Bytes make_kom(const KomCapture& capture);

// A palette whose colour n has the given intensities (0..15) for every n.
Bytes uniform_palette(uint8_t green, uint8_t red, uint8_t blue);

// Sets colour n's intensities in a 384-byte palette.
void set_colour(Bytes& palette, int n, uint8_t green, uint8_t red, uint8_t blue);

// A ZAF3 clip: header with frame_count and frame_rate, then the given frames (2208 bytes
// each, not necessarily frame_count of them).
Bytes make_zaf3(uint16_t frame_count, uint8_t frame_rate, const std::vector<Bytes>& frames);

// n bytes that move an ADPCM decoder about: every byte value in turn, 0x0D and 0x1A
// included (byte i is i x 37 + 11).
Bytes varied_bytes(size_t n);

// A capture of frames frames whose greys and pixels change from frame to frame, with a
// block of varied sound bytes per frame.
KomCapture varied_capture(int frames, uint16_t block_size, uint8_t rate_code);

}  // namespace zaftest
