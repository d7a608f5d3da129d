// The live lines on a terminal: each running input's step, frame and percentage, a total,
// and every redraw going back over exactly the lines drawn before.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/streams.h"
#include "zafmake/progress.h"

namespace {

std::string text_of(std::FILE* f) {
  const zaftest::Bytes b = zaftest::contents_of(f);
  return std::string(b.begin(), b.end());
}

TEST(ZafmakeProgress, LiveLinesOnATerminal) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  zafmake::Progress p(zafmake::ProgressMode::terminal, f, {"a.kom", "b.kom"});
  p.step_started(0, "kom2zaf", 1, 6, 300);
  p.step_started(1, "pcmlift", 3, 6, 0);
  p.frame(0, 150);
  const std::string drawn = text_of(f);
  // The last redraw moves up over the three lines of the one before it.
  const std::string last = drawn.substr(drawn.rfind("\r\033[3A"));
  EXPECT_EQ(last,
            "\r\033[3A\033[2Ka.kom  1/6 kom2zaf  frame 150 / 300  8%\n"
            "\033[2Kb.kom  3/6 pcmlift  33%\n"
            "\033[2Ktotal  0 of 2 done  20%\n\033[J");
  p.finished(0);
  p.close();
  const std::string closed = text_of(f);
  EXPECT_EQ(closed.substr(closed.size() - 8), "\r\033[2A\033[J");
  std::fclose(f);
}

// A step that states its count only once it runs (kommake, which must open its source
// first) shows it from its first counter; a failure of several lines gives each its own.
TEST(ZafmakeProgress, ACountTheStepStatesAndAFailureOfSeveralLines) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  zafmake::Progress p(zafmake::ProgressMode::terminal, f, {"m.mp4"});
  p.step_started(0, "kommake", 1, 7, 0);
  p.frame(0, 50, 200);
  std::string drawn = text_of(f);
  EXPECT_EQ(drawn.substr(drawn.rfind("\r\033[2A")),
            "\r\033[2A\033[2Km.mp4  1/7 kommake  frame 50 / 200  3%\n"
            "\033[2Ktotal  0 of 1 done  3%\n\033[J");
  std::fseek(f, 0, SEEK_END);  // from reading back to writing
  const long before = std::ftell(f);
  p.frame(0, 51);  // the same hundredth of the step, the same percentage: not drawn again
  EXPECT_EQ(std::ftell(f), before);
  p.failed(0, {"kommake: --fps: the reason", "kommake: m.mp4: more"});
  drawn = text_of(f);
  EXPECT_NE(drawn.find("zafmake: m.mp4: kommake: --fps: the reason\n"
                       "zafmake: m.mp4: kommake: m.mp4: more\n"),
            std::string::npos)
      << drawn;
  std::fclose(f);
}

TEST(ZafmakeProgress, NothingButStepLinesInALog) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  zafmake::Progress p(zafmake::ProgressMode::log, f, {"a.kom"});
  p.step_started(0, "zafcv", 2, 6, 40);
  p.frame(0, 20);
  p.step_done(0, "zafcv chain.ZAF chain4.ZAF", 0.25);
  p.finished(0);
  p.close();
  EXPECT_EQ(text_of(f), "a.kom: step 2/6: zafcv chain.ZAF chain4.ZAF: ok (0.25 s)\n");
  std::fclose(f);
}

}  // namespace
