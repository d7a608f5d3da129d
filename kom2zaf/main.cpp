// kom2zaf: converts a KOM capture file into a ZAF3 clip in the current directory, showing
// each frame in the preview as it goes.
//   kom2zaf [-h] [-sN] [-eN] [-gN] [-rN] [-bN] [-kN] [-wN] <capture name>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "command_line.h"
#include "console_progress.h"
#include "convert.h"
#include "formats/console_text.h"
#include "formats/arguments.h"
#include "formats/block_io.h"
#include "formats/files.h"
#include "formats/names.h"
#include "grey_scale.h"
#include "messages.h"
#include "preview.h"

namespace {

void write_text(std::string_view text, std::FILE* stream) {
  zaf::write_console_text(stream, text);
}

// Standard output is buffered when it is not a terminal; it goes out before any text on
// standard error, so that a console log shows everything in the order it was printed.
[[noreturn]] void usage() {
  preview::restore_display_mode();
  std::fflush(stdout);
  write_text(kom2zaf::kUsageText, stderr);
  std::exit(0);
}

// The display mode comes back first, so the text shows on the user's screen. Streams are
// closed by exit, so whatever was written stays on disk.
[[noreturn]] void fatal(std::string_view text) {
  preview::restore_display_mode();
  std::fflush(stdout);
  write_text(text, stderr);
  std::fputc('\n', stderr);
  std::exit(1);
}

std::string_view message_for(kom2zaf::RunStatus status) {
  switch (status) {
    case kom2zaf::RunStatus::ok: break;
    case kom2zaf::RunStatus::zero_weight_sum: return kom2zaf::kWeightSumZero;
    case kom2zaf::RunStatus::zero_level_range: return kom2zaf::kLevelRangeZero;
    case kom2zaf::RunStatus::bad_magic: return zaf::kNotKom3;
    case kom2zaf::RunStatus::short_header: return zaf::kKomHeaderCutShort;
    case kom2zaf::RunStatus::count_out_of_range: return zaf::kFrameCountOutOfRange;
    case kom2zaf::RunStatus::bad_bounds: return kom2zaf::kBadFrameBounds;
    case kom2zaf::RunStatus::input_too_short: return kom2zaf::kInputTooShort;
    case kom2zaf::RunStatus::write_error: return zaf::kWriteError;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  preview::save_display_mode();

  kom2zaf::Settings settings;
  if (!kom2zaf::parse_command_line(zaf::program_arguments(argc, argv), settings, stdout))
    usage();

  // Settings that cannot make greys are refused before any file is touched.
  const kom2zaf::GreyScale scale =
      kom2zaf::make_grey_scale(settings.green_weight, settings.red_weight, settings.blue_weight,
                               settings.black_level, settings.white_level);
  switch (kom2zaf::check_grey_scale(scale)) {
    case kom2zaf::ScaleStatus::ok: break;
    case kom2zaf::ScaleStatus::zero_weight_sum: fatal(kom2zaf::kWeightSumZero);
    case kom2zaf::ScaleStatus::zero_level_range: fatal(kom2zaf::kLevelRangeZero);
  }

  std::string opened_name;
  std::FILE* in = zaf::open_kom_input(settings.input_name, opened_name);
  if (in == nullptr) fatal(zaf::kFileNotFound);
  const std::string output_name = zaf::output_name_for(opened_name, zaf::kZafExtension);
  if (zaf::is_same_file(in, output_name.c_str())) fatal(zaf::kInputIsOutput);
  std::FILE* out = std::fopen(output_name.c_str(), "wb");
  if (out == nullptr) fatal(zaf::kOutputOpenError);
  zaf::use_large_buffer(in);
  zaf::use_large_buffer(out);

  const kom2zaf::RunStatus status =
      kom2zaf::convert_capture(in, out, settings, kom2zaf::console_progress(output_name, stdout));
  if (status != kom2zaf::RunStatus::ok) fatal(message_for(status));

  std::fclose(in);
  // Frames sit in the stream buffer until here: a failing disk may show only now.
  const bool write_failed = std::ferror(out) != 0;
  if (std::fclose(out) != 0 || write_failed) fatal(zaf::kWriteError);
  preview::restore_display_mode();
  return 0;
}
