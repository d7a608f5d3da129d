// The page's WAV files against zafplay's --wav: the same bytes for a ZAF5 clip and for
// captures at each sound rate, and the header's fields for a file built by hand.
#include "web/wav_bytes.h"

#include <gtest/gtest.h>

#include "web/tests/clips.h"
#include "tests/support/files.h"
#include "web/loaded_clip.h"

namespace {

using zaftest::Bytes;

TEST(WavBytes, HeaderOfAFewSamples) {
  const Bytes samples = {0x80, 0x00, 0xFF};
  // Numbers are little-endian: 0x40, 0x1F is 0x1F40 = 8000, given as the sample rate and again as
  // bytes per second, equal for one channel of 8 bits. The RIFF size leaves out its own first 8
  // bytes: 44 of header + 3 samples - 8 = 39.
  const Bytes want = {'R', 'I', 'F', 'F', 39, 0, 0, 0, 'W', 'A', 'V', 'E',
                      'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                      0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0,
                      'd', 'a', 't', 'a', 3, 0, 0, 0, 0x80, 0x00, 0xFF};
  EXPECT_EQ(zafweb::wav_bytes(8000, samples), want);
}

// The name becomes part of the test's name, so it must be unique and hold only letters and digits;
// clip must be a file that make_clips leaves in the folder.
struct WavCase {
  const char* name;
  const char* clip;
  std::vector<std::string> komgen_args;
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside WavCase.
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.name; }

class WavLikeZafplay : public testing::TestWithParam<WavCase> {};

TEST_P(WavLikeZafplay, SameBytes) {
  if (!zafweb_test::programs_built({"komgen", "zafmake", "kom2zaf", "zafcv", "zafplay"}))
    GTEST_SKIP() << "the chain's programs are not all built";
  zaftest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(zafweb_test::make_clips(dir, GetParam().komgen_args));
  const std::string clip = GetParam().clip;
  ASSERT_NO_FATAL_FAILURE(zafweb_test::run(dir, "zafplay", {"--wav=want.wav", clip}));

  zafweb::LoadedClip loaded;
  zafweb::load_clip(zaftest::read_file(dir.file(clip)), loaded);
  // Stops here on a refused clip, whose header and samples would mean nothing in the comparison.
  ASSERT_TRUE(loaded.playable()) << loaded.problem;
  EXPECT_EQ(zafweb::wav_bytes(loaded.header.sample_rate, loaded.samples),
            zaftest::read_file(dir.file("want.wav")));
}

INSTANTIATE_TEST_SUITE_P(
    Clips, WavLikeZafplay,
    testing::Values(WavCase{"Zaf5", "clip5.zaf", {"--frames=7"}},
                    WavCase{"Capture", "capture.kom", {"--frames=7"}},
                    WavCase{"Capture7800", "capture.kom",
                            {"--frames=3", "--rate-code=2", "--block-size=260"}},
                    WavCase{"Zaf5From10400", "clip5.zaf",
                            {"--frames=5", "--rate-code=3", "--block-size=347"}}),
    [](const testing::TestParamInfo<WavCase>& info) { return info.param.name; });

}  // namespace
