/*
 * Turns zafmake's arguments into a Settings, and makes the help text and the endings of default
 * output names. parse_command_line walks the arguments with a reader over kOptions: plain names
 * become inputs, options that shape the clip go to capture's reader, and the run's own are handled
 * in its switch. Options may come in any order, so rules about combinations wait until all are
 * read. On a mistake it returns false with the reason in error, and Settings may then be partly
 * filled. help_text prints the same kOptions table that the parser reads.
 */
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
    // Filled by position, so the order must follow the members of cli::Option. The id is what
    // parse_command_line casts back to Id.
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
  return zaf::capture::read_option_choice(a.shown, a.value, names, value, error);
}

}  // namespace

// Collects the digits, then turns the unit into a shift: "4G" is 4 shifted by 30, or 4294967296.
// bytes is written only on success.
SizeRead read_size(const char* text, int64_t& bytes) {
  constexpr std::string_view kUnits = "KMGT";
  int64_t value = 0;
  // Only noted here, not returned at once, so that an overlong number followed by rubbish is still
  // reported as not a size.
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
    // Just one capital unit letter may follow the digits: "4g" and "4GB" are both refused.
    if (unit == std::string_view::npos || p[1] != '\0') return SizeRead::not_a_size;
    shift = 10 * int(unit + 1);
  }
  // The limit is shifted down instead of the value up, so nothing can overflow before the test.
  // 4194304T is exactly the limit of 2 to the 62nd and passes; 4194305T does not.
  if (too_large || value > (kMaxInputBytes >> shift)) return SizeRead::too_large;
  value <<= shift;
  // Catches "0" and "0G", which have digits but no size.
  if (value <= 0) return SizeRead::not_a_size;
  bytes = value;
  return SizeRead::ok;
}

bool parse_command_line(std::span<const char* const> args, Settings& s, std::string& error) {
  using zaf::cli::read_int;
  // Settings cannot tell this, since a given --stage zaf5 leaves the same value as the default;
  // check_preview_options needs to know.
  bool keep_or_stage = false;  // --keep or --stage given
  zaf::cli::OptionReader reader(args, kOptions, zaf::cli::EmptyValues::refused);
  zaf::cli::Argument a;
  while (reader.next(a, error)) {
    if (a.option == nullptr) {
      s.inputs.push_back(a.value);
      continue;
    }
    const Id id = Id(a.option->id);
    // Done before the clip options branch off, so both kinds are kept. Each becomes one argument
    // whichever way it was typed, such as "--max-input-size=4G".
    if (id != output && id != jobs && id != recursive && id != print_jobs)
      s.job_options.push_back("--" + std::string(a.option->long_name) +
                              (a.value != nullptr ? "=" + std::string(a.value) : ""));
    if (zaf::capture::is_clip_option(id)) {
      if (!zaf::capture::read_clip_option(id, a.shown, a.value, s, error)) return false;
      continue;
    }
    bool ok = true;
    int choice = 0;
    switch (id) {
      case output: s.output = a.value; break;
      case keep:
        s.keep = true;
        keep_or_stage = true;
        break;
      case stage:
        // The names must stay in the order of Stage's values, because the index of the chosen one
        // is cast to Stage.
        ok = read_choice(a, {"kom", "zaf3", "zaf4", "zaf5"}, choice, error);
        s.stage = Stage(choice);
        keep_or_stage = true;
        break;
      // The default 0, one job per processor, cannot be asked for by number.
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
      default: break;
    }
    if (!ok) return false;
  }
  // next() returns false both at the end of the arguments and on a bad one; this tells the two
  // apart.
  if (reader.failed()) return false;
  // Comes before the checks below so that --help works without an input. A bad option elsewhere on
  // the line has already failed by then.
  if (s.help || s.version) return true;
  if (s.print_jobs && s.json) {  // the jobs are shell commands, never a JSON document
    error = "--json does not go with --print-jobs, which prints shell commands";
    return false;
  }

  if (!zaf::capture::check_clip_options(s, error) ||
      !zaf::capture::check_preview_options(s, keep_or_stage, error))
    return false;
  if (s.inputs.empty()) {
    error = "no input given";
    return false;
  }
  return true;
}

std::string help_text() {
  // kMediaNotes ends in the middle of a line, which the extension list and the full stop complete.
  const std::string notes = std::string(kNotes) + kMediaNotes + media_extensions_text() + ".\n";
  return zaf::cli::help_text(kUsage, kOptions, notes.c_str(), kHelpIndent);
}

// A preview's ending takes the place of the stage's, whatever the stage is.
std::string output_suffix(const Settings& s) {
  return s.preview.set ? "-" + s.preview_text + ".png" : stage_extension(s.stage);
}

const char* stage_extension(Stage stage) {
  switch (stage) {
    case Stage::kom: return ".kom";
    case Stage::zaf3: return ".zaf3";
    case Stage::zaf4: return ".zaf4";
    // The finished clip's extension is plain ".zaf", without the digit the earlier stages carry.
    case Stage::zaf5: break;
  }
  return ".zaf";
}

}  // namespace zafmake
