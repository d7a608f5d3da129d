// Making a ZAF5 clip (or an earlier stage) from a KOM capture in memory, as zafmake makes it
// from a file: the capture checked, the plan made from the options, the plan run over the
// converters' cores in this process.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "chain/memory_runner.h"
#include "chain/plan.h"

namespace zafweb {

// The clip made from capture under options into clip; false with the reason in problem
// (the failing step's name first, when a step failed).
bool make_clip(std::span<const uint8_t> capture, const zaf::chain::Options& options,
               const zaf::chain::MemoryProgress& progress, std::vector<uint8_t>& clip,
               std::string& problem);
// The same with the capture moved in, each file freed once the run is done with it (the
// capture among them).
bool make_clip(std::vector<uint8_t>&& capture, const zaf::chain::Options& options,
               const zaf::chain::MemoryProgress& progress, std::vector<uint8_t>& clip,
               std::string& problem);

}  // namespace zafweb
