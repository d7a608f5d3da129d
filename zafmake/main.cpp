// zafmake: one command from a KOM capture (or a folder of them, or a media file through
// kommake) to a finished ZAF5 clip, running the toolkit's own programs.
//   zafmake [options] INPUT...
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "cli/cleanup.h"
#include "cli/output_rule.h"
#include "cli/report.h"
#include "cli/version.h"
#include "zafmake/command_line.h"
#include "console/arguments.h"
#include "zafmake/inputs.h"
#include "zafmake/make.h"
#include "zafmake/progress.h"
#include "zafmake/scratch.h"
#include "zafmake/summary.h"

namespace {

constexpr const char* kTool = "zafmake";

// Ctrl-C, a termination, or the reader of the messages gone (a closed pipe): the running
// steps get the signal (a closed pipe ends them as a termination), no new step starts, and
// every input ends through its own clean-up (scratch folder and temporary outputs
// removed); then zafmake ends by the first signal it got. A second Ctrl-C, termination or
// hang-up while that goes on removes them at once and ends the run; every later write into
// the closed pipe raises SIGPIPE again.
std::atomic<int> first_signal{0};

extern "C" void on_stop_signal(int signal_number) {
  int none = 0;
  first_signal.compare_exchange_strong(none, signal_number);
  if (signal_number == SIGPIPE) {
    if (!zafmake::stop_requested()) zafmake::request_stop(SIGTERM);
    return;
  }
  if (zafmake::stop_requested()) zaf::cli::clean_up_and_die(signal_number);
  zafmake::request_stop(signal_number);
}

void catch_stop_signals() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
    sigaction(signal_number, &action, nullptr);
}

int run(int argc, char** argv) {
  zafmake::Settings settings;
  std::string error;
  if (!zafmake::parse_command_line(zaf::program_arguments(argc, argv), settings, error))
    return zaf::cli::usage_error(stderr, kTool, error);
  if (settings.help) {
    std::fputs(zafmake::help_text().c_str(), stdout);
    return 0;
  }
  if (settings.version) return zaf::cli::print_version(stdout, kTool);

  std::vector<zafmake::Job> jobs;
  std::vector<std::string> notes;  // files of the folders given that are not inputs
  if (!zafmake::list_jobs(settings, jobs, error, &notes)) zaf::cli::fail(kTool, error);
  if (!settings.quiet)
    for (const std::string& note : notes) std::fprintf(stderr, "%s: %s\n", kTool, note.c_str());
  const zafmake::Tools tools{zafmake::own_folder()};
  if (tools.folder.empty()) zaf::cli::fail(kTool, "cannot find its own folder (/proc/self/exe)");

  if (settings.print_jobs) {
    int status = 0;
    for (const zafmake::Job& job : jobs) {
      if (job.error.empty() && job.input == "-") {
        zaf::cli::error(kTool, "standard input cannot go into a job command");
        status = 1;
      } else if (job.error.empty() && (job.input + job.output).find('\n') != std::string::npos) {
        // Job lists hold one command a line.
        zaf::cli::error(kTool,
                        job.shown + ": a name with a line break cannot go into a job command");
        status = 1;
      } else if (!job.error.empty()) {
        zaf::cli::error(kTool, job.shown + ": " + job.error);
        status = 1;
      } else {
        std::printf("%s\n", zafmake::job_command(tools.path(kTool), settings, job).c_str());
      }
    }
    return std::fflush(stdout) == 0 && status == 0 ? 0 : 1;
  }

  const zafmake::ProgressMode mode = settings.quiet        ? zafmake::ProgressMode::quiet
                                     : isatty(STDERR_FILENO) ? zafmake::ProgressMode::terminal
                                                             : zafmake::ProgressMode::log;
  std::vector<std::string> names;
  for (const zafmake::Job& job : jobs) names.push_back(job.shown);
  zafmake::Progress progress(mode, stderr, names);

  // Workers take the inputs in order; each input's chain runs in its own scratch folder.
  catch_stop_signals();
  zafmake::remove_stale_scratch(zafmake::scratch_base());
  const std::vector<zaf::cli::FileKey> run_inputs = zafmake::input_keys(jobs);
  std::vector<zafmake::Outcome> outcomes(jobs.size());
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  const size_t workers = std::min(
      jobs.size(), size_t(settings.jobs > 0 ? settings.jobs : std::max(1L, processors)));
  std::atomic<size_t> next{0};
  std::vector<char> started(jobs.size(), 0);
  auto work = [&] {
    for (size_t i = next++; i < jobs.size() && !zafmake::stop_requested(); i = next++) {
      started[i] = 1;
      outcomes[i] = zafmake::make_one(settings, tools, jobs[i], int(i), progress, run_inputs);
    }
  };
  std::vector<std::thread> threads;
  for (size_t w = 1; w < workers; ++w) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  progress.close();
  for (size_t i = 0; i < jobs.size(); ++i)
    if (!started[i]) outcomes[i].message = "not started: interrupted";

  if (settings.json)
    zafmake::print_json(stdout, jobs, outcomes);
  else if (!settings.quiet)
    zafmake::print_summary(stdout, jobs, outcomes);
  const bool all_made = std::all_of(outcomes.begin(), outcomes.end(),
                                    [](const zafmake::Outcome& o) { return o.ok; });
  if (std::fflush(stdout) != 0) return 1;
  // Stopped: by the signal it got, as any program it stops, so the caller sees 128 + its number.
  if (first_signal != 0) zaf::cli::clean_up_and_die(first_signal);
  return all_made ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    zaf::cli::remove_registered_paths();
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", kTool, e.what());
    return 1;
  }
}
