// Clips made in memory for the page against zafmake's from the same capture: the same bytes
// under the page's options, and zafmake's reasons for a capture or a trim it refuses.
#include "web/clip_maker.h"

#include <gtest/gtest.h>

#include "web/tests/clips.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

using zaftest::Bytes;
namespace chain = zaf::chain;

// One setting written twice: as zafmake's arguments and as the options make_clip takes. The two
// must agree, or the byte comparison fails. The name becomes part of the test's name, so it keeps
// to letters and digits.
struct MakeCase {
  const char* name;
  std::vector<std::string> zafmake_args;
  chain::Options options;
};

// Starts from the default options, so a case states just what it changes.
chain::Options with(auto change) {
  chain::Options o;
  change(o);
  return o;
}

// googletest finds this by argument type and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const MakeCase& c, std::ostream* os) { *os << c.name; }

class MakeLikeZafmake : public testing::TestWithParam<MakeCase> {};

TEST_P(MakeLikeZafmake, SameBytes) {
  if (!zafweb_test::programs_built({"komgen", "zafmake"})) GTEST_SKIP() << "zafmake is not built";
  zaftest::TempDir dir;
  // A fatal failure inside a helper returns from the helper alone; this wrapper ends the test too.
  ASSERT_NO_FATAL_FAILURE(zafweb_test::run(dir, "komgen", {"--frames=20", "capture.kom"}));
  std::vector<std::string> args = GetParam().zafmake_args;
  args.insert(args.end(), {"-q", "-y", "-o", "want.zaf", "capture.kom"});
  ASSERT_NO_FATAL_FAILURE(zafweb_test::run(dir, "zafmake", args));

  Bytes clip;
  std::string problem;
  ASSERT_TRUE(zafweb::make_clip(zaftest::read_file(dir.file("capture.kom")), GetParam().options,
                                {}, clip, problem))
      << problem;
  EXPECT_EQ(clip, zaftest::read_file(dir.file("want.zaf")));
}

INSTANTIATE_TEST_SUITE_P(
    Options, MakeLikeZafmake,
    testing::Values(
        MakeCase{"Defaults", {}, {}},
        MakeCase{"HighRate", {"--rate=15600"}, with([](chain::Options& o) { o.sound_rate = 15600; })},
        MakeCase{"Thin", {"--thin"}, with([](chain::Options& o) { o.thin = true; })},
        MakeCase{"FilterAndTrim",
                 {"--filter=average", "--start=3", "--end=1.1s"},
                 with([](chain::Options& o) {
                   o.coding.filter = 2;
                   // The second flag picks which number counts: false takes the frame, here 3 as
                   // in --start=3; true takes the seconds, here 1.1 as in --end=1.1s.
                   o.start = {true, false, 3, 0};
                   o.end = {true, true, 0, 1.1};
                 })}),
    [](const testing::TestParamInfo<MakeCase>& info) { return info.param.name; });

TEST(MakeClip, RefusalsGiveTheReason) {
  if (!zafweb_test::programs_built({"komgen"})) GTEST_SKIP() << "komgen is not built";
  zaftest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(zafweb_test::run(dir, "komgen", {"--frames=4", "capture.kom"}));
  const Bytes capture = zaftest::read_file(dir.file("capture.kom"));
  // Not empty at first, so the check below shows that a refusal clears it.
  Bytes clip = {1};
  std::string problem;

  EXPECT_FALSE(zafweb::make_clip(zaftest::bytes_of("ZAF4"), {}, {}, clip, problem));
  EXPECT_NE(problem, "");
  EXPECT_TRUE(clip.empty());

  // Frame 9 lies past the end of a capture of 4 frames.
  const chain::Options late = with([](chain::Options& o) { o.start = {true, false, 9, 0}; });
  // Emptied so that the last refusal's reason can't satisfy the next check.
  problem.clear();
  EXPECT_FALSE(zafweb::make_clip(capture, late, {}, clip, problem));
  EXPECT_NE(problem, "");

  // The frames are all there, the sound area is cut short: the sound's step says so.
  problem.clear();
  EXPECT_FALSE(zafweb::make_clip(std::span(capture).first(capture.size() - 10), {}, {}, clip,
                                 problem));
  // Searching back from position 0 can match only there, so this tests the prefix.
  EXPECT_EQ(problem.rfind("pcmlift: ", 0), 0u) << problem;
}

}  // namespace
