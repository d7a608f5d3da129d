// Writes the sample capture: a KOM header, the scene's frames, then its melody as one
// ADPCM stream cut into a block per frame.
//
//   "KOM3" text 0x1A count(be16) block(be16) rate-code 0x00  frames...  sound blocks...
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

namespace komgen {

constexpr int kMinFrames = 1, kMaxFrames = 32767;  // the readers hold the count signed
constexpr int kMinBlockSize = 1, kMaxBlockSize = 15610;  // the sound extractor's buffer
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
