// A small KOM capture whose frames all differ and use all four greys, for the preview's
// end-to-end tests.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/fixtures.h"

namespace previewtest {

// Colour numbers 0..3 have the intensities that give greys 0..3 with the default
// settings; every other colour is black. Frame k shows k in base 4 along rows 0..3 and
// a diagonal pattern, shifted by k, below.
zaftest::KomCapture make_capture(int frames, uint8_t rate_code, uint16_t block_size);

// Grey (0..3) of pixel (row, column) of frame k of make_capture.
int capture_grey(int k, int row, int column);

// Grey of pixel (row, column) in the frame at index k of a ZAF3 file's bytes (header of
// nine bytes, then 2208 bytes per frame); -1 when the file holds no such frame.
int zaf3_grey(const zaftest::Bytes& zaf3, int k, int row, int column);

// Frames after the nine header bytes of a ZAF3 file.
int zaf3_frames(const zaftest::Bytes& zaf3);

}  // namespace previewtest
