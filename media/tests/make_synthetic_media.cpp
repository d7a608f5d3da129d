// make_synthetic_media: writes a short synthetic media file for tests (see synthetic_media.h).
//   make_synthetic_media [--seconds=S] [--fps=N] [--size=WxH] [--rate=HZ] [--tone=HZ]
//                        [--no-sound] [--no-video] FILE
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/option_reader.h"
#include "cli/report.h"
#include "media/tests/synthetic_media.h"

namespace {

constexpr const char* kTool = "make_synthetic_media";

enum Id { seconds, fps, size, rate, tone, no_sound, no_video };

constexpr zaf::cli::Option kOptions[] = {
    {seconds, 0, "seconds", "S"}, {fps, 0, "fps", "N"},   {size, 0, "size", "WxH"},
    {rate, 0, "rate", "HZ"},      {tone, 0, "tone", "HZ"}, {no_sound, 0, "no-sound"},
    {no_video, 0, "no-video"},
};

}  // namespace

int main(int argc, char** argv) {
  synthetic::MediaSettings s;
  std::string path, error;
  zaf::cli::OptionReader reader(std::span<const char* const>(argv + 1, size_t(argc - 1)), kOptions);
  zaf::cli::Argument a;
  while (reader.next(a, error)) {
    if (a.option == nullptr) {
      path = a.value;
      continue;
    }
    switch (Id(a.option->id)) {
      case seconds: s.seconds = std::atof(a.value); break;
      case fps: s.frame_rate = {std::atoi(a.value), 1}; break;
      case size: std::sscanf(a.value, "%dx%d", &s.width, &s.height); break;
      case rate: s.sample_rate = std::atoi(a.value); break;
      case tone: s.tone_hz = std::atof(a.value); break;
      case no_sound: s.sample_rate = 0; break;
      case no_video: s.video = false; break;
    }
  }
  if (reader.failed()) return zaf::cli::usage_error(stderr, kTool, error);
  if (path.empty()) return zaf::cli::usage_error(stderr, kTool, "no file named");
  if (!synthetic::write_media(path, s, error)) zaf::cli::fail(kTool, error);
  return 0;
}
