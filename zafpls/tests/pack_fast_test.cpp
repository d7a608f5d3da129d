// The fast sound packing against the simple one, for every block length around the
// sixteen-byte steps and from every alignment of the samples.
#include "zafpls/pack_fast.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/fixtures.h"
#include "zafpls/mux.h"

namespace {

using zaftest::Bytes;

TEST(ZafplsPackFast, SameBytesAsThePlainPacking) {
  std::mt19937 rng(3);
  Bytes samples(2 * 300 + 16);
  for (auto& s : samples) s = uint8_t(rng());
  for (size_t length : {0, 1, 15, 16, 17, 31, 32, 33, 100, 300}) {
    for (size_t offset = 0; offset < 16; ++offset) {
      const auto input = std::span(samples).subspan(offset, 2 * length);
      Bytes reference(length), fast(length);
      zafpls::pack_sound_block(input, reference);
      zafpls::pack_sound_block_fast(input, fast);
      ASSERT_EQ(fast, reference) << length << " from " << offset;
    }
  }
}

}  // namespace
