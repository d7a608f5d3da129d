// Files and scratch folders that must not outlive a run stopped by a signal. A tool's main
// installs the handlers; a temporary output or scratch folder is registered while it
// exists. On SIGINT, SIGTERM, SIGHUP or SIGPIPE (a closed pipe) the handler removes every
// registered path, then ends the process by the same signal with its default action, so
// the caller sees the usual status of a program stopped by it.
#pragma once

#include <signal.h>

#include <string>

namespace zaf::cli {

// The signals the handlers take.
inline constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Registers a file, or a folder of files (removed with the files in it, one level deep).
// Returns the entry's number for forget_on_signal, -1 when the table is full or the path
// too long (the path then stays after a signal).
int remove_on_signal(const std::string& path, bool folder = false);
void forget_on_signal(int entry);

// Removes every registered path now; safe inside a signal handler.
void remove_registered_paths();

// Removes every registered path and ends the process by signal_number with its default
// action; safe inside a signal handler.
[[noreturn]] void clean_up_and_die(int signal_number);

// Installs clean_up_and_die for the stop signals, except those the process was started
// with ignored (nohup's SIGHUP), which stay ignored.
void install_clean_up_handlers();
// Puts back what the stop signals did before (for a player window that handles them).
void uninstall_clean_up_handlers();

// While one lives, the stop signals wait, so that a path made and registered together is
// never made and then missed.
class HoldStopSignals {
 public:
  HoldStopSignals();
  ~HoldStopSignals();
  HoldStopSignals(const HoldStopSignals&) = delete;
  HoldStopSignals& operator=(const HoldStopSignals&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace zaf::cli
