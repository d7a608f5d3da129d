// zafcv: converts a ZAF3 clip into a ZAF4 clip, with an optional temporal filter.
//   zafcv [-Mn] [-Ln] <input name> <output name>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "command_line.h"
#include "console_progress.h"
#include "convert.h"
#include "formats/arguments.h"
#include "formats/block_io.h"
#include "formats/console_text.h"
#include "formats/files.h"
#include "messages.h"

namespace {

// Shows text and a newline on standard error and ends the run with status 1. Streams are
// closed by exit, so whatever was written stays on disk.
[[noreturn]] void fatal(std::string_view text) {
  std::fflush(stdout);  // what standard output shows comes first, also on a shared console
  zaf::write_console_text(stderr, text);
  std::fputc('\n', stderr);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  zafcv::Settings settings;
  if (!zafcv::parse_command_line(zaf::program_arguments(argc, argv), settings))
    fatal(zafcv::kUsageText);

  std::FILE* in = zaf::open_input_file(settings.input_name.c_str());
  if (in == nullptr) fatal(zaf::kInputNotFound);
  if (zaf::is_same_file(in, settings.output_name.c_str())) fatal(zaf::kInputIsOutput);
  std::FILE* out = std::fopen(settings.output_name.c_str(), "wb");
  if (out == nullptr) fatal(zaf::kOutputOpenError);
  zaf::use_large_buffer(in);
  zaf::use_large_buffer(out);

  const zafcv::ConvertResult result =
      zafcv::convert_clip(in, out, settings.mode, settings.level,
                          zafcv::console_progress(stdout));
  switch (result.status) {
    case zafcv::ConvertStatus::ok: break;
    case zafcv::ConvertStatus::bad_magic: fatal(zaf::kNotZaf3);
    case zafcv::ConvertStatus::short_header: fatal(zafcv::kHeaderCutShort);
    case zafcv::ConvertStatus::count_out_of_range: fatal(zaf::kFrameCountOutOfRange);
    case zafcv::ConvertStatus::write_error: fatal(zafcv::kWriteError);
  }

  std::fclose(in);
  // Records sit in the stream buffer until here: a failing disk may show only now.
  const bool write_failed = std::ferror(out) != 0;
  if (std::fclose(out) != 0 || write_failed) fatal(zafcv::kWriteError);
  std::fputc('\n', stdout);

  std::fflush(stdout);
  if (result.frames_read < result.frame_count)
    std::fprintf(stderr, zafcv::kMissingFramesWarning, result.frames_read, result.frame_count);
  return 0;
}
