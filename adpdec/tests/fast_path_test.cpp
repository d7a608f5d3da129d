// The fast decode loop against the byte-by-byte reference: the same bytes for random and
// tonal streams at every combination of volume, drift, step-down, rate step and 4-bit
// output, and at lengths around the block and chunk sizes.
#include <gtest/gtest.h>

#include <cstdio>

#include "adpdec/convert.h"
#include "tests/support/adpcm_streams.h"
#include "tests/support/tune_stream.h"

using zaftest::Bytes;

namespace {

using Convert = bool (*)(std::FILE*, std::FILE*, const adpdec::Conditioning&, int32_t, bool);

Bytes convert_with(Convert convert, const Bytes& source, const adpdec::Conditioning& how,
                   int32_t step, bool four_bit) {
  bool ok = false;
  const Bytes b = zaftest::output_of(
      source, [&](std::FILE* in, std::FILE* out) { return convert(in, out, how, step, four_bit); },
      ok);
  EXPECT_TRUE(ok);
  return b;
}

void expect_same(const Bytes& source, const adpdec::Conditioning& how, int32_t step,
                 bool four_bit) {
  const Bytes fast = convert_with(adpdec::convert_stream, source, how, step, four_bit);
  const Bytes reference =
      convert_with(adpdec::convert_stream_reference, source, how, step, four_bit);
  ASSERT_EQ(fast.size(), reference.size());
  EXPECT_TRUE(fast == reference) << "bytes " << source.size() << " volume " << how.volume
                                 << " drift " << how.drift << " step-down " << how.step_down
                                 << " rate step " << step << " 4-bit " << four_bit;
}

TEST(AdpdecFastPath, EveryOptionCombination) {
  // Two blocks, the second cut short; the melody is long enough for a group of pieces
  // decoded side by side.
  const Bytes random = zaftest::random_bytes(16384 + 8 * 1024 + 333, 7);
  const Bytes tune = zaftest::tune_stream(zaf::kAdpcmGroupBytes + 333);
  const Bytes short_random(random.begin(), random.begin() + 301);  // for the slowest step
  // Unchanged, louder (to the clamp), softer, below 16 (all zero), the smallest, the largest.
  const int16_t volumes[] = {256, 640, 128, 15, 1, 32767};
  const int32_t steps[] = {256, 384, 512, 127, 32767, 1};
  for (int16_t volume : volumes)
    for (bool drift : {true, false})
      for (bool step_down : {false, true}) {
        const adpdec::Conditioning how{volume, drift, step_down};
        for (int32_t step : steps)
          for (bool four_bit : {false, true})
            expect_same(step == 1 ? short_random : random, how, step, four_bit);
        expect_same(tune, how, 256, false);
      }
}

TEST(AdpdecFastPath, LengthsAroundBlocksAndChunks) {
  const size_t chunk = 2 * zaf::kAdpcmGroupBytes;  // source bytes read at a time
  const Bytes random = zaftest::random_bytes(2 * chunk + 16384 + 7, 8);
  const Bytes tune = zaftest::tune_stream(random.size());
  auto first = [](const Bytes& source, size_t n) {
    return Bytes(source.begin(), source.begin() + long(n));
  };
  for (size_t n : {0, 1, 2, 16383, 16384, 16385})
    for (const Bytes* source : {&random, &tune}) {
      expect_same(first(*source, n), {}, 256, false);
      expect_same(first(*source, n), {}, 384, true);
    }
  // The state runs on from one chunk into the next.
  for (size_t n : {chunk - 1, chunk, chunk + 1, random.size()}) {
    expect_same(first(random, n), {}, 256, false);
    expect_same(first(tune, n), {}, 384, true);
  }
}

}  // namespace
