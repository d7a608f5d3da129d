// The sound muxer's core: joins a ZAF4 clip and a raw 8-bit PCM sound file into a ZAF5
// clip. Each frame unit of the output is one frame's share of the sound, packed to 4 bits
// (two samples a byte, the earlier in the high nibble), then the frame's record unchanged.
//
//   S = R / F sound bytes are taken per frame (R sample rate, F clip frame rate)
//   B = S / 2 packed bytes are written per frame; when S is odd its last sample is dropped
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>

#include "formats/kom.h"

namespace zafpls {

// The two builds' sample rates; the larger one sizes the sound buffers.
constexpr uint16_t kLowSampleRate = zaf::kSampleRate10400;
constexpr uint16_t kHighSampleRate = zaf::kSampleRate15600;
constexpr int kMaxSampleRate = kHighSampleRate;

struct SoundLayout {
  uint16_t samples_per_frame = 0;  // S: sound bytes read for each frame
  uint16_t block_length = 0;       // B: packed bytes written for each frame
};

// S = R / F rounded down, B = S / 2 rounded down. frame_rate must be 1..255.
SoundLayout sound_layout(uint16_t sample_rate, uint8_t frame_rate);

// packed[k] = (samples[2k] & 0xF0) | (samples[2k + 1] >> 4) for every k of packed;
// samples holds at least 2 * packed.size() bytes.
void pack_sound_block(std::span<const uint8_t> samples, std::span<uint8_t> packed);

enum class MuxStatus {
  ok,
  bad_magic,      // the clip does not start with "ZAF4"; nothing written
  short_header,   // the clip ends inside its header; nothing written
  no_frame_rate,  // the header's frame rate is 0, so the sound cannot be cut; nothing written
  broken_record,  // a record's length or payload is missing, or the length is over 4416
  write_failed,   // a payload, or the output as a whole, could not be written
};

// What a mux reports as it goes (console_progress.h prints zafpls's own text); a callback
// left empty is not called.
struct Progress {
  // Once the clip header is read, before its frame rate is checked.
  std::function<void(uint16_t frame_count)> started;
  // Before each frame unit, numbered from 0.
  std::function<void(unsigned index)> frame;
};

// Reads the clip header, writes the ZAF5 header, then each frame unit, reporting to
// progress. The output is flushed and checked at the end. sample_rate is
// 1..kMaxSampleRate.
MuxStatus mux_clip(std::FILE* clip, std::FILE* sound, std::FILE* out, const Progress& progress,
                   uint16_t sample_rate);

}  // namespace zafpls
