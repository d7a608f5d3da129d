// A whole WAV file in memory: 8-bit unsigned mono samples behind the plain 44-byte RIFF
// header (a 16-byte "fmt " chunk of integer PCM, then "data"), the form zafplay's --wav writes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zafweb {

constexpr int kWavHeaderBytes = 44;

// The file's bytes: header and samples, nothing after them.
std::vector<uint8_t> wav_bytes(int sample_rate, std::span<const uint8_t> samples);

}  // namespace zafweb
