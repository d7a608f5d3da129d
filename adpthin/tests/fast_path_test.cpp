// The fast decode loop against the byte-by-byte reference, in both write loops: the same
// bytes for random and tonal streams under every setting, at lengths around the three-byte
// groups and the chunks read at a time.
#include <gtest/gtest.h>

#include <cstdio>

#include "adpthin/decode.h"
#include "tests/support/adpcm_streams.h"
#include "tests/support/tune_stream.h"

using adpthin::Settings;
using adpthin::Variant;
using zaftest::Bytes;

namespace {

using Decode = bool (*)(std::FILE*, std::FILE*, const Settings&, Variant);

Bytes decode_with(Decode decode, const Bytes& source, const Settings& settings,
                  Variant variant) {
  bool ok = false;
  const Bytes b = zaftest::output_of(
      source, [&](std::FILE* in, std::FILE* out) { return decode(in, out, settings, variant); },
      ok);
  EXPECT_TRUE(ok);
  return b;
}

void expect_same(const Bytes& source, size_t n, const Settings& s, Variant variant) {
  const Bytes bytes(source.begin(), source.begin() + long(n));
  const Bytes fast = decode_with(adpthin::decode_stream, bytes, s, variant);
  const Bytes reference = decode_with(adpthin::decode_stream_reference, bytes, s, variant);
  ASSERT_EQ(fast.size(), reference.size());
  EXPECT_TRUE(fast == reference) << "bytes " << n << " drift " << s.drift << " step-down "
                                 << s.step_down << " thinning "
                                 << (variant == Variant::thinning);
}

TEST(AdpthinFastPath, SameBytesAsTheReference) {
  const size_t chunk = 3 * zaf::kAdpcmGroupBytes;  // source bytes read at a time
  const Bytes random = zaftest::random_bytes(chunk + 3 * 8 * 1024 + 2, 9);
  const Bytes tune = zaftest::tune_stream(random.size());
  const Settings settings[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (Variant variant : {Variant::plain, Variant::thinning}) {
    // Empty, groups cut after one and two bytes, pieces side by side with a rest.
    for (const Settings& s : settings)
      for (size_t n : {0, 1, 2, 3, 4, 5, 3 * 8 * 1024 + 1, 3 * 8 * 1024 + 2})
        for (const Bytes* source : {&random, &tune}) expect_same(*source, n, s, variant);
    // The state and the groups run on from one chunk into the next.
    for (size_t n : {chunk - 1, chunk, chunk + 1, random.size()}) {
      expect_same(random, n, settings[0], variant);
      expect_same(tune, n, settings[3], variant);
    }
  }
}

}  // namespace
