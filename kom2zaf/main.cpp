// kom2zaf: converts a KOM capture file into a ZAF3 clip in the current directory, showing
// each frame in the preview as it goes.
//   kom2zaf [-h] [-sN] [-eN] [-gN] [-rN] [-bN] [-kN] [-wN] <capture name>
#include <cstdio>
#include <string>
#include <string_view>

#include "kom2zaf/command_line.h"
#include "console/arguments.h"
#include "console/fatal.h"
#include "console/files.h"
#include "console/names.h"
#include "kom2zaf/console_progress.h"
#include "kom2zaf/convert.h"
#include "formats/block_io.h"
#include "kom2zaf/grey_scale.h"
#include "kom2zaf/messages.h"
#include "kom2zaf/preview/preview.h"

namespace {

// Texts that end the run go to standard error, the display mode coming back first so that
// they show on the user's screen.
[[noreturn]] void usage() {
  preview::restore_display_mode();
  zaf::show_usage(stderr, kom2zaf::kUsageText);
}

[[noreturn]] void stop(std::string_view text) {
  preview::restore_display_mode();
  zaf::fatal(stderr, text);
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
    case kom2zaf::ScaleStatus::zero_weight_sum: stop(kom2zaf::kWeightSumZero);
    case kom2zaf::ScaleStatus::zero_level_range: stop(kom2zaf::kLevelRangeZero);
  }

  std::string opened_name;
  std::FILE* in = zaf::open_kom_input(settings.input_name, opened_name);
  if (in == nullptr) stop(zaf::kFileNotFound);
  const std::string output_name = zaf::output_name_for(opened_name, zaf::kZafExtension);
  if (zaf::is_same_file(in, output_name.c_str())) stop(zaf::kInputIsOutput);
  std::FILE* out = std::fopen(output_name.c_str(), "wb");
  if (out == nullptr) stop(zaf::kOutputOpenError);
  zaf::use_large_buffer(in);
  zaf::use_large_buffer(out);

  const kom2zaf::RunStatus status =
      kom2zaf::convert_capture(in, out, settings, kom2zaf::console_progress(output_name, stdout));
  if (status != kom2zaf::RunStatus::ok) stop(message_for(status));

  std::fclose(in);
  // Frames sit in the stream buffer until here: a failing disk may show only now.
  const bool write_failed = std::ferror(out) != 0;
  if (std::fclose(out) != 0 || write_failed) stop(zaf::kWriteError);
  preview::restore_display_mode();
  return 0;
}
