// From the command line's inputs to the list of conversions: folders opened into the
// captures and media files they hold (*.kom and the media extensions in any case; folders
// inside them too with -r), and each conversion's output name (beside its input, or under -o).
#pragma once

#include <string>
#include <vector>

#include "cli/output_rule.h"
#include "zafmake/command_line.h"

namespace zafmake {

struct Job {
  std::string input;   // the path to read, "-" for standard input
  std::string shown;   // how messages name it
  std::string output;  // the final output
  std::string error;   // set when the input cannot be made at all (the others go on)
  bool make_folders = false;  // the output lies below -o's folder: folders are made as needed
};

// The jobs for settings.inputs, in command-line order, each folder's inputs sorted by
// name. False, with a message, for a mistake that stops the whole run (an -o that cannot
// serve the inputs). notes, when given, gets a line for each file of a folder skipped.
bool list_jobs(const Settings& settings, std::vector<Job>& jobs, std::string& error,
               std::vector<std::string>* notes = nullptr);

// The files of the run's inputs (standard input's for "-"), which no output may be.
std::vector<zaf::cli::FileKey> input_keys(const std::vector<Job>& jobs);

// Whether a name is a capture's: it ends in .kom, in any case.
bool is_capture_name(const std::string& path);

// The name without its folder and its last extension: "/a/take1.KOM" gives "take1".
std::string stem_of(const std::string& path);

// The output's name without its extension, for the intermediate files kept beside it.
std::string output_stem(const std::string& output);

}  // namespace zafmake
