#include "web/clip_maker.h"

#include "chain/capture_info.h"
#include "chain/memory_stream.h"

namespace zafweb {

bool make_clip(std::span<const uint8_t> capture, const zaf::chain::Options& options,
               const zaf::chain::MemoryProgress& progress, std::vector<uint8_t>& clip,
               std::string& problem) {
  clip.clear();
  zaf::chain::CaptureInfo info;
  zaf::chain::Plan plan;
  {
    const zaf::chain::MemoryReader in(capture);
    if (in.get() == nullptr) {
      problem = "cannot read the capture";
      return false;
    }
    if (!zaf::chain::check_capture(in.get(), info, problem)) return false;
  }
  if (!zaf::chain::make_plan(info, options, plan, problem)) return false;
  zaf::chain::MemoryRun run = zaf::chain::run_in_memory(plan, capture, progress);
  if (!run.ok) {
    problem = run.step + ": " + run.message;
    return false;
  }
  clip = std::move(run.files[size_t(plan.output())]);
  return true;
}

}  // namespace zafweb
