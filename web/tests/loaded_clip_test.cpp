// Loading a whole clip for the page: a clip cut at any length is refused with a reason and
// nothing decoded; the whole clip gives every frame and its sound; what zafplay prints about
// a clip (its summary, or the first problem) is what the page is given to show.
#include "web/loaded_clip.h"

#include <gtest/gtest.h>

#include "web/tests/clips.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

using zaftest::Bytes;

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would end
// the helper and let the test go on.
#define REQUIRE_CHAIN()                                                                     \
  if (!zafweb_test::programs_built({"komgen", "zafmake", "kom2zaf", "zafcv", "zafplay"})) \
  GTEST_SKIP() << "the chain's programs are not all built"

TEST(LoadedClip, EveryCutIsRefusedTheWholeClipDecoded) {
  REQUIRE_CHAIN();
  zaftest::TempDir dir;
  // Three frames keep the files short, since the loop below loads each one once for every byte of
  // its length.
  ASSERT_NO_FATAL_FAILURE(zafweb_test::make_clips(dir, {"--frames=3", "--block-size=130"}));
  for (const char* name : {"capture.ZAF", "clip4.zaf", "clip5.zaf", "capture.kom"}) {
    SCOPED_TRACE(name);
    const Bytes whole = zaftest::read_file(dir.file(name));
    zafweb::LoadedClip clip;
    // Runs from the empty file to one byte short of the whole; the same clip object then takes the
    // whole file, so refused loads must not spoil a later one.
    for (size_t size = 0; size < whole.size(); ++size) {
      zafweb::load_clip(std::span(whole).first(size), clip);
      ASSERT_FALSE(clip.playable()) << "cut at " << size;
      ASSERT_TRUE(clip.frames.empty() && clip.samples.empty() && clip.summary.empty());
    }
    zafweb::load_clip(whole, clip);
    ASSERT_TRUE(clip.playable()) << clip.problem;
    const bool kom = clip.header.kind == zafclip::ClipKind::kom;
    EXPECT_EQ(clip.frames.size(), 3u * (kom ? zaf::kKomFrameBytes : zaf::kGreyFrameBytes));
    const bool sound = zafclip::has_sound(clip.header);
    // Two blocks of sound go with each frame: a block length of 130 gives 3 * 2 * 130 = 780
    // samples, and a clip without sound must give none.
    EXPECT_EQ(clip.samples.size(), sound ? 3u * 2 * clip.header.block_length : 0u);
  }
}

TEST(LoadedClip, SummaryAndProblemAsZafplayPrintsThem) {
  REQUIRE_CHAIN();
  zaftest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(zafweb_test::make_clips(dir, {"--frames=4"}));
  Bytes five = zaftest::read_file(dir.file("clip5.zaf"));
  // Written before five grows below, so this file lacks its last 9 bytes while long.zaf is the
  // whole clip with three bytes too many.
  zaftest::write_file(dir.file("cut.zaf"), Bytes(five.begin(), five.end() - 9));
  five.insert(five.end(), {1, 2, 3});
  zaftest::write_file(dir.file("long.zaf"), five);
  zaftest::write_file(dir.file("empty.zaf"), {});
  zaftest::write_file(dir.file("text.zaf"), zaftest::bytes_of("not a clip\n"));

  for (const char* name :
       {"capture.ZAF", "clip4.zaf", "clip5.zaf", "capture.kom", "cut.zaf", "long.zaf",
        "empty.zaf", "text.zaf"}) {
    SCOPED_TRACE(name);
    // Called directly and not through run, which would fail the test on a nonzero exit. The bare
    // name is passed because zafplay's messages repeat it, as in "zafplay: cut.zaf: " and the
    // problem.
    const zaftest::RunResult shown = zaftest::run_program("zafplay", {name}, dir.path());
    zafweb::LoadedClip clip;
    zafweb::load_clip(zaftest::read_file(dir.file(name)), clip);
    EXPECT_EQ(clip.summary, shown.out);
    // Stays empty when the load reports neither a problem nor a warning, and then zafplay must
    // print nothing to its error output either.
    std::string said;
    if (!clip.problem.empty()) said = "zafplay: " + std::string(name) + ": " + clip.problem + "\n";
    if (!clip.warning.empty())
      said = "zafplay: warning: " + std::string(name) + ": " + clip.warning + "\n";
    EXPECT_EQ(said, shown.err);
  }
}

}  // namespace
