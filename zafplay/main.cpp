// zafplay: checks KOM captures and ZAF3, ZAF4 or ZAF5 clips and prints a summary of each;
// exports a clip's frames and sound as PNG and WAV files, and plays it in a window.
//   zafplay [--sheet=FILE] [--frames-dir=DIR] [--wav=FILE] [--play] [--json] ... CLIP...
// Each clip is checked, then (one clip only) exported and played.
#include <cstdio>
#include <string>

#include "clip/check.h"
#include "cli/cleanup.h"
#include "cli/report.h"
#include "cli/version.h"
#include "zafplay/clip_source.h"
#include "zafplay/output_names.h"
#include "zafplay/command_line.h"
#include "console/arguments.h"
#include "console/files.h"
#include "zafplay/export.h"
#include "zafplay/json_summary.h"
#include "zafplay/player.h"
#include "zafplay/video_file.h"

namespace {

constexpr const char* kTool = "zafplay";

zafclip::ClipReader check_reader;  // buffers for the checking pass

[[noreturn]] void fail(const std::string& text) { zaf::cli::fail(kTool, text); }

// A clip named on the command line, with what its check found.
struct Clip {
  std::string name;
  zafplay::ClipSource source;
  zafplay::ClipReport report;
  double frame_rate = 0;  // --fps, or else the clip's own

  bool good() const { return report.problem.empty(); }
};

// Reads the whole clip once, checking it; the report gets what was found. Returns the clip
// left open at its start (nullptr when it could not be opened), for the outputs to be
// compared with.
std::FILE* check_pass(Clip& clip, bool opened, const std::string& why) {
  zafplay::ClipReport& report = clip.report;
  if (!opened) {
    report.problem = why;
    return nullptr;
  }
  std::FILE* in = zafplay::open_pass(clip.source);
  if (in == nullptr) {
    report.problem = "cannot open the clip";
    return nullptr;
  }
  const zafclip::ClipStatus status = zafclip::check_clip(in, check_reader, report.stats);
  report.header_read =
      status != zafclip::ClipStatus::bad_magic && status != zafclip::ClipStatus::short_header;
  report.header = check_reader.header;
  if (status != zafclip::ClipStatus::ok) report.problem = zafclip::describe(check_reader, status);
  return in;
}

// Ends the run over what the exports, the video or the window would refuse, before
// anything is written or shown. in is the clip as checked.
void refuse_early(const zafplay::Options& options, const Clip& clip, std::FILE* in) {
  const std::string& name = clip.name;
  const zafclip::ClipHeader& header = clip.report.header;
  // Standard input redirected from a file is that file, though it was read into memory.
  std::FILE* clip_file = name == "-" ? stdin : in;
  std::string error;
  if (zafplay::wants_export(options.exports)) {
    if (!zafplay::check_export(options.exports, header, error)) fail(name + ": " + error);
    if (!zafplay::outputs_spare_the_clip(clip_file, options.exports, header.frame_count, error))
      fail(error);
  }
  if (!options.video.empty()) {
    if (header.kind == zafclip::ClipKind::kom)
      fail(name + ": --video takes a ZAF3, ZAF4 or ZAF5 clip; convert the capture first");
    if (zaf::is_same_file(clip_file, options.video.c_str()))
      fail(options.video + ": this output is the clip itself; nothing written");
    if (!zafplay::check_video_export(options.video, header, options.frame_rate, error))
      fail(options.video + ": " + error);
  }
  const std::string twice = zafplay::output_named_twice(
      zafplay::run_outputs(options.exports, options.video, header.frame_count));
  if (!twice.empty()) fail(twice);
  if (options.play) {
    if (clip.frame_rate <= 0) fail(name + ": the clip has no frame rate; give one with --fps");
    if (!zafplay::playback_available(error)) fail(error);
  }
}

// Opens the clip, checks it and refuses early what cannot be done with it.
void check(const zafplay::Options& options, Clip& clip) {
  std::string why;
  const bool opened = zafplay::open_clip_source(clip.name, clip.source, why);
  clip.report.name = clip.name;
  std::FILE* in = check_pass(clip, opened, why);
  clip.frame_rate =
      options.frame_rate > 0 ? options.frame_rate : zafclip::clip_frame_rate(clip.report.header);
  if (clip.good()) refuse_early(options, clip, in);
  if (in != nullptr) std::fclose(in);
}

// The clip's summary (or JSON), its fault, and a warning about bytes after its end.
void print_report(const zafplay::Options& options, const Clip& clip, std::FILE* summary_stream) {
  const zafplay::ClipReport& report = clip.report;
  if (options.json) {
    zafplay::print_json(stdout, report);
  } else if (clip.good()) {
    if (options.clips.size() > 1) std::fprintf(summary_stream, "clip: %s\n", clip.name.c_str());
    zafclip::print_summary(summary_stream, report.header, report.stats);
  }
  if (!clip.good()) {
    if (!options.json) zaf::cli::error(kTool, clip.name + ": " + report.problem);
    return;
  }
  if (report.stats.trailing_bytes > 0)
    zaf::cli::warning(kTool, clip.name + ": " + std::to_string(report.stats.trailing_bytes) +
                                 " bytes after the last frame are ignored");
}

// Reads the clip again for one more pass.
std::FILE* reopen(const Clip& clip) {
  std::FILE* in = zafplay::open_pass(clip.source);
  if (in == nullptr) fail(clip.name + ": cannot open the clip");
  return in;
}

// The PNGs and the WAV, then the video, each from a pass of its own.
void export_files(const zafplay::Options& options, const Clip& clip, std::FILE* report_stream) {
  // No partial export stays after Ctrl-C; the window handles the signals its own way.
  zaf::cli::install_clean_up_handlers();
  std::string error;
  if (zafplay::wants_export(options.exports)) {
    std::FILE* in = reopen(clip);
    const bool exported = zafplay::export_clip(in, options.exports, report_stream, error);
    std::fclose(in);
    if (!exported) fail(error);
  }
  if (!options.video.empty()) {
    std::FILE* in = reopen(clip);
    const bool written = zafplay::export_video_file(in, options.video, options.window_scale,
                                                    options.frame_rate, report_stream, error);
    std::fclose(in);
    if (!written) fail(options.video + ": " + error);
  }
  zaf::cli::uninstall_clean_up_handlers();
}

void play(const zafplay::Options& options, const Clip& clip) {
  zafplay::PlaySettings play;
  play.name = clip.name;
  if (options.window_scale > 0) play.scale = options.window_scale;
  play.aspect = options.window_aspect;
  play.frame_rate = clip.frame_rate;
  play.mute = options.mute;
  std::fflush(stdout);
  std::string error;
  if (!zafplay::play_clip(clip.source, play, stderr, error)) fail(error);
}

}  // namespace

int main(int argc, char** argv) {
  zafplay::Options options;
  std::string error;
  if (!zafplay::parse_command_line(zaf::program_arguments(argc, argv), options, error))
    return zaf::cli::usage_error(stderr, kTool, error);
  if (options.help) {
    std::fputs(zafplay::help_text().c_str(), stdout);
    return 0;
  }
  if (options.version) return zaf::cli::print_version(stdout, kTool);

  // Standard output carries the JSON or an export; the other text goes to standard error.
  const bool data_on_stdout = zafplay::exports_to_stdout(options.exports);
  std::FILE* summary_stream = data_on_stdout ? stderr : stdout;
  std::FILE* report_stream = data_on_stdout || options.json ? stderr : stdout;
  int exit_status = 0;
  for (const std::string& name : options.clips) {
    Clip clip;
    clip.name = name;
    check(options, clip);
    print_report(options, clip, summary_stream);
    if (!clip.good()) {
      exit_status = 1;
      continue;
    }
    export_files(options, clip, report_stream);
    if (options.play) play(options, clip);
  }
  if (std::fflush(stdout) != 0) return 1;
  return exit_status;
}
