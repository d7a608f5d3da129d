/*
 * Checks a capture held in memory, plans its conversion and runs the plan, handing back the one
 * file the plan names as its output. Both forms of make_clip take this path and differ in whether
 * the run is lent the capture or takes it over. clip is emptied first and filled last, so it stays
 * empty on failure.
 */
#include "web/clip_maker.h"

#include "chain/capture_info.h"
#include "chain/memory_stream.h"

namespace zafweb {

namespace {

// The plan for capture under options; false with the reason in problem.
bool plan_for(std::span<const uint8_t> capture, const zaf::chain::Options& options,
              zaf::chain::Plan& plan, std::string& problem) {
  zaf::chain::CaptureInfo info;
  const zaf::chain::MemoryReader in(capture);
  if (in.get() == nullptr) {
    problem = "cannot read the capture";
    return false;
  }
  return zaf::chain::check_capture(in.get(), info, problem) &&
         zaf::chain::make_plan(info, options, plan, problem);
}

// plan must be the one run was made from, since its output number indexes run.files. The file is
// moved out of run, not copied.
bool take_clip(const zaf::chain::Plan& plan, zaf::chain::MemoryRun&& run, std::vector<uint8_t>& clip,
               std::string& problem) {
  if (!run.ok) {
    problem = run.step + ": " + run.message;
    return false;
  }
  clip = std::move(run.files[size_t(plan.output())]);
  return true;
}

}  // namespace

bool make_clip(std::span<const uint8_t> capture, const zaf::chain::Options& options,
               const zaf::chain::MemoryProgress& progress, std::vector<uint8_t>& clip,
               std::string& problem) {
  clip.clear();
  zaf::chain::Plan plan;
  return plan_for(capture, options, plan, problem) &&
         take_clip(plan, zaf::chain::run_in_memory(plan, capture, progress), clip, problem);
}

bool make_clip(std::vector<uint8_t>&& capture, const zaf::chain::Options& options,
               const zaf::chain::MemoryProgress& progress, std::vector<uint8_t>& clip,
               std::string& problem) {
  clip.clear();
  zaf::chain::Plan plan;
  // Planning reads capture through a span, so it has to come before the move below. When it fails,
  // the caller's vector is untouched.
  if (!plan_for(capture, options, plan, problem)) return false;
  return take_clip(plan, zaf::chain::run_in_memory(plan, std::move(capture), progress), clip, problem);
}

}  // namespace zafweb
