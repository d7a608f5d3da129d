// pcmlift: copies the ADPCM sound of a KOM capture into a file of its own.
//   pcmlift <input name> [<output name>]
// Without an output name the output is the input's name with ".PCM", in the current folder.
// The output's name and progress go to standard output; every text that ends the run, to
// standard error.
#include <cstdio>
#include <string>

#include "pcmlift/command_line.h"
#include "console/arguments.h"
#include "console/fatal.h"
#include "console/files.h"
#include "console/names.h"
#include "pcmlift/lift.h"
#include "pcmlift/messages.h"

int main(int argc, char** argv) {
  const auto names = pcmlift::parse_command_line(zaf::program_arguments(argc, argv));
  if (!names) zaf::fatal(stderr, pcmlift::kUsage);

  std::string opened;
  std::FILE* in = zaf::open_kom_input(names->input, opened);
  if (in == nullptr) zaf::fatal(stderr, zaf::kFileNotFound);

  const std::string output =
      names->output ? *names->output : zaf::output_name_for(opened, zaf::kPcmExtension);
  std::fwrite(output.data(), 1, output.size(), stdout);
  std::fputc('\n', stdout);

  if (zaf::is_same_file(in, output.c_str())) zaf::fatal(stderr, zaf::kInputIsOutput);
  std::FILE* out = std::fopen(output.c_str(), "wb");
  if (out == nullptr) zaf::fatal(stderr, zaf::kOutputOpenError);

  switch (pcmlift::lift_sound(in, out, stdout)) {
    case pcmlift::LiftStatus::ok: break;
    case pcmlift::LiftStatus::bad_magic: zaf::fatal(stderr, zaf::kNotKom3);
    case pcmlift::LiftStatus::short_header: zaf::fatal(stderr, zaf::kKomHeaderCutShort);
    case pcmlift::LiftStatus::count_out_of_range: zaf::fatal(stderr, zaf::kFrameCountOutOfRange);
    case pcmlift::LiftStatus::input_error: zaf::fatal(stderr, pcmlift::kInputError);
    case pcmlift::LiftStatus::write_error: zaf::fatal(stderr, zaf::kWriteError);
  }

  std::fclose(in);
  if (std::fclose(out) != 0) zaf::fatal(stderr, zaf::kWriteError);
  return 0;
}
