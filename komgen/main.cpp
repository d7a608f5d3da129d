// komgen: writes a sample KOM capture from a built-in scene, for trying the tools out.
//   komgen [-o FILE] [--frames=N] [--block-size=N] [--rate-code=N] [FILE]
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "capture.h"
#include "cli/report.h"
#include "command_line.h"
#include "formats/arguments.h"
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
    std::fputs(komgen::kHelpText, stdout);
    return 0;
  }

  std::FILE* out = std::fopen(options.output.c_str(), "wb");
  if (out == nullptr) fail(options.output + ": cannot create (" + std::strerror(errno) + ")");
  const bool written = komgen::write_capture(out, options.capture);
  const bool write_failed = std::ferror(out) != 0;
  if ((std::fclose(out) != 0) || !written || write_failed)
    fail(options.output + ": write error");

  const komgen::CaptureSettings& c = options.capture;
  const int rate = zaf::kom_sample_rate(int16_t(c.rate_code));
  std::printf("%s: %d frames, %d sound bytes per frame at %d Hz (%d frames per second)\n",
              options.output.c_str(), c.frame_count, c.block_size, rate,
              komgen::capture_frame_rate(c.block_size, rate));
  return 0;
}
