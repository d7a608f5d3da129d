// komgen: writes a sample KOM capture from a built-in scene, for trying the tools out.
//   komgen [-o FILE] [--frames=N] [--block-size=N] [--rate-code=N] [FILE]
// The capture goes under a temporary name and is renamed into place when complete; "-" (or
// a device such as /dev/stdout) takes it directly, and the summary then goes to standard
// error so that it stays out of the data.
#include <cstdio>
#include <string>

#include "komgen/capture.h"
#include "cli/cleanup.h"
#include "cli/output_file.h"
#include "cli/report.h"
#include "cli/version.h"
#include "komgen/command_line.h"
#include "console/arguments.h"
#include "formats/kom.h"

namespace {

constexpr const char* kTool = "komgen";

[[noreturn]] void fail(const std::string& text) { zaf::cli::fail(kTool, text); }

}  // namespace

int main(int argc, char** argv) {
  komgen::Options options;
  std::string error;
  if (!komgen::parse_command_line(zaf::program_arguments(argc, argv), options, error))
    return zaf::cli::usage_error(stderr, kTool, error);
  if (options.help) {
    std::fputs(komgen::help_text().c_str(), stdout);
    return 0;
  }
  if (options.version) return zaf::cli::print_version(stdout, kTool);

  zaf::cli::install_clean_up_handlers();  // no partial capture stays after Ctrl-C
  zaf::cli::OutputFile out;
  if (!out.open(options.output, error)) fail(options.output + ": " + error);
  const bool written = komgen::write_capture(out.stream(), options.capture);
  if (!written) {
    out.discard();
    fail(options.output + ": write error");
  }
  if (!out.commit(error)) fail(options.output + ": " + error);

  const komgen::CaptureSettings& c = options.capture;
  const int rate = zaf::kom_sample_rate(int16_t(c.rate_code));
  std::fprintf(out.is_stream() ? stderr : stdout,
               "%s: %d %s, %d sound bytes per frame at %d Hz (%d frames per second)\n",
               options.output.c_str(), c.frame_count, c.frame_count == 1 ? "frame" : "frames",
               c.block_size, rate, komgen::capture_frame_rate(c.block_size, rate));
  return 0;
}
