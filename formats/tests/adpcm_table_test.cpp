// The state table and the decoding of pieces side by side: the same samples and end state
// as decoding code by code, for streams whose pieces meet the true trajectory soon, late or
// never, and for lengths that do not split evenly.
#include "formats/adpcm_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/support/adpcm_streams.h"

using zaftest::Bytes;
using zaftest::random_bytes;

namespace {

// Decoded and clamped to 8 bits, fed back as the predictor: the plainest conditioning.
uint8_t clamped_step(int16_t& step_index, uint8_t sample, uint8_t code) {
  zaf::AdpcmDecoder d{step_index};
  const int16_t v = zaf::decode_nibble(d, code, int16_t(sample - 128));
  step_index = d.step_index;
  return uint8_t(std::clamp<int>(v, -128, 127) + 128);
}

std::unique_ptr<zaf::AdpcmStateTable> table_of(uint8_t (*step)(int16_t&, uint8_t, uint8_t)) {
  auto table = std::make_unique<zaf::AdpcmStateTable>();
  table->build(step);
  return table;
}

struct Decoded {
  Bytes samples;
  zaf::AdpcmState end;
  bool operator==(const Decoded&) const = default;
};

template <typename Decode>
Decoded run(Decode decode, const zaf::AdpcmStateTable& table, zaf::AdpcmState start,
            const Bytes& bytes) {
  Decoded d{Bytes(2 * bytes.size() + 1, 0xEE), 0};  // one byte past the end stays untouched
  d.end = decode(table, start, bytes, d.samples.data());
  return d;
}

TEST(AdpcmTable, SerialDecodeFollowsTheNibbleDecoder) {
  const auto table = table_of(clamped_step);
  const Bytes bytes = random_bytes(5000, 1);
  zaf::AdpcmDecoder d;
  int16_t predictor = 0;
  Bytes expected;
  for (uint8_t b : bytes)
    for (uint8_t code : {uint8_t(b & 0x0F), uint8_t(b >> 4)}) {
      predictor = int16_t(std::clamp<int>(zaf::decode_nibble(d, code, predictor), -128, 127));
      expected.push_back(uint8_t(predictor + 128));
    }
  const Decoded got = run(zaf::decode_serial, *table, zaf::adpcm_state(0, 128), bytes);
  EXPECT_EQ(Bytes(got.samples.begin(), got.samples.end() - 1), expected);
  EXPECT_EQ(got.end, zaf::adpcm_state(d.step_index, uint8_t(predictor + 128)));
}

TEST(AdpcmTable, PiecesGiveTheSerialSamples) {
  const auto table = table_of(clamped_step);
  // Lengths below one group of pieces, whole groups, and whole groups plus a rest.
  constexpr size_t group = zaf::kAdpcmGroupBytes;
  const size_t lengths[] = {0, 1, 2, group - 1, group, group + 7, 2 * group + 3};
  const size_t most = 2 * group + 3;
  const Bytes patterns[] = {random_bytes(most, 2), Bytes(most, 0x00), Bytes(most, 0x77),
                            Bytes(most, 0x80)};
  for (const Bytes& pattern : patterns)
    for (size_t n : lengths)
      for (zaf::AdpcmState start : {zaf::adpcm_state(0, 128), zaf::adpcm_state(48, 0)}) {
        const Bytes bytes(pattern.begin(), pattern.begin() + long(n));
        EXPECT_EQ(run(zaf::decode_pieces, *table, start, bytes),
                  run(zaf::decode_serial, *table, start, bytes))
            << n << " from " << start;
      }
}

// A machine in which two different states never come together: every code moves the
// sample up by one, so a piece decoded from the guess is wrong all along and is redone.
uint8_t counting_step(int16_t&, uint8_t sample, uint8_t) { return uint8_t(sample + 1); }

TEST(AdpcmTable, PiecesThatNeverMeetAreRedoneWhole) {
  const auto table = table_of(counting_step);
  const Bytes bytes = random_bytes(zaf::kAdpcmGroupBytes + 5, 3);
  const zaf::AdpcmState start = zaf::adpcm_state(7, 3);
  const Decoded pieces = run(zaf::decode_pieces, *table, start, bytes);
  EXPECT_EQ(pieces, run(zaf::decode_serial, *table, start, bytes));
  EXPECT_EQ(pieces.end, zaf::adpcm_state(7, uint8_t(3 + 2 * bytes.size())));
}

}  // namespace
