// pcmlift: copies the ADPCM sound of a KOM capture into a file of its own.
//   pcmlift <input name> [<output name>]
// Without an output name the output is the input's name with ".PCM", in the current folder.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "command_line.h"
#include "convcli/arguments.h"
#include "convcli/console_text.h"
#include "convcli/files.h"
#include "convcli/names.h"
#include "lift.h"
#include "messages.h"

namespace {

// Shows text and a newline on standard error and ends the run with status 1. Streams are
// closed by exit, so whatever was written stays on disk. Standard output goes out first,
// so that a console log shows the lines in the order they were printed.
[[noreturn]] void fatal(const char* text) {
  std::fflush(stdout);
  zaf::write_console_text(stderr, text);
  std::fputc('\n', stderr);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const auto names = pcmlift::parse_command_line(zaf::program_arguments(argc, argv));
  if (!names) fatal(pcmlift::kUsage);

  std::string opened;
  std::FILE* in = zaf::open_kom_input(names->input, opened);
  if (in == nullptr) fatal(zaf::kFileNotFound);

  const std::string output =
      names->output ? *names->output : zaf::output_name_for(opened, zaf::kPcmExtension);
  std::fwrite(output.data(), 1, output.size(), stdout);
  std::fputc('\n', stdout);

  if (zaf::is_same_file(in, output.c_str())) fatal(zaf::kInputIsOutput);
  std::FILE* out = std::fopen(output.c_str(), "wb");
  if (out == nullptr) fatal(zaf::kOutputOpenError);

  switch (pcmlift::lift_sound(in, out, stdout)) {
    case pcmlift::LiftStatus::ok: break;
    case pcmlift::LiftStatus::bad_magic: fatal(zaf::kNotKom3);
    case pcmlift::LiftStatus::short_header: fatal(zaf::kKomHeaderCutShort);
    case pcmlift::LiftStatus::count_out_of_range: fatal(zaf::kFrameCountOutOfRange);
    case pcmlift::LiftStatus::input_error: fatal(pcmlift::kInputError);
    case pcmlift::LiftStatus::write_error: fatal(zaf::kWriteError);
  }

  std::fclose(in);
  if (std::fclose(out) != 0) fatal(zaf::kWriteError);
  return 0;
}
