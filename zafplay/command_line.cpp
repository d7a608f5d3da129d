#include "command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "cli/option_reader.h"

namespace zafplay {

const char* const kHelpText =
    "Usage: zafplay [options] CLIP\n"
    "Checks a ZAF3, ZAF4 or ZAF5 clip, decoding every frame, and prints a summary.\n"
    "It can also export the frames and the sound, and play the clip.\n"
    "\n"
    "  -s, --sheet=FILE       write a contact sheet of the frames as one PNG\n"
    "      --columns=N        frames in a row of the sheet, 1 to 64 (default 10)\n"
    "      --every=N          put every Nth frame on the sheet (default 1, or more so that\n"
    "                         the sheet holds at most 60 frames)\n"
    "      --frames-dir=DIR   write every frame as DIR/frame-0000.png, ... (DIR is made)\n"
    "      --scale=N          pixel size in the PNGs (default 1) and in the window\n"
    "                         (default 4), 1 to 8\n"
    "  -w, --wav=FILE         write the sound of a ZAF5 clip as an 8-bit WAV file\n"
    "      --video=FILE       write the clip as a video: .mp4, .webm, .mkv or .gif, pixels\n"
    "                         5:4 wide as on the screen, --scale default 4\n"
    "  -p, --play             play the clip in a window with its sound: space pauses,\n"
    "                         Escape stops\n"
    "      --fps=N            frame rate to play at, for a clip that has none or to\n"
    "                         override it (0.1 to 1000)\n"
    "  -h, --help             show this help and exit\n"
    "\n"
    "A broken clip is reported with what is wrong and where, with exit status 1; nothing\n"
    "is exported or played from it. Grey levels 0 to 3 become 0, 85, 170 and 255 in the\n"
    "PNGs; a 4-bit sample n becomes the 8-bit sample n x 16.\n";

namespace {

constexpr double kMinFps = 0.1, kMaxFps = 1000;

bool read_fps(const std::string& name, const char* text, double& value, std::string& error) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  if (*text == '\0' || *end != '\0' || errno != 0 || !std::isfinite(v) || v < kMinFps ||
      v > kMaxFps) {
    error = name + ": '" + text + "' is not a frame rate from 0.1 to 1000";
    return false;
  }
  value = v;
  return true;
}

enum Id { sheet, columns, every, frames_dir, scale, wav, play, fps, help, video };

constexpr zaf::cli::OptionName kOptions[] = {
    {sheet, 's', "sheet", true},        {columns, 0, "columns", true},
    {every, 0, "every", true},          {frames_dir, 0, "frames-dir", true},
    {scale, 0, "scale", true},          {wav, 'w', "wav", true},
    {play, 'p', "play", false},         {fps, 0, "fps", true},
    {help, 'h', "help", false},         {video, 0, "video", true},
};

}  // namespace

bool parse_command_line(std::span<const char* const> args, Options& o, std::string& error) {
  using zaf::cli::read_int;
  bool have_clip = false;
  zaf::cli::OptionReader reader(args, kOptions, zaf::cli::EmptyValues::refused);
  zaf::cli::Argument a;
  while (reader.next(a, error)) {
    if (a.option == nullptr) {
      if (have_clip) {
        error = "one clip at a time ('" + o.clip + "' and '" + a.value + "')";
        return false;
      }
      o.clip = a.value;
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
      case fps: ok = read_fps(shown, value, o.frame_rate, error); break;
      case play: o.play = true; break;
      case help: o.help = true; break;
    }
    if (!ok) return false;
  }
  if (reader.failed()) return false;
  if (o.help) return true;
  if (!have_clip) {
    error = "no clip named";
    return false;
  }
  return true;
}

}  // namespace zafplay
