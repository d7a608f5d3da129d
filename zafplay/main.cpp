// zafplay: checks a ZAF3, ZAF4 or ZAF5 clip and prints a summary; exports its frames and
// sound as PNG and WAV files, and plays it in a window.
//   zafplay [--sheet=FILE] [--frames-dir=DIR] [--wav=FILE] [--play] ... CLIP
#include <cstdio>
#include <string>

#include "check.h"
#include "cli/report.h"
#include "command_line.h"
#include "export.h"
#include "formats/arguments.h"
#include "formats/files.h"
#include "player.h"
#include "video_file.h"

namespace {

constexpr const char* kTool = "zafplay";

zafplay::ClipReader check_reader;  // buffers for the checking pass

[[noreturn]] void fail(const std::string& text) { zaf::cli::fail(kTool, text); }

// Each pass reads the clip again from its first byte.
std::FILE* open_clip_file(const std::string& name) {
  std::FILE* in = zaf::open_input_file(name.c_str());
  if (in == nullptr) fail(name + ": cannot open the clip");
  return in;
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
  const std::string& name = options.clip;

  // Everything is checked before anything is written or shown.
  zafplay::ClipStats stats;
  std::FILE* in = open_clip_file(name);
  const zafplay::ClipStatus status = zafplay::check_clip(in, check_reader, stats);
  std::fclose(in);
  if (status != zafplay::ClipStatus::ok) fail(name + ": " + zafplay::describe(check_reader, status));
  const zafplay::ClipHeader& header = check_reader.header;

  if (!zafplay::check_export(options.exports, header, error)) fail(name + ": " + error);
  const double frame_rate = options.frame_rate > 0 ? options.frame_rate : zafplay::clip_frame_rate(header);
  if (options.play) {
    if (!zafplay::playback_available(error)) fail(error);
    if (frame_rate <= 0) fail(name + ": the clip has no frame rate; give one with --fps");
  }

  zafplay::print_summary(stdout, header, stats);
  if (stats.trailing_bytes > 0)
    std::fprintf(stderr, "%s: warning: %s: %ld bytes after the last frame are ignored\n", kTool,
                 name.c_str(), stats.trailing_bytes);

  if (zafplay::wants_export(options.exports)) {
    in = open_clip_file(name);
    const bool exported = zafplay::export_clip(in, options.exports, stdout, error);
    std::fclose(in);
    if (!exported) fail(error);
  }

  if (!options.video.empty()) {
    in = open_clip_file(name);
    const bool written = zafplay::export_video_file(in, options.video, options.window_scale,
                                                    options.frame_rate, stdout, error);
    std::fclose(in);
    if (!written) fail(options.video + ": " + error);
  }

  if (options.play) {
    zafplay::PlaySettings play;
    play.title = "zafplay - " + name;
    if (options.window_scale > 0) play.scale = options.window_scale;
    play.frame_rate = frame_rate;
    std::fflush(stdout);
    in = open_clip_file(name);
    const bool played = zafplay::play_clip(in, play, error);
    std::fclose(in);
    if (!played) fail(error);
  }

  if (std::fflush(stdout) != 0) return 1;
  return 0;
}
