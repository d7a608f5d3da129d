#include "wav_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <array>

namespace zafplay {

namespace {

constexpr size_t kPieceBytes = 4096;  // a block is unpacked and written in pieces of this size

}  // namespace

struct WavFile {
  SNDFILE* file = nullptr;
  std::array<uint8_t, 2 * kPieceBytes> samples;  // one piece, two samples a byte
};

namespace {

WavFile wav_state;  // one WAV file per run

}  // namespace

void unpack_sound(std::span<const uint8_t> block, std::span<uint8_t> samples) {
  for (size_t i = 0; i < block.size(); ++i) {
    samples[2 * i] = uint8_t(block[i] & 0xF0);
    samples[2 * i + 1] = uint8_t(block[i] << 4);
  }
}

WavFile* create_wav(const std::string& path, int sample_rate, std::string& error) {
  SF_INFO info{};
  info.samplerate = sample_rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
  wav_state.file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (wav_state.file == nullptr) {
    error = sf_strerror(nullptr);
    return nullptr;
  }
  return &wav_state;
}

bool append_sound(WavFile* wav, std::span<const uint8_t> block, std::string& error) {
  for (size_t at = 0; at < block.size(); at += kPieceBytes) {
    const auto piece = block.subspan(at, std::min(kPieceBytes, block.size() - at));
    const auto samples = std::span(wav->samples).first(2 * piece.size());
    unpack_sound(piece, samples);
    // In the file's own 8-bit unsigned form, so no conversion touches the values.
    if (sf_write_raw(wav->file, samples.data(), sf_count_t(samples.size())) !=
        sf_count_t(samples.size())) {
      error = sf_strerror(wav->file);
      return false;
    }
  }
  return true;
}

bool close_wav(WavFile* wav, std::string& error) {
  const int result = sf_close(wav->file);
  wav->file = nullptr;
  if (result != 0) {
    error = sf_error_number(result);
    return false;
  }
  return true;
}

}  // namespace zafplay
