#include "zafmake/inputs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cli/lower_case.h"
#include "cli/output_file.h"
#include "zafmake/media_inputs.h"

namespace zafmake {

namespace fs = std::filesystem;

namespace {

struct Found {
  std::string path;
  std::string folder;  // where it lies below the folder it was found in ("" if named)
  std::string error;
};

// A file of a folder left out, and why.
using Skipped = std::pair<std::string, std::string>;

// The captures and media files in a folder, sorted by path; with recursive, those in its
// folders too. Other files, and names whose file cannot be reached (a link that leads
// nowhere or round in a loop), go to skipped.
std::vector<Found> inputs_in(const std::string& folder, bool recursive,
                             std::vector<Skipped>& skipped, std::string& error) {
  std::vector<Found> found;
  std::error_code ec;
  auto add = [&](const fs::directory_entry& e) {
    std::error_code type_ec;
    const bool regular = e.is_regular_file(type_ec);
    const std::string path = e.path().string();
    if (type_ec) {
      skipped.push_back({path, type_ec.message()});
      return;
    }
    if (!regular) return;
    if (!is_capture_name(path) && !is_media_name(path)) {
      skipped.push_back({path, "neither a capture (.kom) nor a media file by its name"});
      return;
    }
    const fs::path below = e.path().lexically_relative(folder).parent_path();
    found.push_back({path, below == "." ? "" : below.string(), ""});
  };
  if (recursive) {
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      add(*it);
  } else {
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) add(*it);
  }
  if (ec) error = "cannot read the folder: " + ec.message();
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.path < b.path; });
  std::sort(skipped.begin(), skipped.end());
  return found;
}

bool ends_with_slash(const std::string& s) { return !s.empty() && s.back() == '/'; }

}  // namespace

bool is_capture_name(const std::string& path) {
  return zaf::cli::lower_case(fs::path(path).extension().string()) == ".kom";
}

std::string stem_of(const std::string& path) { return fs::path(path).stem().string(); }

std::string output_stem(const std::string& output) {
  const fs::path p(output);
  return (p.parent_path() / p.stem()).string();
}

namespace {

// By the files the names lead to (links, case, standard input): an output that is another
// input of the run, or the output of an earlier input, is refused for that input. One that
// is its own input is left to the input's own checks, which say so.
void refuse_shared_files(std::vector<Job>& jobs) {
  std::vector<zaf::cli::FileKey> inputs;
  for (const Job& job : jobs) {
    zaf::cli::FileKey key;
    std::string reason;
    inputs.push_back(zaf::cli::file_key(job.input, key, reason) ? key : zaf::cli::FileKey{});
  }
  std::vector<zaf::cli::FileKey> outputs(jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) {
    Job& job = jobs[i];
    if (!job.error.empty()) continue;
    outputs[i] = zaf::cli::output_key(job.output);
    for (size_t j = 0; j < jobs.size() && job.error.empty(); ++j)
      if (j != i && inputs[j].inode != 0 && outputs[i] == inputs[j])
        job.error = job.output + " is the input " + jobs[j].shown + "; name another output with -o";
    for (size_t j = 0; j < i && job.error.empty(); ++j)
      if (jobs[j].error.empty() && outputs[i] == outputs[j])
        job.error = job.output + " is the output of " + jobs[j].shown + " already";
  }
}

}  // namespace

bool list_jobs(const Settings& s, std::vector<Job>& jobs, std::string& error,
               std::vector<std::string>* notes) {
  // The summary and --print-jobs' commands go to standard output: a clip there would mix
  // with them.
  if (!s.output.empty() && zaf::cli::is_standard_output(s.output)) {
    error = "-o " + s.output + ": standard output carries the summary; name a file";
    return false;
  }
  std::vector<Found> found;
  bool stdin_seen = false;
  for (const std::string& operand : s.inputs) {
    if (operand == "-") {
      if (stdin_seen) {
        error = "standard input ('-') is given more than once";
        return false;
      }
      stdin_seen = true;
      found.push_back({"-", "", ""});
      continue;
    }
    std::error_code ec;
    const fs::file_status st = fs::status(operand, ec);
    if (ec || !fs::exists(st)) {
      found.push_back({operand, "", ec ? ec.message() : "No such file or directory"});
    } else if (fs::is_directory(st)) {
      std::string folder_error;
      std::vector<Skipped> skipped;
      std::vector<Found> inside = inputs_in(operand, s.recursive, skipped, folder_error);
      if (notes != nullptr)
        for (const auto& [path, why] : skipped) notes->push_back(path + ": skipped: " + why);
      if (!folder_error.empty() || inside.empty())
        found.push_back({operand, "", folder_error.empty() ? "no captures or media files in this folder"
                                                           : folder_error});
      found.insert(found.end(), inside.begin(), inside.end());
    } else {
      found.push_back({operand, "", ""});
    }
  }

  std::error_code ec;
  const bool output_is_folder =
      !s.output.empty() && (ends_with_slash(s.output) || fs::is_directory(s.output, ec));
  if (!s.output.empty() && !output_is_folder && found.size() > 1) {
    error = "-o " + s.output + ": with " + std::to_string(found.size()) +
            " inputs the output must be a folder (one that exists, or a name ending in '/')";
    return false;
  }

  // Before any work: a folder that cannot take the outputs stops the run with the reason.
  if (!s.output.empty() && !s.print_jobs) {
    const std::string trouble = zaf::cli::check_output_folder(
        output_is_folder ? s.output + "/" : s.output, output_is_folder);
    if (!trouble.empty()) {
      error = "-o " + s.output + ": " + trouble;
      // A file's folder is made only when -o names that folder: say which one is missing.
      const fs::path folder = fs::path(s.output).parent_path();
      if (!output_is_folder && !folder.empty() && !fs::exists(fs::symlink_status(folder, ec)))
        error = "-o " + s.output + ": the folder '" + folder.string() +
                "' does not exist (make it, or give -o " + folder.string() +
                "/ to have zafmake make it)";
      return false;
    }
  }

  const std::string extension = output_suffix(s);
  for (const Found& f : found) {
    Job job{f.path, f.path == "-" ? "standard input" : f.path, "", f.error};
    const std::string stem = f.path == "-" ? "stdin" : stem_of(f.path);
    if (output_is_folder) {
      job.output = (fs::path(s.output) / f.folder / (stem + extension)).lexically_normal().string();
      job.make_folders = true;
    } else if (!s.output.empty()) {
      job.output = s.output;
    } else if (f.path == "-") {
      if (job.error.empty()) job.error = "standard input needs -o FILE for its output";
    } else {
      job.output = (fs::path(f.path).parent_path() / (stem + extension)).string();
    }
    jobs.push_back(job);
  }
  refuse_shared_files(jobs);
  return true;
}

std::vector<zaf::cli::FileKey> input_keys(const std::vector<Job>& jobs) {
  std::vector<zaf::cli::FileKey> keys;
  for (const Job& job : jobs) {
    zaf::cli::FileKey key;
    std::string reason;
    if (zaf::cli::file_key(job.input, key, reason)) keys.push_back(key);
  }
  return keys;
}

}  // namespace zafmake
