// The plan run in this process: what it reports as it goes, the files it keeps, and a
// step that fails. That it makes the programs' own bytes is held in zafmake's tests, which
// run both runners on the same captures.
#include "chain/memory_runner.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "chain/memory_stream.h"
#include "formats/bytes.h"
#include "formats/zaf.h"
#include "tests/support/fixtures.h"

namespace {

namespace chain = zaf::chain;
using zaftest::Bytes;

// The plan for a capture's bytes under options; fails the test when it cannot be made.
chain::Plan plan_for(const Bytes& capture, const chain::Options& options) {
  chain::MemoryReader in(capture);
  chain::CaptureInfo info;
  chain::Plan plan;
  std::string reason;
  EXPECT_TRUE(chain::check_capture(in.get(), info, reason)) << reason;
  EXPECT_TRUE(chain::make_plan(info, options, plan, reason)) << reason;
  return plan;
}

TEST(ChainMemoryRunner, ReportsEachStepAndItsFrameCounters) {
  const Bytes capture = zaftest::make_kom(zaftest::varied_capture(5, 1040, 4));
  chain::Options options;
  options.start = {true, false, 1, 0};  // frames 1-4
  const chain::Plan plan = plan_for(capture, options);

  std::vector<std::string> events;
  chain::MemoryProgress progress;
  progress.step_started = [&](size_t i, const chain::Step& s) {
    events.push_back(std::to_string(i) + " " + chain::step_name(s));
  };
  progress.step_done = [&](size_t, const chain::Step&) { events.push_back("done"); };
  progress.frame = [&](long n) { events.back() += " " + std::to_string(n); };
  const chain::MemoryRun run = chain::run_in_memory(plan, capture, progress);
  ASSERT_TRUE(run.ok) << run.step << ": " << run.message;
  const std::vector<std::string> expected = {
      "0 trim",          "done", "1 kom2zaf 0 1 2 3", "done", "2 zafcv 1 2 3 4", "done",
      "3 pcmlift",       "done", "4 adpdec",          "done", "5 zafpls 0 1 2 3", "done"};
  EXPECT_EQ(events, expected);

  // Every step's file is kept; the clip holds the four kept frames at the clip's rate.
  for (const chain::Step& step : plan.steps)
    EXPECT_FALSE(run.file(chain::step_output(step)).empty()) << chain::step_name(step);
  const Bytes& clip = run.output(plan);
  ASSERT_GE(clip.size(), size_t(zaf::kZaf5HeaderBytes));
  EXPECT_EQ(std::string(clip.begin(), clip.begin() + 4), zaf::kZaf5Magic);
  EXPECT_EQ(zaf::get_le16(std::span(clip).subspan<5, 2>()), 4);  // the frame count
  EXPECT_EQ(zaf::get_le16(std::span(clip).subspan<14, 2>()), 10400);  // the sample rate
}

TEST(ChainMemoryRunner, WithoutStepsTheCaptureIsTheOutput) {
  const Bytes capture = zaftest::make_kom(zaftest::varied_capture(2, 520, 3));
  chain::Options options;
  options.stage = chain::Stage::kom;
  const chain::Plan plan = plan_for(capture, options);
  const chain::MemoryRun run = chain::run_in_memory(plan, capture);
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.output(plan), capture);
}

// A capture moved into the run makes the same clip, with and without a trim, and only the
// clip is left at the end.
TEST(ChainMemoryRunner, ACaptureMovedInMakesTheSameClipAndLeavesOnlyIt) {
  const Bytes capture = zaftest::make_kom(zaftest::varied_capture(5, 1040, 4));
  chain::Options trimmed;
  trimmed.start = {true, false, 1, 0};
  for (const chain::Options& options : {chain::Options{}, trimmed}) {
    const chain::Plan plan = plan_for(capture, options);
    const chain::MemoryRun kept = chain::run_in_memory(plan, capture);
    const chain::MemoryRun moved = chain::run_in_memory(plan, Bytes(capture));
    ASSERT_TRUE(moved.ok) << moved.step << ": " << moved.message;
    EXPECT_EQ(moved.output(plan), kept.output(plan));
    for (size_t f = 0; f < chain::kFileCount; ++f)
      if (chain::File(f) != plan.output()) {
        EXPECT_TRUE(moved.files[f].empty()) << f;
      }
  }
}

TEST(ChainMemoryRunner, AFailingStepStopsTheRunAndKeepsWhatCameBefore) {
  struct Case {
    size_t cut;  // bytes taken off the end of the capture
    const char* step;
    const char* message;
    chain::File last_made;  // the last file made before the failing step
  };
  const Case cases[] = {
      // Into the sound area: the pictures are whole, pcmlift runs short.
      {100, "pcmlift", "the capture's sound area is cut short", chain::File::coded_clip},
      // Into the last frame: kom2zaf runs short, nothing is made.
      {3 * 1040 + 10, "kom2zaf", "the capture ends inside its frames", chain::File::capture},
  };
  for (const Case& c : cases) {
    Bytes capture = zaftest::make_kom(zaftest::varied_capture(3, 1040, 4));
    const chain::Plan plan = plan_for(capture, {});
    capture.resize(capture.size() - c.cut);
    const chain::MemoryRun run = chain::run_in_memory(plan, capture);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.step, c.step);
    EXPECT_EQ(run.message, c.message);
    EXPECT_FALSE(run.file(c.last_made).empty()) << c.step;
    EXPECT_TRUE(run.output(plan).empty()) << c.step;
  }
}

TEST(ChainMemoryStream, ReadsBackWhatWasWritten) {
  for (const Bytes& bytes : {Bytes{}, Bytes{1, 2, 3}}) {
    chain::MemoryReader in(bytes);
    ASSERT_NE(in.get(), nullptr);
    chain::MemoryWriter out;
    ASSERT_NE(out.get(), nullptr);
    for (int c; (c = std::fgetc(in.get())) != EOF;) std::fputc(c, out.get());
    Bytes copy = {9};
    ASSERT_TRUE(out.take(copy));
    EXPECT_EQ(copy, bytes);
  }
}

}  // namespace
