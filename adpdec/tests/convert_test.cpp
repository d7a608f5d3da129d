// The decode loop over streams: nibble order, blocks of 32768 samples with the rate change
// restarting in each, state running on across blocks, 4-bit output, write failures.
#include "adpdec/convert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/streams.h"

using zaftest::Bytes;
using zaftest::contents_of;
using zaftest::stream_of;
using zaftest::varied_bytes;

namespace {

Bytes convert(const Bytes& source, adpdec::Conditioning how = {}, int32_t step = 256,
              bool four_bit = false) {
  std::FILE* in = stream_of(source);
  std::FILE* out = std::tmpfile();
  EXPECT_TRUE(adpdec::convert_stream(in, out, how, step, four_bit));
  const Bytes b = contents_of(out);
  std::fclose(in);
  std::fclose(out);
  return b;
}

TEST(AdpdecConvert, LowNibbleFirstOneSamplePerCode) {
  EXPECT_EQ(convert({0x77, 0x77, 0x77}), (Bytes{143, 176, 248, 255, 255, 255}));
  // Low nibble 0 (+2), high nibble 8 (-2): 2 -> 1, then 1 - 2 = -1 -> 0.
  EXPECT_EQ(convert({0x80}), (Bytes{129, 128}));
  EXPECT_EQ(convert({}), Bytes{});
  EXPECT_EQ(convert(varied_bytes(1000)).size(), 2000u);
}

TEST(AdpdecConvert, EndOfTextAndCarriageReturnAreData) {
  const Bytes with = convert({0x1A, 0x0D, 0x1A, 0x0D});
  ASSERT_EQ(with.size(), 8u);
  adpdec::SampleState state;
  Bytes expected;
  for (uint8_t code : {0xA, 0x1, 0xD, 0x0, 0xA, 0x1, 0xD, 0x0})
    expected.push_back(adpdec::condition_sample(state, {}, code));
  EXPECT_EQ(with, expected);
}

TEST(AdpdecConvert, FourBitKeepsTheUpperBits) {
  const Bytes source = varied_bytes(501);
  const Bytes eight = convert(source);
  const Bytes four = convert(source, {}, 256, true);
  ASSERT_EQ(four.size(), source.size());
  for (size_t i = 0; i < four.size(); ++i)
    ASSERT_EQ(four[i], (eight[2 * i] & 0xF0) | (eight[2 * i + 1] >> 4)) << i;
}

// The rate change applied block by block to the samples of an unchanged-rate run.
Bytes blockwise(const Bytes& samples, int32_t step) {
  Bytes out;
  for (size_t start = 0; start < samples.size(); start += adpdec::kBlockSamples) {
    const size_t n = std::min(adpdec::kBlockSamples, samples.size() - start);
    for (uint32_t k = 0;; ++k) {
      const size_t i = (size_t(k) * size_t(step)) >> 8;
      if (i >= n) break;
      out.push_back(samples[start + i]);
    }
  }
  return out;
}

TEST(AdpdecConvert, RateChangeRestartsInEveryBlock) {
  const Bytes source = varied_bytes(16384 * 2 + 3);  // two full blocks and one of six samples
  const Bytes whole = convert(source);         // decoding runs on across the blocks
  ASSERT_EQ(whole.size(), source.size() * 2);
  struct Case {
    int32_t step;
    size_t per_block, size;  // from a full block; in all
  } cases[] = {{384, 21846, 21846 * 2 + 4}, {512, 16384, 16384 * 2 + 3},
               {127, 66053, 66053 * 2 + 13}};
  for (const Case& c : cases) {
    const Bytes out = convert(source, {}, c.step);
    EXPECT_EQ(out.size(), c.size) << c.step;
    EXPECT_EQ(out, blockwise(whole, c.step)) << c.step;
    // Each block starts on its own first sample.
    EXPECT_EQ(out[c.per_block], whole[32768]) << c.step;
    EXPECT_EQ(out[2 * c.per_block], whole[65536]) << c.step;
  }
  // In 4-bit mode each block drops its own odd last position.
  EXPECT_EQ(convert(source, {}, 384, true).size(), 10923u * 2 + 2);
}

TEST(AdpdecConvert, ExactBlockSizeMakesNoEmptyBlock) {
  EXPECT_EQ(convert(varied_bytes(16384), {}, 384).size(), 21846u);
  EXPECT_EQ(convert(varied_bytes(16385), {}, 384).size(), 21846u + 2);  // 0, 1 of two samples
}

TEST(AdpdecConvert, WriteFailureIsReported) {
  std::FILE* in = stream_of(varied_bytes(10000));
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  EXPECT_FALSE(adpdec::convert_stream(in, full, {}, 256, false));
  std::fclose(in);
  std::fclose(full);
}

}  // namespace
