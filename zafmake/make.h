// Making one input: a private scratch folder, the toolkit's programs run in it one after
// another with relative names, and the finished file (with --keep the intermediate ones
// too) written beside its final place and renamed into it only when every step succeeded.
#pragma once

#include <string>
#include <vector>

#include "capture/source_geometry.h"
#include "cli/output_rule.h"
#include "zafmake/command_line.h"
#include "zafmake/inputs.h"
#include "zafmake/progress.h"

namespace zafmake {

// The folder the toolkit's programs are found in: zafmake's own.
struct Tools {
  std::string folder;
  std::string path(const std::string& program) const { return folder + "/" + program; }
  bool has(const std::string& program) const;
};

// zafmake's own folder, from /proc/self/exe ("" when it cannot be read).
std::string own_folder();

struct Outcome {
  bool ok = false;
  std::string program;  // the program whose step failed ("zafmake" for its own checks)
  std::string message;  // that step's own message (lines apart by '\n')
  int frames = 0;
  int frame_rate = 0;
  int capture_rate = 0;  // the capture's sample rate
  int sound_rate = 0;    // the clip's (0 when the chain stopped before the sound)
  long long bytes = 0;   // of the output
  double seconds = 0;    // the time it took
  std::vector<std::string> kept;  // intermediate files kept beside the output
  std::vector<std::string> notes;  // kommake's notes, in zafmake's terms ("movie.mp4: ...")
  std::vector<std::string> warnings;  // kommake's on the input (damage it took), without its name
  bool made_before = false;       // every output there already, whole, from an earlier run
  bool from_media = false;        // made from a media file, through kommake
  zaf::capture::Turn turn;        // the turn kommake gave its picture
  std::string turn_words;         // kommake's words on it; "" when the file asks for none
  std::string preview;            // a preview's time as written ("": a clip)
};

// What a failed outcome says, line by line: each line of its message, after the name of the
// program that failed unless that is zafmake itself.
std::vector<std::string> failure_lines(const Outcome& outcome);

// Asks every input being made to stop: the running steps get signal_number, no new step
// starts (from a signal handler: it only sets a flag). Whether that was asked, and the
// signal (SIGTERM when none was named).
void request_stop(int signal_number = 15);
bool stop_requested();
int stop_signal();

// Makes job (number index of the run) as settings say, reporting to progress. No output
// is published onto one of the run's inputs (run_inputs, by their files' keys).
Outcome make_one(const Settings& settings, const Tools& tools, const Job& job, int index,
                 Progress& progress, const std::vector<zaf::cli::FileKey>& run_inputs);

}  // namespace zafmake
