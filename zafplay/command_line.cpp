#include "zafplay/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "cli/help_text.h"
#include "cli/option_reader.h"

namespace zafplay {

namespace {

constexpr double kMinFps = 0.1, kMaxFps = 1000;

bool read_fps(const std::string& name, const char* text, double& value, std::string& error) {
  // Decimal only: strtod alone would also take "0x10", "1e2" and " 5".
  const bool decimal = zaf::cli::is_decimal(text);
  errno = 0;
  const double v = decimal ? std::strtod(text, nullptr) : 0;
  if (!decimal || errno != 0 || !std::isfinite(v) || v < kMinFps || v > kMaxFps) {
    error = name + ": '" + text + "' is not a frame rate from 0.1 to 1000";
    return false;
  }
  value = v;
  return true;
}

enum Id {
  sheet, columns, every, frames_dir, scale, aspect, wav, play, mute, fps, json, help, version,
  video
};

constexpr zaf::cli::Option kOptions[] = {
    {sheet, 's', "sheet", "FILE", "write a contact sheet of the frames as one PNG (- for\n"
                                  "standard output)"},
    {columns, 0, "columns", "N", "frames in a row of the sheet, 1 to 64 (default 10)"},
    {every, 0, "every", "N", "put every Nth frame on the sheet (default 1, or more so that\n"
                             "the sheet holds at most 60 frames)"},
    {frames_dir, 0, "frames-dir", "DIR",
     "write every frame as DIR/frame-0000.png, ... (DIR is made)"},
    {scale, 0, "scale", "N", "pixel size in the PNGs (default 1), in the window and in\n"
                             "the video (default 4), 1 to 8"},
    {aspect, 0, "aspect", "SHAPE", "pixel shape: screen (5:4 wide, as on the screen the clips\n"
                                   "were made for; the window's default) or square (the PNGs'\n"
                                   "default, one PNG pixel a frame pixel)"},
    {wav, 'w', "wav", "FILE", "write the sound of a ZAF5 clip or capture as an 8-bit WAV\n"
                              "file (- for standard output)"},
    {video, 0, "video", "FILE", "write a ZAF3/4/5 clip as a video: .mp4, .webm, .mkv or .gif,\n"
                                "pixels 5:4 wide as on the screen, --scale default 4"},
    {play, 'p', "play", "", "play the clip in a window with its sound: space pauses,\n"
                            "left and right step a frame while paused, Home goes back\n"
                            "to the start, Escape stops"},
    {mute, 0, "mute", "", "play without sound"},
    {fps, 0, "fps", "N", "frame rate for --play and --video, for a clip that has\n"
                         "none or to override it (0.1 to 1000)"},
    {json, 0, "json", "", "print each summary as one line of JSON"},
    {help, 'h', "help", "", "show this help and exit"},
    {version, 0, "version", "", "show the version and exit"},
};

constexpr const char* kUsage =
    "Usage: zafplay [options] CLIP...\n"
    "Checks KOM captures and ZAF3, ZAF4 or ZAF5 clips (known by their first bytes, whatever\n"
    "the name), decoding every frame, and prints a summary of each. It can also export the\n"
    "frames and the sound of one clip, and play it. CLIP - reads standard input.\n";

constexpr const char* kNotes =
    "A broken clip is reported with what is wrong and where, with exit status 1; nothing\n"
    "is exported or played from it. Grey levels 0 to 3 become 0, 85, 170 and 255 in the\n"
    "PNGs; a 4-bit sample n becomes the 8-bit sample n x 16; a capture's frames are in\n"
    "colour and its sound is decoded as adpdec decodes it by default. When an export goes\n"
    "to standard output, the summary goes to standard error.\n";

bool read_aspect(const std::string& name, const std::string& text, Options& o, std::string& error) {
  if (text == "screen" || text == "square") {
    o.window_aspect = o.exports.aspect = text == "screen" ? zafclip::Aspect::screen : zafclip::Aspect::square;
    return true;
  }
  error = name + ": '" + text + "' is not screen or square";
  return false;
}

}  // namespace

std::string help_text() { return zaf::cli::help_text(kUsage, kOptions, kNotes); }

bool parse_command_line(std::span<const char* const> args, Options& o, std::string& error) {
  using zaf::cli::read_int;
  bool have_clip = false;
  zaf::cli::OptionReader reader(args, kOptions, zaf::cli::EmptyValues::refused);
  zaf::cli::Argument a;
  while (reader.next(a, error)) {
    if (a.option == nullptr) {
      if (!have_clip) o.clip = a.value;
      o.clips.push_back(a.value);
      have_clip = true;
      continue;
    }
    const char* value = a.value;
    const std::string& shown = a.shown;
    bool ok = true;
    switch (Id(a.option->id)) {
      case sheet: o.exports.sheet = value; break;
      case frames_dir: o.exports.frames_dir = value; break;
      case wav: o.exports.wav = value; break;
      case video: o.video = value; break;
      case columns: ok = read_int(shown, value, 1, kMaxColumns, o.exports.columns, error); break;
      case every: ok = read_int(shown, value, 1, 65535, o.exports.every, error); break;
      case scale:
        ok = read_int(shown, value, 1, kMaxScale, o.exports.scale, error);
        o.window_scale = o.exports.scale;
        break;
      case aspect: ok = read_aspect(shown, value, o, error); break;
      case fps: ok = read_fps(shown, value, o.frame_rate, error); break;
      case play: o.play = true; break;
      case mute: o.mute = true; break;
      case json: o.json = true; break;
      case help: o.help = true; break;
      case version: o.version = true; break;
    }
    if (!ok) return false;
  }
  if (reader.failed()) return false;
  if (o.help || o.version) return true;
  if (!have_clip) {
    error = "no clip named";
    return false;
  }
  if (o.clips.size() > 1 && (o.play || wants_export(o.exports) || !o.video.empty())) {
    error = "--sheet, --frames-dir, --wav, --video and --play take one clip ('" + o.clips[0] + "' and '" +
            o.clips[1] + "')";
    return false;
  }
  if (o.json && exports_to_stdout(o.exports)) {
    error = "--json and an export to standard output cannot share it";
    return false;
  }
  return true;
}

}  // namespace zafplay
