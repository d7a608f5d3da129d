#include "block_writer.h"

namespace adpdec {

namespace {

constexpr int kFractionBits = 8;
constexpr uint8_t kHighNibble = 0xF0;  // 1111xxxx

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

}  // namespace adpdec
