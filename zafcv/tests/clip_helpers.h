// Frames, class patterns and ZAF4 decoding shared by zafcv's tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "zafcv/convert.h"
#include "zafcv/frame_ring.h"

namespace zafcvtest {

using zafcv::Frame;
using zaftest::Bytes;

constexpr int kFrameBytes = zaf::kGreyFrameBytes;

Frame filled(uint8_t value);
Bytes to_bytes(const Frame& frame);
Bytes repeated(uint8_t value, int count);
Bytes concat(std::initializer_list<Bytes> parts);

// Class letters: 'L' literal, 'C' copy, 'R' repeat.
struct ClassRun {
  char cls;
  int length;
};

// The classes of runs, then fill up to the end of the frame.
std::vector<uint8_t> classes_of(const std::vector<ClassRun>& runs, char fill);

// A current and previous frame whose bytes fall in exactly the given classes (before the
// isolated-byte demotion), for a frame that has a previous one. Byte 0 must not be 'R'.
struct FramePair {
  Frame current{};
  Frame previous{};
};
FramePair frames_with_classes(const std::vector<uint8_t>& classes);

// code_frame's payload as bytes.
Bytes code(const Frame& current, const Frame& previous, bool has_previous);

// The frames of a ZAF4 file, each record decoded against the one before (zero bytes before
// the first); nullopt when the header, a record or a payload is broken or bytes are left.
std::optional<std::vector<Frame>> decode_zaf4(const Bytes& file);

// convert_clip run over temporary files.
struct Conversion {
  zafcv::ConvertResult result;
  Bytes output;
  std::string console;
};
Conversion convert(const Bytes& zaf3, int16_t mode, int16_t level,
                   zafcv::Cores cores = zafcv::Cores::fast);

// A ZAF3 clip of the given frames, the count being their number unless given.
Bytes zaf3_of(const std::vector<Frame>& frames, uint8_t rate = 15);

}  // namespace zafcvtest
