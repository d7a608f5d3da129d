// Writing a clip's 4-bit sound as an 8-bit unsigned mono WAV file.
//
// A sound block holds two samples a byte, the earlier in the high nibble. Each 4-bit sample
// is the top half of an 8-bit sample, so nibble n is written as the 8-bit value n << 4:
// the centre line 8 stays at 128.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zafplay {

// 8-bit unsigned value of every sample in block, in order: 2 x block.size() values.
void unpack_sound(std::span<const uint8_t> block, std::span<uint8_t> samples);

struct WavFile;  // an open WAV file being written

// Creates path as a WAV file at sample_rate; nullptr with a reason in error on failure.
WavFile* create_wav(const std::string& path, int sample_rate, std::string& error);

// Appends one sound block. Returns false with a reason in error on failure.
bool append_sound(WavFile* wav, std::span<const uint8_t> block, std::string& error);

// Finishes the header and closes the file; false with a reason in error on failure.
bool close_wav(WavFile* wav, std::string& error);

}  // namespace zafplay
