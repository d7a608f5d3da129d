#include "zafmake/command_line.h"

#include <array>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <string_view>

#include "adpdec/command_line.h"
#include "capture/source_geometry.h"
#include "chain/position_text.h"
#include "chain/zafmake_options.h"
#include "cli/help_text.h"
#include "cli/option_reader.h"
#include "clip/grey_image.h"
#include "capture/grey_picture.h"
#include "formats/kom.h"
#include "zafmake/media_inputs.h"

namespace zafmake {

namespace {

using namespace zaf::chain::zafmake_option;

// The cli's table of chain's, the same options in the same order.
constexpr auto kOptions = [] {
  std::array<zaf::cli::Option, std::size(zaf::chain::kZafmakeOptions)> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const zaf::chain::OptionLine& line = zaf::chain::kZafmakeOptions[i];
    table[i] = {line.id, line.short_name, line.long_name, line.value_name, line.help};
  }
  return table;
}();

constexpr const char* kUsage =
    "Usage: zafmake [options] INPUT...\n"
    "Makes a finished ZAF5 clip from each KOM capture (or media file, through kommake),\n"
    "running kom2zaf, zafcv, pcmlift, adpdec or adpthin, and zafpls. An INPUT is a\n"
    "capture, a media file, a folder of captures and media files (*.kom and the video\n"
    "names below, in any case) or '-' for standard input.\n";

constexpr const char* kNotes =
    "The sound route follows each capture's own rate: 7800 and 10400 Hz are brought up (or\n"
    "kept) by adpdec's rate change, 15600 Hz is brought down by adpdec or adpthin (--thin).\n"
    "Outputs appear only when the whole chain succeeded, never over an input or a file that\n"
    "appeared meanwhile. Run again after a stop: outputs already made from the same input and\n"
    "options are kept. Status 0 when every input was made (or kept).\n";

// Followed by the list of media extensions.
constexpr const char* kMediaNotes =
    "Media files go through kommake first; on them --start, --end, --duration and\n"
    "--preview count frames at the clip's rate, and only that piece is decoded. A file\n"
    "named is a capture if it begins with KOM or is named *.kom, else a media file; in a\n"
    "folder, the other files are skipped unless their names end in one of these (in any\n"
    "case):\n  ";

constexpr std::size_t kHelpIndent = 24;  // a column less than the other tools: longer lines fit

bool read_choice(const zaf::cli::Argument& a, std::initializer_list<const char*> names, int& value,
                 std::string& error) {
  int i = 0;
  std::string list;
  for (const char* n : names) {
    if (std::strcmp(a.value, n) == 0) {
      value = i;
      return true;
    }
    list += (i == 0 ? "" : i + 1 == int(names.size()) ? " or " : ", ") + std::string(n);
    ++i;
  }
  error = a.shown + ": '" + a.value + "' is not " + list;
  return false;
}

// A position, a bare number a frame number (or, for --duration, a frame count).
bool read_position(const zaf::cli::Argument& a, Position& p, std::string& error) {
  if (zaf::chain::read_position(a.value, zaf::chain::BareNumber::frame, p)) return true;
  error = a.shown + ": '" + a.value + "' is not " + zaf::chain::position_forms(zaf::chain::BareNumber::frame);
  return false;
}

bool read_weights(const zaf::cli::Argument& a, int (&w)[3], std::string& error) {
  std::string text = a.value;
  std::size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = i < 2 ? text.find(',', at) : text.size();
    if (comma == std::string::npos) break;
    const std::string part = text.substr(at, comma - at);
    if (!zaf::cli::read_int(a.shown, part.c_str(), 0, 255, w[i], error)) return false;
    at = comma + 1;
    if (i == 2) {
      if (w[0] + w[1] + w[2] > 0) return true;
      error = a.shown + ": the weights add up to 0";
      return false;
    }
  }
  error = a.shown + ": '" + text + "' is not three weights G,R,B";
  return false;
}

}  // namespace

SizeRead read_size(const char* text, int64_t& bytes) {
  constexpr std::string_view kUnits = "KMGT";
  int64_t value = 0;
  bool too_large = false;  // the digits alone pass the largest size
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) {
    const int digit = *p - '0';
    // Checked before it is multiplied, so that the value never passes the largest size.
    if (value > (kMaxInputBytes - digit) / 10) too_large = true;
    if (!too_large) value = value * 10 + digit;
  }
  if (p == text) return SizeRead::not_a_size;
  int shift = 0;
  if (*p != '\0') {
    const std::size_t unit = kUnits.find(*p);
    if (unit == std::string_view::npos || p[1] != '\0') return SizeRead::not_a_size;
    shift = 10 * int(unit + 1);
  }
  if (too_large || value > (kMaxInputBytes >> shift)) return SizeRead::too_large;
  value <<= shift;
  if (value <= 0) return SizeRead::not_a_size;
  bytes = value;
  return SizeRead::ok;
}

bool parse_command_line(std::span<const char* const> args, Settings& s, std::string& error) {
  using zaf::cli::read_decimal;
  using zaf::cli::read_int;
  namespace capture = zaf::capture;
  bool keep_or_stage = false;  // --keep or --stage given
  bool scale_given = false, aspect_given = false;
  zaf::cli::OptionReader reader(args, kOptions, zaf::cli::EmptyValues::refused);
  zaf::cli::Argument a;
  while (reader.next(a, error)) {
    if (a.option == nullptr) {
      s.inputs.push_back(a.value);
      continue;
    }
    const Id id = Id(a.option->id);
    if (id != output && id != jobs && id != recursive && id != print_jobs)
      s.job_options.push_back("--" + std::string(a.option->long_name) +
                              (a.value != nullptr ? "=" + std::string(a.value) : ""));
    bool ok = true;
    int choice = 0;
    double x = 0;
    switch (id) {
      case rate:
        ok = read_int(a.shown, a.value, 0, 99999, s.rate, error);
        if (ok && s.rate != zaf::kLowClipRate && s.rate != zaf::kHighClipRate) {
          error = a.shown + ": '" + a.value + "' is not " + std::to_string(zaf::kLowClipRate) +
                  " or " + std::to_string(zaf::kHighClipRate);
          ok = false;
        }
        break;
      case thin: s.thin = true; break;
      case filter: ok = read_choice(a, {"none", "flicker", "average"}, s.filter, error); break;
      case level: ok = read_int(a.shown, a.value, 1, 4, s.level, error); break;
      case weights: ok = read_weights(a, s.weights, error); break;
      case black: ok = read_int(a.shown, a.value, 0, 15, s.black, error); break;
      case white: ok = read_int(a.shown, a.value, 0, 15, s.white, error); break;
      case gamma:
      case brightness:
      case contrast: {  // checked here, read by kommake
        const capture::ToneLimits limits = capture::tone_limits(capture::ToneControl(id - gamma));
        ok = read_decimal(a.shown, a.value, limits.low, limits.high, x, error);
        if (ok) s.tone_options.push_back(s.job_options.back());
        break;
      }
      case colour: s.colour = true; break;
      case dither: s.dither = true, s.no_dither = false; break;
      case no_dither: s.no_dither = true, s.dither = false; break;
      case volume: {
        // A plain decimal that adpdec's own reader takes: 1 to 32767 once x 256 and truncated.
        const adpdec::SettingValue factor = adpdec::read_setting_value(a.value);
        ok = zaf::chain::read_plain_decimal(a.value, x) &&
             adpdec::check_values({&factor, 1}) == adpdec::SettingsStatus::ok;
        if (ok) s.volume = a.value;
        else error = a.shown + ": '" + a.value + "' is not a number from 0.004 to below 128";
        break;
      }
      case no_drift: s.no_drift = true; break;
      case loudness: {
        int db = 0;
        ok = read_int(a.shown, a.value, -40, 0, db, error);
        if (ok) s.sound_options.push_back("--loudness=" + std::string(a.value));
        break;
      }
      case no_normalise: s.sound_options.push_back("--no-normalise"); break;
      case compress: s.sound_options.push_back("--compress"); break;
      case start:
      case end:
        ok = read_position(a, id == start ? s.start : s.end, error);
        (id == start ? s.start_text : s.end_text) = a.value;
        break;
      case duration:
        ok = read_position(a, s.length, error);
        s.length_text = a.value;
        if (ok && (s.length.is_time ? s.length.seconds <= 0 : s.length.frame == 0)) {
          error = a.shown + ": the duration must be more than 0";
          ok = false;
        }
        break;
      case preview:
        ok = read_position(a, s.preview, error);
        s.preview_text = a.value;
        break;
      case scale:
        ok = read_int(a.shown, a.value, 1, zafclip::kMaxScale, s.preview_scale, error);
        scale_given = true;
        break;
      case aspect:
        aspect_given = true;
        ok = read_choice(a, {"screen", "square"}, choice, error);
        s.preview_aspect = a.value;
        break;
      case fps: ok = read_int(a.shown, a.value, 1, 255, s.fps, error); break;
      case fit: s.fit = Fit::fit; break;
      case fill: s.fit = Fit::fill; break;
      case crop: {
        zaf::capture::PixelRect rect;
        ok = zaf::capture::read_crop(a.value, rect);
        if (ok) s.crop = a.value;
        else error = a.shown + ": '" + a.value + "' is not " + zaf::capture::kCropForm;
        break;
      }
      case no_autorotate: s.no_autorotate = true; break;
      case accept_damaged: s.accept_damaged = true; break;
      case output: s.output = a.value; break;
      case keep:
        s.keep = true;
        keep_or_stage = true;
        break;
      case stage:
        ok = read_choice(a, {"kom", "zaf3", "zaf4", "zaf5"}, choice, error);
        s.stage = Stage(choice);
        keep_or_stage = true;
        break;
      case jobs: ok = read_int(a.shown, a.value, 1, 1024, s.jobs, error); break;
      case max_input:
        switch (read_size(a.value, s.max_input_bytes)) {
          case SizeRead::ok: break;
          case SizeRead::not_a_size:
            error = a.shown + ": '" + a.value + "' is not a size such as 4G or 500M";
            ok = false;
            break;
          case SizeRead::too_large:
            error = a.shown + ": '" + a.value + "' is more than the largest size, " +
                    std::to_string(kMaxInputBytes >> 40) + "T";
            ok = false;
            break;
        }
        break;
      case quiet: s.quiet = true; break;
      case json: s.json = true; break;
      case force: s.force = true; break;
      case recursive: s.recursive = true; break;
      case print_jobs: s.print_jobs = true; break;
      case help: s.help = true; break;
      case version: s.version = true; break;
    }
    if (!ok) return false;
  }
  if (reader.failed()) return false;
  if (s.help || s.version) return true;
  if (s.print_jobs && s.json) {  // the jobs are shell commands, never a JSON document
    error = "--json does not go with --print-jobs, which prints shell commands";
    return false;
  }

  const int black_level = s.black < 0 ? 4 : s.black, white_level = s.white < 0 ? 4 : s.white;
  if (black_level + white_level == 16) {
    error = "black level + white level is 16: no grey would be left between them";
    return false;
  }
  if (s.thin && s.rate != zaf::kLowClipRate) {
    error = "--thin makes " + std::to_string(zaf::kLowClipRate) +
            " Hz sound; it does not go with --rate " + std::to_string(s.rate);
    return false;
  }
  if (s.thin && !s.volume.empty()) {
    error = "--thin has no volume setting; --volume needs adpdec";
    return false;
  }
  if (zaf::chain::comes_before(s.end, s.start)) {
    error = "--end comes before --start";
    return false;
  }
  if (s.length.set && s.end.set) {
    error = "--duration and --end both say where the clip ends; give one";
    return false;
  }
  if (s.colour && !s.tone_options.empty()) {
    error = "--gamma, --brightness and --contrast shape the luma of the four greys, which "
            "--colour does without";
    return false;
  }
  if (!s.preview.set && (scale_given || aspect_given)) {
    error = "--scale and --aspect draw the preview: they go with --preview";
    return false;
  }
  if (s.preview.set && (s.start.set || s.end.set || s.length.set || keep_or_stage)) {
    error = "--preview draws one frame and makes no clip: it does not go with --start, --end, "
            "--duration, --keep or --stage";
    return false;
  }
  if (s.inputs.empty()) {
    error = "no input given";
    return false;
  }
  return true;
}

std::string help_text() {
  const std::string notes = std::string(kNotes) + kMediaNotes + media_extensions_text() + ".\n";
  return zaf::cli::help_text(kUsage, kOptions, notes.c_str(), kHelpIndent);
}

std::string output_suffix(const Settings& s) {
  return s.preview.set ? "-" + s.preview_text + ".png" : stage_extension(s.stage);
}

const char* stage_extension(Stage stage) {
  switch (stage) {
    case Stage::kom: return ".kom";
    case Stage::zaf3: return ".zaf3";
    case Stage::zaf4: return ".zaf4";
    case Stage::zaf5: break;
  }
  return ".zaf";
}

}  // namespace zafmake
