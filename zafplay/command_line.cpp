#include "command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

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

bool read_int(const std::string& name, const char* text, int low, int high, int& value,
              std::string& error) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || errno != 0 || v < low || v > high) {
    error = name + ": '" + text + "' is not a number from " + std::to_string(low) + " to " +
            std::to_string(high);
    return false;
  }
  value = int(v);
  return true;
}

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

enum class Id { sheet, columns, every, frames_dir, scale, wav, play, fps, help };

struct OptionName {
  Id id;
  char short_name;  // 0: long form only
  std::string_view long_name;
  bool takes_value;
};

constexpr OptionName kOptions[] = {
    {Id::sheet, 's', "sheet", true},        {Id::columns, 0, "columns", true},
    {Id::every, 0, "every", true},          {Id::frames_dir, 0, "frames-dir", true},
    {Id::scale, 0, "scale", true},          {Id::wav, 'w', "wav", true},
    {Id::play, 'p', "play", false},         {Id::fps, 0, "fps", true},
    {Id::help, 'h', "help", false},
};

}  // namespace

bool parse_command_line(std::span<const char* const> args, Options& o, std::string& error) {
  bool options_ended = false;
  bool have_clip = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      if (have_clip) {
        error = "one clip at a time ('" + o.clip + "' and '" + std::string(arg) + "')";
        return false;
      }
      o.clip = std::string(arg);
      have_clip = true;
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }

    const OptionName* option = nullptr;
    const char* inline_value = nullptr;
    std::string shown;  // the option as written, for messages
    if (arg[1] == '-') {
      const size_t eq = arg.find('=');
      const std::string_view name = arg.substr(2, eq == std::string_view::npos ? eq : eq - 2);
      shown = "--" + std::string(name);
      for (const OptionName& n : kOptions)
        if (name == n.long_name) option = &n;
      if (eq != std::string_view::npos) inline_value = args[i] + eq + 1;
    } else {
      shown = std::string(arg.substr(0, 2));
      for (const OptionName& n : kOptions)
        if (n.short_name != 0 && arg[1] == n.short_name) option = &n;
      if (arg.size() > 2) inline_value = args[i] + 2;
    }
    if (option == nullptr) {
      error = "unknown option '" + std::string(arg) + "'";
      return false;
    }

    const char* value = inline_value;
    if (!option->takes_value && value != nullptr) {
      error = "option '" + shown + "' takes no value";
      return false;
    }
    if (option->takes_value && value == nullptr) {
      if (i + 1 == args.size()) {
        error = "option '" + shown + "' needs a value";
        return false;
      }
      value = args[++i];
    }
    if (option->takes_value && *value == '\0') {
      error = "option '" + shown + "' needs a value";
      return false;
    }

    bool ok = true;
    switch (option->id) {
      case Id::sheet: o.exports.sheet = value; break;
      case Id::frames_dir: o.exports.frames_dir = value; break;
      case Id::wav: o.exports.wav = value; break;
      case Id::columns: ok = read_int(shown, value, 1, kMaxColumns, o.exports.columns, error); break;
      case Id::every: ok = read_int(shown, value, 1, 65535, o.exports.every, error); break;
      case Id::scale:
        ok = read_int(shown, value, 1, kMaxScale, o.exports.scale, error);
        o.window_scale = o.exports.scale;
        break;
      case Id::fps: ok = read_fps(shown, value, o.frame_rate, error); break;
      case Id::play: o.play = true; break;
      case Id::help: o.help = true; break;
    }
    if (!ok) return false;
  }
  if (o.help) return true;
  if (!have_clip) {
    error = "no clip named";
    return false;
  }
  return true;
}

}  // namespace zafplay
