// The command line that runs one step of the plan as a program: the program, its options
// from the step's settings, then the step's file names. The one place where typed settings
// become argument text.
#pragma once

#include <string>
#include <vector>

#include "chain/plan.h"

namespace zafmake {

struct StepCommand {
  std::string program;
  std::vector<std::string> args;  // after the program's name
};

// The step's options alone, before its file names.
std::vector<std::string> step_options(const zaf::chain::Step& step);

// The whole command. The trim is zafmake's own work and has none: its program is "".
StepCommand step_command(const zaf::chain::Step& step);

}  // namespace zafmake
