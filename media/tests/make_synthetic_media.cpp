// make_synthetic_media: writes a short synthetic media file for tests (see synthetic_media.h).
//   make_synthetic_media [--seconds=S] [--fps=N] [--size=WxH] [--rate=HZ] [--tone=HZ]
//                        [--no-sound] [--no-video] [--damage=KIND] FILE
// KIND (damaged_media.h): slice, picture, refused, most-slices or every-slice for an .mp4, sound-frame for an
// .avi, or none for either undamaged; made through the ffmpeg program.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/option_reader.h"
#include "cli/report.h"
#include "media/tests/damaged_media.h"
#include "media/tests/synthetic_media.h"

namespace {

// Turns command-line options into settings for a synthetic media file and has it written. The
// options are read in order into one settings object, so where two touch the same field the later
// wins. Only after the whole line has parsed and a file is named does writing start, by one of two
// writers depending on whether a damage kind was chosen.
constexpr const char* kTool = "make_synthetic_media";

enum Id { seconds, fps, size, rate, tone, no_sound, no_video, damage };

constexpr zaf::cli::Option kOptions[] = {
    {seconds, 0, "seconds", "S"}, {fps, 0, "fps", "N"},   {size, 0, "size", "WxH"},
    {rate, 0, "rate", "HZ"},      {tone, 0, "tone", "HZ"}, {no_sound, 0, "no-sound"},
    {no_video, 0, "no-video"},     {damage, 0, "damage", "KIND"},
};

struct DamageName {
  const char* name;
  synthetic::Damage damage;
};
constexpr DamageName kDamages[] = {
    {"none", synthetic::Damage::none},
    {"slice", synthetic::Damage::slice},
    {"picture", synthetic::Damage::picture},
    {"refused", synthetic::Damage::refused},
    {"most-slices", synthetic::Damage::most_slices},
    {"every-slice", synthetic::Damage::every_slice},
    {"sound-frame", synthetic::Damage::sound_frame},
};

}  // namespace

int main(int argc, char** argv) {
  synthetic::MediaSettings s;
  std::string path, error;
  // Null means no --damage was given; --damage=none points at a table entry instead, so it still
  // takes the damaged-media writer below.
  const DamageName* damaged = nullptr;
  zaf::cli::OptionReader reader(std::span<const char* const>(argv + 1, size_t(argc - 1)), kOptions);
  zaf::cli::Argument a;
  while (reader.next(a, error)) {
    // An argument that belongs to no option is the output path; if several are given, the last one
    // is kept.
    if (a.option == nullptr) {
      path = a.value;
      continue;
    }
    switch (Id(a.option->id)) {
      case seconds: s.seconds = std::atof(a.value); break;
      // Whole rates only, as a fraction over 1: --fps=25 becomes 25/1.
      case fps: s.frame_rate = {std::atoi(a.value), 1}; break;
      case size: std::sscanf(a.value, "%dx%d", &s.width, &s.height); break;
      case rate: s.sample_rate = std::atoi(a.value); break;
      case tone: s.tone_hz = std::atof(a.value); break;
      // A sample rate of 0 stands for no sound, so a later --rate turns sound back on.
      case no_sound: s.sample_rate = 0; break;
      case no_video: s.video = false; break;
      case damage:
        for (const DamageName& d : kDamages)
          if (std::string(a.value) == d.name) damaged = &d;
        if (damaged == nullptr) return zaf::cli::usage_error(stderr, kTool, std::string("no damage '") + a.value + "'");
        break;
    }
  }
  // The loop ends both at the last argument and on a bad one; this tells them apart.
  if (reader.failed()) return zaf::cli::usage_error(stderr, kTool, error);
  if (path.empty()) return zaf::cli::usage_error(stderr, kTool, "no file named");
  synthetic::Broken broken;
  if (damaged != nullptr ? !synthetic::write_damaged_media(path, s, damaged->damage, broken, error)
                         : !synthetic::write_media(path, s, error))
    zaf::cli::fail(kTool, error);
  return 0;
}
