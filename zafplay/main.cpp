// zafplay: checks KOM captures and ZAF3, ZAF4 or ZAF5 clips and prints a summary of each;
// exports a clip's frames and sound as PNG and WAV files, and plays it in a window.
//   zafplay [--sheet=FILE] [--frames-dir=DIR] [--wav=FILE] [--play] [--json] ... CLIP...
#include <cstdio>
#include <string>

#include "check.h"
#include "cli/report.h"
#include "cli/version.h"
#include "clip_source.h"
#include "command_line.h"
#include "convcli/arguments.h"
#include "convcli/files.h"
#include "export.h"
#include "json_summary.h"
#include "player.h"
#include "video_file.h"

namespace {

constexpr const char* kTool = "zafplay";

zafplay::ClipReader check_reader;  // buffers for the checking pass

[[noreturn]] void fail(const std::string& text) { zaf::cli::fail(kTool, text); }

// Reads the whole clip once, checking it; report gets what was found. in is left open on
// the clip (nullptr when it could not be opened), for the outputs to be compared with.
void check_one(const zafplay::ClipSource& source, bool opened, const std::string& why,
               zafplay::ClipReport& report, std::FILE*& in) {
  in = nullptr;
  if (!opened) {
    report.problem = why;
    return;
  }
  in = zafplay::open_pass(source);
  if (in == nullptr) {
    report.problem = "cannot open the clip";
    return;
  }
  const zafplay::ClipStatus status = zafplay::check_clip(in, check_reader, report.stats);
  report.header_read =
      status != zafplay::ClipStatus::bad_magic && status != zafplay::ClipStatus::short_header;
  report.header = check_reader.header;
  if (status != zafplay::ClipStatus::ok) report.problem = zafplay::describe(check_reader, status);
}

}  // namespace

int main(int argc, char** argv) {
  zafplay::Options options;
  std::string error;
  if (!zafplay::parse_command_line(zaf::program_arguments(argc, argv), options, error))
    return zaf::cli::usage_error(stderr, kTool, error);
  if (options.help) {
    std::fputs(zafplay::kHelpText, stdout);
    return 0;
  }
  if (options.version) return zaf::cli::print_version(stdout, kTool);

  const bool exporting = zafplay::wants_export(options.exports);
  // Standard output carries the JSON or an export; the other text goes to standard error.
  const bool data_on_stdout = zafplay::exports_to_stdout(options.exports);
  std::FILE* summary_stream = data_on_stdout ? stderr : stdout;
  std::FILE* report_stream = data_on_stdout || options.json ? stderr : stdout;
  const bool several = options.clips.size() > 1;
  int exit_status = 0;

  for (const std::string& name : options.clips) {
    zafplay::ClipSource source;
    std::string why;
    const bool opened = zafplay::open_clip_source(name, source, why);
    zafplay::ClipReport report;
    report.name = name;
    std::FILE* in = nullptr;
    check_one(source, opened, why, report, in);
    const zafplay::ClipHeader& header = report.header;

    // What can be refused before anything is written or shown (one clip only).
    if (report.problem.empty() && exporting) {
      if (!zafplay::check_export(options.exports, header, error)) fail(name + ": " + error);
      // Standard input redirected from a file is that file, though it was read into memory.
      std::FILE* clip_file = name == "-" ? stdin : in;
      if (!zafplay::outputs_spare_the_clip(clip_file, options.exports, header.frame_count, error))
        fail(error);
    }
    if (report.problem.empty() && !options.video.empty()) {
      if (header.kind == zafplay::ClipKind::kom)
        fail(name + ": --video takes a ZAF3, ZAF4 or ZAF5 clip; convert the capture first");
      std::FILE* clip_file = name == "-" ? stdin : in;
      if (zaf::is_same_file(clip_file, options.video.c_str()))
        fail(options.video + ": this output is the clip itself; nothing written");
      if (!zafplay::check_video_export(options.video, header, options.frame_rate, error))
        fail(options.video + ": " + error);
    }
    if (in != nullptr) std::fclose(in);
    const double frame_rate =
        options.frame_rate > 0 ? options.frame_rate : zafplay::clip_frame_rate(header);
    if (report.problem.empty() && options.play) {
      if (frame_rate <= 0) fail(name + ": the clip has no frame rate; give one with --fps");
      if (!zafplay::playback_available(error)) fail(error);
    }

    if (options.json) {
      zafplay::print_json(stdout, report);
    } else if (report.problem.empty()) {
      if (several) std::fprintf(summary_stream, "clip: %s\n", name.c_str());
      zafplay::print_summary(summary_stream, header, report.stats);
    }
    if (!report.problem.empty()) {
      if (!options.json) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s: %s\n", kTool, name.c_str(), report.problem.c_str());
      }
      exit_status = 1;
      continue;
    }
    if (report.stats.trailing_bytes > 0) {
      std::fflush(stdout);
      std::fprintf(stderr, "%s: warning: %s: %ld bytes after the last frame are ignored\n", kTool,
                   name.c_str(), report.stats.trailing_bytes);
    }

    if (exporting) {
      in = zafplay::open_pass(source);
      if (in == nullptr) fail(name + ": cannot open the clip");
      const bool exported = zafplay::export_clip(in, options.exports, report_stream, error);
      std::fclose(in);
      if (!exported) fail(error);
    }
    if (!options.video.empty()) {
      in = zafplay::open_pass(source);
      if (in == nullptr) fail(name + ": cannot open the clip");
      const bool written = zafplay::export_video_file(in, options.video, options.window_scale,
                                                      options.frame_rate, report_stream, error);
      std::fclose(in);
      if (!written) fail(options.video + ": " + error);
    }
    if (options.play) {
      zafplay::PlaySettings play;
      play.name = name;
      if (options.window_scale > 0) play.scale = options.window_scale;
      play.aspect = options.window_aspect;
      play.frame_rate = frame_rate;
      play.mute = options.mute;
      std::fflush(stdout);
      if (!zafplay::play_clip(source, play, stderr, error)) fail(error);
    }
  }

  if (std::fflush(stdout) != 0) return 1;
  return exit_status;
}
