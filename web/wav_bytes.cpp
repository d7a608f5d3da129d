/*
 * Builds a WAV file in two steps: the header fields are written at fixed offsets into a zeroed
 * array, then header and samples are copied into one buffer sized for both.
 */
#include "web/wav_bytes.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "formats/bytes.h"

namespace zafweb {

namespace {

constexpr uint16_t kFmtChunkBytes = 16;
constexpr uint16_t kIntegerPcm = 1;
constexpr uint16_t kMono = 1;
constexpr uint16_t kSampleBytes = 1;
constexpr uint16_t kSampleBits = 8 * kSampleBytes;
// RIFF's size counts what follows its own field: "WAVE", the fmt chunk, the data header.
constexpr uint32_t kRiffOverhead = kWavHeaderBytes - 8;

using Header = std::array<uint8_t, kWavHeaderBytes>;

void put_text(Header& h, size_t at, std::string_view text) {
  std::copy(text.begin(), text.end(), h.begin() + long(at));
}

// The low half goes first: 0x00012345 puts 0x2345 at the offset and 0x0001 two bytes on.
void put_le32(Header& h, size_t at, uint32_t v) {
  zaf::put_le16(std::span(h).subspan(at).first<2>(), uint16_t(v));
  zaf::put_le16(std::span(h).subspan(at + 2).first<2>(), uint16_t(v >> 16));
}

void put_le16(Header& h, size_t at, uint16_t v) {
  zaf::put_le16(std::span(h).subspan(at).first<2>(), v);
}

}  // namespace

std::vector<uint8_t> wav_bytes(int sample_rate, std::span<const uint8_t> samples) {
  const auto data_bytes = uint32_t(samples.size());
  const auto rate = uint32_t(sample_rate);
  Header h{};
  put_text(h, 0, "RIFF");
  // With 1000 samples this stores 36 + 1000 = 1036, while the data chunk's own size below stays
  // 1000.
  put_le32(h, 4, kRiffOverhead + data_bytes);
  // Eight characters fill offsets 8 to 15: the form type, then the chunk id, whose trailing space
  // belongs to it.
  put_text(h, 8, "WAVEfmt ");
  put_le32(h, 16, kFmtChunkBytes);
  put_le16(h, 20, kIntegerPcm);
  put_le16(h, 22, kMono);
  put_le32(h, 24, rate);
  put_le32(h, 28, rate * kMono * kSampleBytes);  // bytes a second
  put_le16(h, 32, kMono * kSampleBytes);         // bytes a sample frame
  put_le16(h, 34, kSampleBits);
  put_text(h, 36, "data");
  put_le32(h, 40, data_bytes);

  std::vector<uint8_t> out(h.size() + samples.size());
  std::copy(h.begin(), h.end(), out.begin());
  std::copy(samples.begin(), samples.end(), out.begin() + long(h.size()));
  return out;
}

}  // namespace zafweb
