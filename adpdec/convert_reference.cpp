// convert_stream_reference: the plain decode loop, one byte read and one written at a time.
#include "adpdec/convert.h"

#include <array>
#include <span>

#include "adpdec/block_writer.h"

namespace adpdec {

namespace {

constexpr uint8_t kLowNibble = 0x0F;  // xxxx1111

}  // namespace

bool convert_stream_reference(std::FILE* in, std::FILE* out, const Conditioning& how,
                              int32_t rate_step, bool four_bit) {
  static std::array<uint8_t, kBlockSamples> block;
  SampleState state;
  int c = std::getc(in);
  while (c != EOF) {
    size_t n = 0;
    // A block holds an even number of samples, so it is full after a whole byte.
    while (c != EOF && n + 2 <= block.size()) {
      block[n++] = condition_sample(state, how, uint8_t(c & kLowNibble));
      block[n++] = condition_sample(state, how, uint8_t(c >> 4));
      c = std::getc(in);
    }
    write_block(std::span(block.data(), n), rate_step, four_bit, out);
  }
  return std::fflush(out) == 0 && !std::ferror(out);
}

}  // namespace adpdec
