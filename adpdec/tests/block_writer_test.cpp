// The block writer: positions through the rate change, 4-bit pairing, block ends.
#include "adpdec/block_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {

// Also checks the returned count against the bytes that reached the file. The rewind is needed
// between writing and reading one stream.
Bytes written(const Bytes& samples, int32_t step, bool four_bit) {
  std::FILE* f = std::tmpfile();
  const uint32_t count = adpdec::write_block(samples, step, four_bit, f);
  Bytes out;
  std::rewind(f);
  for (int c; (c = std::getc(f)) != EOF;) out.push_back(uint8_t(c));
  std::fclose(f);
  EXPECT_EQ(count, out.size());
  return out;
}

// Each sample equals its own index up to 255, so the written bytes show directly which samples
// were picked.
Bytes ramp(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i);
  return b;
}

TEST(AdpdecBlockWriter, PositionsThroughTheRateChange) {
  // Step 127 over 5 samples: position 10 is 1270 >> 8 = 4, position 11 is 1397 >> 8 = 5 and ends
  // the block, so 11 bytes come out.
  struct Case {
    int32_t step;
    size_t n;
    Bytes indexes;
  } cases[] = {
      {256, 6, {0, 1, 2, 3, 4, 5}},
      {384, 4, {0, 1, 3}},
      {384, 9, {0, 1, 3, 4, 6, 7}},
      {512, 6, {0, 2, 4}},
      {127, 5, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4}},
      {32767, 6, {0}},
      {1, 1, Bytes(256, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(written(ramp(c.n), c.step, false), c.indexes) << c.step;
}

TEST(AdpdecBlockWriter, FourBitPairsDropAnOddLastPosition) {
  // The low nibbles differ from the high ones, so taking the wrong half would show.
  const Bytes samples = {0x9F, 0x2E, 0x80, 0x7F, 0xFF, 0x00};
  EXPECT_EQ(written(samples, 256, true), (Bytes{0x92, 0x87, 0xF0}));
  EXPECT_EQ(written(samples, 384, true), (Bytes{0x92, 0x7F}));  // positions 0 1 | 3 4
  EXPECT_EQ(written(Bytes(samples.begin(), samples.begin() + 4), 384, true), (Bytes{0x92}));
  EXPECT_EQ(written(samples, 512, true), (Bytes{0x98}));  // 0 2 | 4 dropped
  EXPECT_EQ(written({0x55}, 256, true), Bytes{});
}

TEST(AdpdecBlockWriter, FullBlockCounts) {
  // The count is 32768 x 256 / step rounded up: 8388608 / 384 = 21845.3 gives 21846. At step 32767
  // position 256 still lands on the last sample, hence 257.
  struct Case {
    int32_t step;
    uint32_t positions;
  } cases[] = {{256, 32768}, {384, 21846}, {512, 16384}, {127, 66053},
               {128, 65536}, {1, 32768u * 256}, {32767, 257}};
  std::FILE* sink = std::fopen("/dev/null", "wb");
  ASSERT_NE(sink, nullptr);
  const Bytes block(32768, 0x80);
  for (const Case& c : cases) {
    EXPECT_EQ(adpdec::write_block(block, c.step, false, sink), c.positions) << c.step;
    // Halving rounds down: 66053 positions make 33026 bytes.
    EXPECT_EQ(adpdec::write_block(block, c.step, true, sink), c.positions / 2) << c.step;
  }
  std::fclose(sink);
}

}  // namespace
