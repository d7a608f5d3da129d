/*
 * Writes what a run did, as console lines or as one JSON document, and builds the shell command
 * that makes a single job again. Both reports walk jobs and outcomes by the same index and sort
 * each outcome the same way: failed, kept from an earlier run, preview, or full clip. Frame
 * length, duration and played rate come from the same helpers, so the two reports agree on them.
 */
#include "zafmake/summary.h"

#include <cstdio>
#include <filesystem>

#include "capture/exact_timing.h"
#include "cli/json_text.h"

namespace zafmake {

using zaf::cli::json_string;

namespace {

// A finished clip's frame lasts the muxer's share of sound. Before the sound, a frame lasts
// 1 / frame rate.
double frame_seconds(const Outcome& o) {
  // Without a frame rate there is no length to give; 0 here also makes the duration and the played
  // rate 0, with no division by zero.
  if (o.frame_rate <= 0) return 0;
  if (o.sound_rate == 0) return 1.0 / o.frame_rate;
  // The length is a whole number of samples over the sound rate, so it can differ a little from 1
  // / frame rate. Were the share 867 samples at 10400 Hz, a frame would last 0.08337 s and a
  // nominal 12 fps would play at about 11.995.
  return double(zaf::capture::muxer_samples(o.sound_rate, o.frame_rate)) / o.sound_rate;
}

double duration_of(const Outcome& o) { return o.frames * frame_seconds(o); }
double played_frame_rate(const Outcome& o) {
  return frame_seconds(o) > 0 ? 1.0 / frame_seconds(o) : 0;
}

// Texts as the console shows them, in a JSON list.
void print_json_list(std::FILE* out, const std::vector<std::string>& texts) {
  // The separator goes before each text but the first, so an empty list prints nothing between the
  // caller's brackets.
  for (size_t k = 0; k < texts.size(); ++k)
    std::fprintf(out, "%s%s", k == 0 ? "" : ", ", json_string(texts[k]).c_str());
}

// ", \"notes\": [...]" where the input has notes.
void print_json_notes(std::FILE* out, const Outcome& o) {
  // The key is left out when there are no notes, unlike "kept" and "warnings", which a full clip's
  // entry has even when they are empty.
  if (o.notes.empty()) return;
  std::fputs(", \"notes\": [", out);
  print_json_list(out, o.notes);
  std::fputs("]", out);
}

}  // namespace

// outcomes must hold an entry for each job, in the same order. The order of the tests matters: an
// output kept from an earlier run is reported before the preview and clip lines, which print how
// long the making took.
void print_summary(std::FILE* out, const std::vector<Job>& jobs,
                   const std::vector<Outcome>& outcomes) {
  int made = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Outcome& o = outcomes[i];
    // A failure may print several lines, yet it counts once in the totals, since made is raised
    // per job.
    if (!o.ok) {
      for (const std::string& line : failure_lines(o))
        std::fprintf(out, "%s: failed: %s\n", jobs[i].shown.c_str(), line.c_str());
      continue;
    }
    ++made;
    if (o.made_before) {
      std::fprintf(out, "%s -> %s: kept, made by an earlier run (%lld bytes)\n",
                   jobs[i].shown.c_str(), jobs[i].output.c_str(), o.bytes);
      continue;
    }
    if (!o.preview.empty()) {
      std::fprintf(out, "%s -> %s: the frame due at %s, %lld bytes, made in %.2f s\n",
                   jobs[i].shown.c_str(), jobs[i].output.c_str(), o.preview.c_str(), o.bytes,
                   o.seconds);
      continue;
    }
    std::string sound = o.sound_rate == 0 ? "no sound"
                                           : std::to_string(o.sound_rate) + " Hz sound";
    // The capture's rate is named only where it differs: 15600 Hz made from 10400 Hz reads "15600
    // Hz sound (from 10400 Hz)".
    if (o.sound_rate != 0 && o.sound_rate != o.capture_rate)
      sound += " (from " + std::to_string(o.capture_rate) + " Hz)";
    std::fprintf(out, "%s -> %s: %d frames, %s fps, %s, %.2f s, %lld bytes, made in %.2f s%s\n",
                 jobs[i].shown.c_str(), jobs[i].output.c_str(), o.frames,
                 zaf::capture::frame_rate_text(played_frame_rate(o)).c_str(),
                 sound.c_str(), duration_of(o), o.bytes, o.seconds,
                 o.turn_words.empty() ? "" : ("; " + o.turn_words).c_str());
  }
  // With two of three jobs made this ends "2 of 3 made, 1 failed"; the second half is left out
  // when none failed.
  std::fprintf(out, "%d of %zu made", made, jobs.size());
  if (made < int(jobs.size())) std::fprintf(out, ", %zu failed", jobs.size() - size_t(made));
  std::fputs("\n", out);
}

// Has the same need of matching lists as print_summary. Each entry opens with the fields common to
// all, and the branch taken adds its own and closes the brace, so a new branch must close it too.
void print_json(std::FILE* out, const std::vector<Job>& jobs,
                const std::vector<Outcome>& outcomes) {
  int made = 0;
  std::fputs("{\"inputs\": [", out);
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Outcome& o = outcomes[i];
    std::fprintf(out, "%s\n  {\"input\": %s, \"output\": %s, \"ok\": %s", i == 0 ? "" : ",",
                 json_string(jobs[i].shown).c_str(), json_string(jobs[i].output).c_str(),
                 o.ok ? "true" : "false");
    if (o.ok && o.made_before) {
      ++made;
      std::fprintf(out, ", \"made_before\": true, \"bytes\": %lld}", o.bytes);
    } else if (o.ok && !o.preview.empty()) {
      ++made;
      std::fprintf(out, ", \"preview\": %s, \"bytes\": %lld, \"seconds\": %.3f}",
                   json_string(o.preview).c_str(), o.bytes, o.seconds);
    } else if (o.ok) {
      ++made;
      std::fprintf(out,
                   ", \"frames\": %d, \"frame_rate\": %d, \"sound_rate\": %d, \"capture_rate\": "
                   "%d, \"duration\": %.3f, \"bytes\": %lld, \"seconds\": %.3f, "
                   "\"played_frame_rate\": %.4f",
                   o.frames, o.frame_rate, o.sound_rate, o.capture_rate, duration_of(o), o.bytes,
                   o.seconds, played_frame_rate(o));
      // A media file's picture: the degrees kommake turned it clockwise, and whether it then
      // mirrored it left to right.
      if (o.from_media)
        std::fprintf(out, ", \"rotation\": %d, \"mirrored\": %s", o.turn.degrees(),
                     o.turn.mirrored ? "true" : "false");
      std::fputs(", \"kept\": [", out);
      print_json_list(out, o.kept);
      std::fputs("]", out);
      std::fputs(", \"warnings\": [", out);
      print_json_list(out, o.warnings);
      std::fputs("]", out);
      print_json_notes(out, o);
      std::fputs("}", out);
    } else {
      // An empty program name means that no separate program is to be named, and zafmake stands in
      // as the one that failed.
      std::fprintf(out, ", \"program\": %s, \"message\": %s",
                   json_string(o.program.empty() ? "zafmake" : o.program).c_str(),
                   json_string(o.message).c_str());
      print_json_notes(out, o);
      std::fputs("}", out);
    }
  }
  std::fprintf(out, "\n], \"made\": %d, \"failed\": %zu}\n", made, jobs.size() - size_t(made));
}

std::string shell_quote(const std::string& word) {
  // An empty word needs its quotes, or the shell would drop the argument altogether.
  if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789-_./=,+:%@") == std::string::npos)
    return word;
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped quote and
  // opens them again: it's becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Paths are made absolute against the current folder, so the command works from whichever folder
// it is run in.
std::string job_command(const std::string& zafmake_path, const Settings& s, const Job& job) {
  namespace fs = std::filesystem;
  std::string command = shell_quote(zafmake_path);
  for (const std::string& option : s.job_options) command += " " + shell_quote(option);
  // Below -o's folder the command names the folder (with its '/'), so that it is made.
  const fs::path output = fs::absolute(job.output).lexically_normal();
  // For an output /x/out/a.zaf this names /x/out/ when folders are to be made, and the file itself
  // otherwise.
  command += " -o " + shell_quote(job.make_folders ? output.parent_path().string() + "/"
                                                   : output.string());
  command += " -- " + shell_quote(fs::absolute(job.input).lexically_normal().string());
  return command;
}

}  // namespace zafmake
