// Running a plan in this process: each step calls its converter's core over memory
// streams, where the programs run the same cores over files. No process, thread, file or
// console: what a browser page can run. The cores keep whole-run buffers of their own, so
// one run at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "chain/memory_stream.h"
#include "chain/plan.h"

namespace zaf::chain {

// What a run reports as it goes; a callback left empty is not called.
struct MemoryProgress {
  // Before and after each step, with its place in the plan (from 0).
  std::function<void(size_t index, const Step& step)> step_started;
  std::function<void(size_t index, const Step& step)> step_done;
  // The frame counters of the steps that count frames, as their programs print them
  // (kom2zaf and zafpls from 0, zafcv from 1).
  std::function<void(long counter)> frame;
};

struct MemoryRun {
  bool ok = false;
  std::string step;     // the name of the step that failed
  std::string message;  // why it failed
  std::array<Bytes, kFileCount> files;  // what the run read and made, by File
  const Bytes& file(File f) const { return files[size_t(f)]; }
  const Bytes& output(const Plan& plan) const { return file(plan.output()); }
};

// Runs plan on input, the capture the plan was made for. Every file the run made is kept,
// also when a step fails (that step's own file is then left empty).
MemoryRun run_in_memory(const Plan& plan, std::span<const uint8_t> input,
                        const MemoryProgress& progress = {});
// The same with the capture moved into the run, which frees each file (the capture among
// them) once no later step reads it: a long video's run then holds little more than its
// capture at any time. Only the plan's output is kept.
MemoryRun run_in_memory(const Plan& plan, Bytes&& capture, const MemoryProgress& progress = {});

}  // namespace zaf::chain
