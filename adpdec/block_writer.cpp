#include "adpdec/block_writer.h"

#include <algorithm>
#include <array>

#include "formats/block_io.h"

namespace adpdec {

namespace {

constexpr int kFractionBits = kRateFractionBits;
constexpr uint8_t kHighNibble = 0xF0;  // 1111xxxx
constexpr size_t kOutputBytes = 65536;  // gathered before each write

// The positions whose sample lies in a block of n: the k with k x step < n x 256.
uint32_t positions(uint32_t n, uint32_t step) {
  return uint32_t((uint64_t(n) << kFractionBits) + step - 1) / step;
}

}  // namespace

uint32_t write_block(std::span<const uint8_t> samples, int32_t rate_step, bool four_bit,
                     std::FILE* out) {
  const uint32_t n = uint32_t(samples.size());
  const uint32_t step = uint32_t(rate_step);
  // k x step stays below n x 256 + step: at most 32768 x 256 + 32767, well inside 32 bits.
  auto index = [step](uint32_t k) { return (k * step) >> kFractionBits; };
  uint32_t written = 0;
  if (!four_bit) {
    for (uint32_t k = 0, i; (i = index(k)) < n; ++k, ++written) std::putc(samples[i], out);
  } else {
    for (uint32_t k = 0;; k += 2, ++written) {
      const uint32_t i1 = index(k), i2 = index(k + 1);
      if (i2 >= n) break;
      std::putc((samples[i1] & kHighNibble) | (samples[i2] >> 4), out);
    }
  }
  return written;  // write errors show on the stream, checked once at the end
}

bool write_block_buffered(std::span<const uint8_t> samples, int32_t rate_step, bool four_bit,
                          std::FILE* out) {
  static std::array<uint8_t, kOutputBytes> buffer;
  const uint8_t* s = samples.data();
  const uint32_t step = uint32_t(rate_step);
  const uint32_t count = positions(uint32_t(samples.size()), step);
  if (!four_bit && rate_step == kRateStepKept) return zaf::write_all(out, samples);
  // Bytes to write: one a position, or in 4-bit mode one a whole pair of positions.
  const uint32_t bytes = four_bit ? count / 2 : count;
  for (uint32_t first = 0; first < bytes;) {
    const uint32_t m = std::min<uint32_t>(bytes - first, kOutputBytes);
    uint8_t* o = buffer.data();
    if (!four_bit) {
      for (uint32_t k = first; k < first + m; ++k) *o++ = s[(k * step) >> kFractionBits];
    } else {
      for (uint32_t p = first; p < first + m; ++p) {
        const uint32_t k = 2 * p;
        *o++ = uint8_t((s[(k * step) >> kFractionBits] & kHighNibble) |
                       (s[((k + 1) * step) >> kFractionBits] >> 4));
      }
    }
    if (!zaf::write_all(out, std::span(buffer.data(), m))) return false;
    first += m;
  }
  return true;
}

}  // namespace adpdec
