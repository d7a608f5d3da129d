/*
 * Makes captures from a formula and reads greys back out of ZAF3 bytes. make_capture fills its
 * pixels from capture_grey, so a test can compute any expected grey from the same indices.
 * zaf3_grey takes its frame limit from zaf3_frames.
 */
#include "kom2zaf/preview/tests/capture_fixture.h"

namespace previewtest {
namespace {

constexpr int kRows = 92;
constexpr int kColumns = 96;
constexpr int kDigitColumns = 12;  // eight base-4 digits across the row
constexpr int kHeaderBytes = 9;
constexpr int kFrameBytes = 2208;
// Intensity of colours 0..3 (green = red = blue): means 0, 6, 8 and 15.
constexpr uint8_t kIntensities[4] = {0, 6, 8, 15};

}  // namespace

int capture_grey(int k, int row, int column) {
  // Highest digit first: for k = 6, columns 72..83 show 1 and 84..95 show 2.
  if (row < 4) return (k >> (2 * (7 - column / kDigitColumns))) & 3;
  return (column + row / 2 + k) % 4;
}

zaftest::KomCapture make_capture(int frames, uint8_t rate_code, uint16_t block_size) {
  zaftest::KomCapture capture;
  capture.frame_count = uint16_t(frames);
  capture.rate_code = rate_code;
  capture.block_size = block_size;
  for (int k = 0; k < frames; ++k) {
    zaftest::KomFrame frame;
    for (int n = 0; n < 4; ++n)
      zaftest::set_colour(frame.palette, n, kIntensities[n], kIntensities[n], kIntensities[n]);
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column)
        frame.pixels[size_t(row * kColumns + column)] = uint8_t(capture_grey(k, row, column));
    capture.frames.push_back(frame);
  }
  return capture;
}

int zaf3_frames(const zaftest::Bytes& zaf3) {
  // The size test keeps the unsigned subtraction from wrapping; a partial last frame is not
  // counted.
  return zaf3.size() < kHeaderBytes ? 0 : int((zaf3.size() - kHeaderBytes) / kFrameBytes);
}

int zaf3_grey(const zaftest::Bytes& zaf3, int k, int row, int column) {
  if (k < 0 || k >= zaf3_frames(zaf3)) return -1;
  // Four pixels share a byte, leftmost in the top bits: column 5 is in byte 1, shifted by 4.
  uint8_t byte = zaf3[size_t(kHeaderBytes + k * kFrameBytes + row * (kColumns / 4) + column / 4)];
  return (byte >> (6 - 2 * (column % 4))) & 3;
}

}  // namespace previewtest
