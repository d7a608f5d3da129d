// Writing a clip's sound as an 8-bit unsigned mono WAV file.
//
// A ZAF5 sound block holds two samples a byte, the earlier in the high nibble. Each 4-bit
// sample is the top half of an 8-bit sample, so nibble n is written as the 8-bit value
// n << 4: the centre line 8 stays at 128. A capture's sound is decoded to 8-bit samples
// before it comes here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "clip/clip_sound.h"

namespace zafplay {


// A plain WAV counts its bytes in 32 bits; a longer sound goes into RF64, the same file
// with 64-bit sizes, which readers of long recordings take.
enum class WavKind { wav, rf64 };

// Sound bytes a plain WAV holds: its RIFF size (4 GiB - 1) counts the header after it
// ("WAVE", the format chunk, the data chunk's own header: 36 bytes) and a pad byte.
constexpr int64_t kMaxWavDataBytes = 0xFFFFFFFFLL - 36 - 1;

// The kind that holds samples 8-bit mono samples.
WavKind wav_kind_for(int64_t samples);

struct WavFile;  // an open WAV file being written

// Starts a WAV file of kind at sample_rate on stream. The header is completed at the end,
// which needs a stream that can seek back; for any other (a pipe) the file is made in
// memory and written out whole by close_wav. nullptr with a reason in error on failure.
WavFile* create_wav(std::FILE* stream, bool seekable, int sample_rate, WavKind kind,
                    std::string& error);

// Appends one 4-bit sound block. Returns false with a reason in error on failure.
bool append_sound(WavFile* wav, std::span<const uint8_t> block, std::string& error);

// Appends 8-bit unsigned samples. Returns false with a reason in error on failure.
bool append_samples(WavFile* wav, std::span<const uint8_t> samples, std::string& error);

// Finishes the header (and writes a file made in memory to its stream); the stream stays
// open for the caller. False with a reason in error on failure.
bool close_wav(WavFile* wav, std::string& error);

}  // namespace zafplay
