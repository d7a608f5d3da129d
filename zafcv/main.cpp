// zafcv: converts a ZAF3 clip into a ZAF4 clip, with an optional temporal filter.
//   zafcv [-Mn] [-Ln] <input name> <output name>
// Progress goes to standard output; every text that ends the run, to standard error.
#include <cstdio>
#include <string_view>

#include "zafcv/command_line.h"
#include "console/arguments.h"
#include "console/fatal.h"
#include "console/files.h"
#include "zafcv/console_progress.h"
#include "zafcv/convert.h"
#include "formats/block_io.h"
#include "zafcv/messages.h"

int main(int argc, char** argv) {
  zafcv::Settings settings;
  if (!zafcv::parse_command_line(zaf::program_arguments(argc, argv), settings))
    zaf::fatal(stderr, zafcv::kUsageText);

  std::FILE* in = zaf::open_input_file(settings.input_name.c_str());
  if (in == nullptr) zaf::fatal(stderr, zaf::kInputNotFound);
  if (zaf::is_same_file(in, settings.output_name.c_str())) zaf::fatal(stderr, zaf::kInputIsOutput);
  std::FILE* out = std::fopen(settings.output_name.c_str(), "wb");
  if (out == nullptr) zaf::fatal(stderr, zaf::kOutputOpenError);
  zaf::use_large_buffer(in);
  zaf::use_large_buffer(out);

  const zafcv::ConvertResult result =
      zafcv::convert_clip(in, out, settings.mode, settings.level,
                          zafcv::console_progress(stdout));
  switch (result.status) {
    case zafcv::ConvertStatus::ok: break;
    case zafcv::ConvertStatus::bad_magic: zaf::fatal(stderr, zaf::kNotZaf3);
    case zafcv::ConvertStatus::short_header: zaf::fatal(stderr, zafcv::kHeaderCutShort);
    case zafcv::ConvertStatus::count_out_of_range: zaf::fatal(stderr, zaf::kFrameCountOutOfRange);
    case zafcv::ConvertStatus::write_error: zaf::fatal(stderr, zafcv::kWriteError);
  }

  std::fclose(in);
  // Records sit in the stream buffer until here: a failing disk may show only now.
  const bool write_failed = std::ferror(out) != 0;
  if (std::fclose(out) != 0 || write_failed) zaf::fatal(stderr, zafcv::kWriteError);
  std::fputc('\n', stdout);

  std::fflush(stdout);
  if (result.frames_read < result.frame_count)
    std::fprintf(stderr, zafcv::kMissingFramesWarning, result.frames_read, result.frame_count);
  return 0;
}
