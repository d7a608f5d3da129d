// Conditioning and both write loops over streams.
#include "adpthin/decode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/streams.h"

using adpthin::Settings;
using adpthin::Variant;
using zaftest::Bytes;
using zaftest::contents_of;
using zaftest::stream_of;
using zaftest::varied_bytes;

namespace {

// The output is read back before fclose, because a tmpfile is deleted when it is closed. EXPECT is
// used since gtest's ASSERT macros need a function returning void.
Bytes decode(const Bytes& source, Variant variant, Settings settings = {}) {
  std::FILE* in = stream_of(source);
  std::FILE* out = std::tmpfile();
  EXPECT_TRUE(adpthin::decode_stream(in, out, settings, variant));
  const Bytes b = contents_of(out);
  std::fclose(in);
  std::fclose(out);
  return b;
}

const Settings kDefault{}, kNoDrift{false, false}, kStepDown{true, true},
    kStepDownNoDrift{false, true};

// Drift moves a value one towards zero and leaves 0 alone: 5 gives 4, -5 gives -4. Step-down
// subtracts one whatever the sign: 0 gives -1, -5 gives -6. Clamping to -128..127 comes last, so
// 200 ends at 127 in every row.
TEST(AdpthinCondition, StepDownComesFirst) {
  const int16_t values[] = {5, 1, 0, -1, -5, 200, -200};
  struct Case {
    Settings settings;
    std::vector<int16_t> t;
  } cases[] = {
      {kDefault, {4, 0, 0, 0, -4, 127, -128}},
      {kNoDrift, {5, 1, 0, -1, -5, 127, -128}},
      {kStepDown, {4, 0, -1, -2, -6, 127, -128}},  // the drift is never applied with -Z
      {kStepDownNoDrift, {4, 0, -1, -2, -6, 127, -128}},
  };
  for (const auto& c : cases) {
    std::vector<int16_t> t;
    for (int16_t v : values) t.push_back(adpthin::condition_value(v, c.settings));
    EXPECT_EQ(t, c.t) << c.settings.drift << c.settings.step_down;
  }
  // Stepping down from the lowest value would give -129, so this checks the clamp at the bottom.
  // That is also where the predictor starts with step-down, instead of at 0.
  EXPECT_EQ(adpthin::condition_value(-128, kStepDown), -128);
  EXPECT_EQ(adpthin::start_state(kDefault).predictor, 0);
  EXPECT_EQ(adpthin::start_state(kStepDown).predictor, -128);
}

// Output bytes are the conditioned value plus 128. At the start a zero code adds 2, so without
// drift 0x00 gives 130 and 132; drift takes one off each time and gives 129 and 130. With
// step-down the start is -128, and -128 + 2 - 1 = -127 is written as 1.
TEST(AdpthinDecode, SampleLists) {
  struct Case {
    Bytes source;
    Settings settings;
    Bytes plain, thinned;
  } cases[] = {
      {{0x00, 0x00, 0x00}, kDefault, {129, 130, 131, 132, 133, 134}, {129, 130, 132, 133}},
      {{0x77, 0x77, 0x77}, kDefault, {143, 176, 248, 255, 255, 255}, {143, 212, 255, 255}},
      {{0x00}, kStepDown, {1, 2}, {1}},
      {{0x00}, kStepDownNoDrift, {1, 2}, {1}},
      {{0x00}, kNoDrift, {130, 132}, {130}},
      {{}, kDefault, {}, {}},
      // Down from the top in one code: the second pair averages 255 and 0 to 127.
      {{0x77, 0x77, 0x77, 0x77, 0xF7, 0xF7},
       kDefault,
       {143, 176, 248, 255, 255, 255, 255, 255, 255, 0, 255, 0},
       {143, 212, 255, 255, 255, 255, 0, 127}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(c.source, Variant::plain, c.settings), c.plain) << c.source.size();
    EXPECT_EQ(decode(c.source, Variant::thinning, c.settings), c.thinned) << c.source.size();
  }
}

// Three bytes hold six samples and thin to four. A rest of one byte adds one sample, as its second
// has no partner to average with; a rest of two adds three. So 5 bytes give 4 + 3 = 7 and 7 bytes
// give 8 + 1 = 9.
TEST(AdpthinDecode, SampleCounts) {
  struct Case {
    size_t bytes, thinned;
  } cases[] = {{1, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 7}, {6, 8}, {7, 9}, {3000, 4000}};
  for (const auto& c : cases) {
    EXPECT_EQ(decode(varied_bytes(c.bytes), Variant::thinning).size(), c.thinned) << c.bytes;
    EXPECT_EQ(decode(varied_bytes(c.bytes), Variant::plain).size(), 2 * c.bytes) << c.bytes;
  }
}

// Thinning the plain output here must match the thinning loop exactly. If an averaged sample were
// fed back into the decoder, all later samples could differ.
TEST(AdpthinDecode, ThinningKeepsFourOfSixAndNeverTouchesThePredictor) {
  for (const Settings& settings : {kDefault, kNoDrift, kStepDown}) {
    const Bytes source = varied_bytes(3001);  // ends on a lone byte
    const Bytes all = decode(source, Variant::plain, settings);
    Bytes expected;
    for (size_t i = 0; i + 6 <= all.size(); i += 6) {
      expected.push_back(all[i]);
      expected.push_back(uint8_t((all[i + 1] + all[i + 2]) >> 1));
      expected.push_back(all[i + 3]);
      expected.push_back(uint8_t((all[i + 4] + all[i + 5]) >> 1));
    }
    // 3001 bytes make 6002 samples: 1000 full groups and two left over. The first of those, at
    // index 6000, is kept and the last is dropped.
    expected.push_back(all[all.size() - 2]);
    EXPECT_EQ(decode(source, Variant::thinning, settings), expected);
  }
}

// Writes to /dev/full fail only when stdio passes its buffer on. 10000 source bytes give at least
// 13333 output bytes, more than the usual buffer of a few kilobytes.
TEST(AdpthinDecode, WriteFailureIsReported) {
  for (Variant variant : {Variant::plain, Variant::thinning}) {
    std::FILE* in = stream_of(varied_bytes(10000));
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(adpthin::decode_stream(in, full, {}, variant));
    std::fclose(in);
    std::fclose(full);
  }
}

}  // namespace
