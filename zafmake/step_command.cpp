/*
 * Turns a typed step of the plan into a program name and its argument list. The step is a variant:
 * visiting it picks the options_of overload for the type it holds, and the input names and then
 * the output name follow those options. A setting that is not set adds no argument.
 */
#include "zafmake/step_command.h"

namespace zafmake {

namespace chain = zaf::chain;

namespace {

// These steps have no settings that reach a command line, but the visit below needs an overload
// for them too.
std::vector<std::string> options_of(const chain::TrimStep&) { return {}; }
std::vector<std::string> options_of(const chain::PcmliftStep&) { return {}; }
std::vector<std::string> options_of(const chain::ZafplsStep&) { return {}; }

std::vector<std::string> options_of(const chain::Kom2zafStep& s) {
  std::vector<std::string> options;
  // The order is G, R, B: weights 8, 16, 4 become -g8 -r16 -b4.
  if (s.weights)
    options = {"-g" + std::to_string((*s.weights)[0]), "-r" + std::to_string((*s.weights)[1]),
               "-b" + std::to_string((*s.weights)[2])};
  // Asks whether a level is set, not what it is, so a black level of 0 still gives -k0.
  if (s.black) options.push_back("-k" + std::to_string(*s.black));
  if (s.white) options.push_back("-w" + std::to_string(*s.white));
  return options;
}

std::vector<std::string> options_of(const chain::ZafcvStep& s) {
  std::vector<std::string> options;
  if (s.filter) options.push_back("-M" + std::to_string(*s.filter));
  if (s.level) options.push_back("-L" + std::to_string(*s.level));
  return options;
}

std::vector<std::string> options_of(const chain::AdpdecStep& s) {
  std::vector<std::string> options;
  if (s.rate_change) {
    options.push_back("-I" + chain::khz_text(s.rate_change->from));
    options.push_back("-F" + chain::khz_text(s.rate_change->to));
  }
  if (!s.volume.empty()) options.push_back("-V" + s.volume);
  if (s.no_drift) options.push_back("-C");
  return options;
}

std::vector<std::string> options_of(const chain::AdpthinStep& s) {
  if (s.no_drift) return {"-C"};
  return {};
}

}  // namespace

// A step type without an overload of its own fails to compile here.
std::vector<std::string> step_options(const chain::Step& step) {
  return std::visit([](const auto& s) { return options_of(s); }, step);
}

StepCommand step_command(const chain::Step& step) {
  if (std::holds_alternative<chain::TrimStep>(step)) return {};
  StepCommand command{chain::step_name(step), step_options(step)};
  for (chain::File f : chain::step_inputs(step)) command.args.push_back(chain::file_name(f));
  // kom2zaf names its clip itself, after the capture.
  if (!std::holds_alternative<chain::Kom2zafStep>(step))
    command.args.push_back(chain::file_name(chain::step_output(step)));
  return command;
}

}  // namespace zafmake
