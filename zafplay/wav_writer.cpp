/*
 * Writes 8-bit mono sound to a WAV or RF64 file through libsndfile. create_wav picks the target:
 * the stream's own descriptor if it can seek, else a growing byte vector behind the memory
 * callbacks. append_sound unpacks 4-bit blocks into a fixed buffer and hands each piece to
 * append_samples, which also takes ready 8-bit samples. close_wav must come last: it completes the
 * header and, for the vector, sends the bytes to the stream.
 */
#include "zafplay/wav_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace zafplay {

namespace {

constexpr size_t kPieceBytes = 4096;  // a block is unpacked and written in pieces of this size

// A growing file in memory for libsndfile's virtual I/O.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  sf_count_t position = 0;
};

sf_count_t memory_length(void* user) {
  return sf_count_t(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t memory_seek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  const sf_count_t base = whence == SEEK_SET   ? 0
                          : whence == SEEK_CUR ? m->position
                                               : sf_count_t(m->bytes.size());
  // A position past the end is accepted; the next write fills the gap with zeros.
  if (base + offset < 0) return -1;
  m->position = base + offset;
  return m->position;
}

sf_count_t memory_read(void* data, sf_count_t count, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  const sf_count_t size = sf_count_t(m->bytes.size());
  const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - m->position));
  std::memcpy(data, m->bytes.data() + m->position, size_t(n));
  m->position += n;
  return n;
}

sf_count_t memory_write(const void* data, sf_count_t count, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  // Grows only when the write ends past the current size, so a header rewritten at the start keeps
  // the sound behind it.
  if (size_t(m->position + count) > m->bytes.size()) m->bytes.resize(size_t(m->position + count));
  std::memcpy(m->bytes.data() + m->position, data, size_t(count));
  m->position += count;
  return count;
}

sf_count_t memory_tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

SF_VIRTUAL_IO memory_io = {memory_length, memory_seek, memory_read, memory_write, memory_tell};

}  // namespace

struct WavFile {
  SNDFILE* file = nullptr;
  std::FILE* stream = nullptr;
  bool in_memory = false;
  MemoryFile memory;
  std::array<uint8_t, 2 * kPieceBytes> samples;  // one piece, two samples a byte
};

namespace {

WavFile wav_state;  // one WAV file per run

}  // namespace

// The limit itself still fits: 4294967258 samples give a plain WAV, one more gives RF64.
WavKind wav_kind_for(int64_t samples) {
  return samples > kMaxWavDataBytes ? WavKind::rf64 : WavKind::wav;
}

WavFile* create_wav(std::FILE* stream, bool seekable, int sample_rate, WavKind kind,
                    std::string& error) {
  SF_INFO info{};
  info.samplerate = sample_rate;
  info.channels = 1;
  info.format = (kind == WavKind::rf64 ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_PCM_U8;
  WavFile& w = wav_state;
  w.stream = stream;
  w.in_memory = !seekable;
  w.memory = MemoryFile{};
  // libsndfile writes through the descriptor, past stdio's buffer, so anything still buffered has
  // to go out first.
  std::fflush(stream);
  // SF_FALSE keeps sf_close from closing the descriptor, which belongs to the caller's stream.
  w.file = seekable ? sf_open_fd(fileno(stream), SFM_WRITE, &info, SF_FALSE)
                    : sf_open_virtual(&memory_io, SFM_WRITE, &info, &w.memory);
  if (w.file == nullptr) {
    error = sf_strerror(nullptr);
    return nullptr;
  }
  return &w;
}

bool append_samples(WavFile* wav, std::span<const uint8_t> samples, std::string& error) {
  // In the file's own 8-bit unsigned form, so no conversion touches the values.
  if (sf_write_raw(wav->file, samples.data(), sf_count_t(samples.size())) !=
      sf_count_t(samples.size())) {
    error = sf_strerror(wav->file);
    return false;
  }
  return true;
}

bool append_sound(WavFile* wav, std::span<const uint8_t> block, std::string& error) {
  // A block of 5000 bytes takes two passes, of 4096 and 904 bytes, giving 8192 and 1808 samples;
  // an empty block writes nothing.
  for (size_t at = 0; at < block.size(); at += kPieceBytes) {
    const auto piece = block.subspan(at, std::min(kPieceBytes, block.size() - at));
    const auto samples = std::span(wav->samples).first(2 * piece.size());
    zafclip::unpack_sound(piece, samples);
    if (!append_samples(wav, samples, error)) return false;
  }
  return true;
}

bool close_wav(WavFile* wav, std::string& error) {
  const int result = sf_close(wav->file);
  // The handle is gone even when sf_close reports an error, so the message below comes from the
  // returned code.
  wav->file = nullptr;
  if (result != 0) {
    error = sf_error_number(result);
    return false;
  }
  // Only after sf_close does the vector hold the finished header, so it cannot be sent earlier.
  if (wav->in_memory) {
    const std::vector<uint8_t>& b = wav->memory.bytes;
    if (std::fwrite(b.data(), 1, b.size(), wav->stream) != b.size()) {
      error = std::string("write error: ") + std::strerror(errno);
      return false;
    }
    wav->memory = MemoryFile{};
  }
  return true;
}

}  // namespace zafplay
