// Writes the sample capture through capture/'s KOM writer: the scene's frames, then its
// melody as one ADPCM stream cut into a block per frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "capture/capture_plan.h"
#include "formats/kom.h"

namespace komgen {

using zaf::kMinFrames, zaf::kMaxFrames;
using zaf::kMinBlockSize, zaf::kMaxBlockSize;
constexpr int kDefaultFrames = 60;
constexpr int kDefaultBlockSize = 520;
constexpr int kDefaultRateCode = 4;  // 15600 Hz: 520-byte blocks make 15 frames a second

// Free text between the magic and the end-of-text mark; readers skip it.
constexpr std::string_view kHeaderText = " sample capture made by komgen\r\n";

struct CaptureSettings {
  int frame_count = kDefaultFrames;
  int block_size = kDefaultBlockSize;
  int rate_code = kDefaultRateCode;
};

// Writes the header: magic, free text, end-of-text mark, frame count, block size, rate
// code and the reserved byte. The writes are checked with the first frame's.
void write_capture_header(std::FILE* out, const CaptureSettings& settings);

// The frame rate a converter derives from the capture: the sample rate over the samples of
// a block (2 x block size), rounded half up.
int capture_frame_rate(int block_size, int sample_rate);

// Writes the whole capture, strictly forward. Returns false when a write comes up short.
bool write_capture(std::FILE* out, const CaptureSettings& settings);

// The melody's targets for the sound of frame number frame: 2 x block size samples.
void frame_targets(const CaptureSettings& settings, int frame, std::span<int16_t> targets);

}  // namespace komgen
