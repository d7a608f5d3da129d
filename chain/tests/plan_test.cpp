// The plan made from a capture and the options: which steps run, in what order, on which
// files, and its refusal when the start and end leave no frame.
#include "chain/plan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace chain = zaf::chain;

chain::CaptureInfo capture_at(int sample_rate) {
  chain::CaptureInfo info;
  info.frames = 40;
  info.block_size = 520;
  info.sample_rate = sample_rate;
  info.frame_rate = sample_rate / 1040;
  return info;
}

std::vector<std::string> names_of(const chain::Plan& plan) {
  std::vector<std::string> names;
  for (const chain::Step& step : plan.steps) names.push_back(chain::step_name(step));
  return names;
}

chain::Position frame(long n) { return {true, false, n, 0}; }

TEST(ChainPlan, StepsForEachStageRouteAndTrim) {
  struct Case {
    chain::Stage stage;
    int capture_rate, clip_rate;
    bool thin, trim;
    std::vector<std::string> steps;
  };
  using chain::Stage;
  const Case cases[] = {
      {Stage::kom, 15600, 10400, false, false, {}},
      {Stage::kom, 15600, 10400, false, true, {"trim"}},
      {Stage::zaf3, 15600, 10400, false, false, {"kom2zaf"}},
      {Stage::zaf4, 15600, 10400, false, true, {"trim", "kom2zaf", "zafcv"}},
      {Stage::zaf5, 15600, 10400, false, false, {"kom2zaf", "zafcv", "pcmlift", "adpdec", "zafpls"}},
      {Stage::zaf5, 15600, 10400, true, true,
       {"trim", "kom2zaf", "zafcv", "pcmlift", "adpthin", "zafpls"}},
      {Stage::zaf5, 7800, 15600, false, false,
       {"kom2zaf", "zafcv", "pcmlift", "adpdec", "zafpls-15600"}},
  };
  for (const Case& c : cases) {
    chain::Options o;
    o.stage = c.stage;
    o.sound_rate = c.clip_rate;
    o.thin = c.thin;
    if (c.trim) o.start = frame(3);
    chain::Plan plan;
    std::string reason;
    ASSERT_TRUE(chain::make_plan(capture_at(c.capture_rate), o, plan, reason)) << reason;
    EXPECT_EQ(names_of(plan), c.steps);
    EXPECT_EQ(chain::step_count(o), plan.steps.size());
    EXPECT_EQ(plan.frames(), c.trim ? 37 : 40);

    // Each step reads the capture or what an earlier step made; the last makes the output.
    std::set<chain::File> made = {chain::File::capture};
    if (c.trim) made.clear();
    for (const chain::Step& step : plan.steps) {
      for (chain::File in : chain::step_inputs(step))
        EXPECT_TRUE(made.count(in)) << chain::step_name(step) << " reads a file not made yet";
      made.insert(chain::step_output(step));
    }
    EXPECT_TRUE(made.count(plan.output()));
    if (!plan.steps.empty()) {
      EXPECT_EQ(chain::step_output(plan.steps.back()), plan.output());
    }
  }
}

TEST(ChainPlan, SettingsReachTheirSteps) {
  chain::Options o;
  o.picture.black = 2;
  o.coding.filter = 1;
  o.volume = "2.5";
  o.no_drift = true;
  o.start = frame(5);
  o.end = frame(9);
  chain::Plan plan;
  std::string reason;
  ASSERT_TRUE(chain::make_plan(capture_at(15600), o, plan, reason));
  ASSERT_EQ(plan.steps.size(), 6u);
  EXPECT_EQ(std::get<chain::TrimStep>(plan.steps[0]).range.first, 5);
  EXPECT_EQ(std::get<chain::TrimStep>(plan.steps[0]).range.last, 9);
  EXPECT_EQ(std::get<chain::Kom2zafStep>(plan.steps[1]).black, 2);
  EXPECT_EQ(std::get<chain::ZafcvStep>(plan.steps[2]).filter, 1);
  const auto& sound = std::get<chain::AdpdecStep>(plan.steps[4]);
  ASSERT_TRUE(sound.rate_change);
  EXPECT_EQ(sound.rate_change->from, 15600);
  EXPECT_EQ(sound.rate_change->to, 10400);
  EXPECT_EQ(sound.volume, "2.5");
  EXPECT_TRUE(sound.no_drift);
  EXPECT_EQ(std::get<chain::ZafplsStep>(plan.steps[5]).sample_rate, 10400);
  EXPECT_EQ(plan.frames(), 5);
}

TEST(ChainPlan, RefusedWhenNoFrameIsLeft) {
  chain::Options o;
  o.start = frame(40);
  chain::Plan plan;
  std::string reason;
  EXPECT_FALSE(chain::make_plan(capture_at(15600), o, plan, reason));
  EXPECT_EQ(reason, "--start is past the last frame (39)");
}

}  // namespace
