// quality_measure: the measuring half of bench/quality.sh.
//
//   quality_measure scene NAME OUT              a synthetic scene (gradients, textures, motion, fade)
//   quality_measure render nearest|dither MEDIA OUT.zaf3 --fps N [--frames N]
//                   [--black K] [--white W] [--change C] [--byte-change C] [--sharpness S]
//                   [--fresh UNITS] [--passes N]
//                                               the source's luma rendered in four greys as ZAF3
//   quality_measure compare MEDIA CLIP          SSIM, PSNR, blurred PSNR, flicker %, bytes per
//                                               frame of the clip against the source, and the
//                                               count of pixels that changed grey
//   quality_measure rate CLIP                   the clip's frame count and whole frame rate
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "capture/grey_dither.h"
#include "capture/grey_picture.h"
#include "bench/quality/clip_pictures.h"
#include "bench/quality/scenes.h"
#include "bench/quality/source_luma.h"

namespace {

// Returns 1 so that a caller can report and leave in one statement; main passes the value on as
// the exit status.
int fail(const std::string& text) {
  std::fprintf(stderr, "quality_measure: %s\n", text.c_str());
  return 1;
}

// Zero in fps or frames stands for "not given": render refuses such an fps, but works out a
// missing frame count from the source's duration. Fields that no option sets keep the defaults of
// their own types.
struct RenderSettings {
  bool dither = false;
  int fps = 0, frames = 0;
  zaf::capture::LumaLevels levels;
  zaf::capture::DitherSettings dither_settings;
};

int render(const std::string& media, const std::string& out_path, const RenderSettings& s) {
  quality::SourceLuma source;
  std::string error;
  if (!source.read(media, error)) return fail(media + ": " + error);
  if (s.fps <= 0) return fail("render needs --fps");
  if (!zaf::capture::levels_valid(s.levels)) return fail("levels out of range");
  // A source of 4 s at 10 frames per second gives 40 frames. One of 0.04 s would round to 0, so
  // the count is held to at least 1.
  const int frames = s.frames > 0 ? s.frames : std::max(1, int(std::lround(source.duration() * s.fps)));
  // Opened only after the source and the settings have passed their checks, because "wb" empties a
  // file that already exists.
  std::FILE* out = std::fopen(out_path.c_str(), "wb");
  if (out == nullptr) return fail("cannot create " + out_path);
  // The header takes the frame count before any frame is written, so the loop below has to write
  // exactly that many for the two to agree.
  quality::write_zaf3_header(out, frames, s.fps);
  const zaf::capture::PositionTable positions = zaf::capture::make_position_table(s.levels);
  auto dither = std::make_unique<zaf::capture::GreyDither>(s.dither_settings);
  quality::LumaFrame greys;
  bool ok = true;
  for (int f = 0; f < frames && ok; ++f) {
    // The cast keeps the division from dropping the fraction: at 10 frames per second frame 7 asks
    // for 0.7 s. A source with fewer pictures than the clip has some repeated, and one with more
    // has some skipped.
    const quality::LumaFrame& luma = source.at(double(f) / s.fps);
    if (s.dither) dither->dither(luma, positions, greys);
    else zaf::capture::nearest_greys(luma, positions, greys);
    ok = quality::write_zaf3_frame(out, greys);
  }
  // fclose stands first in the condition so that it runs even after a failed frame, and so that an
  // error in flushing the last buffered bytes counts too.
  if (std::fclose(out) != 0 || !ok) return fail(out_path + ": write error");
  return 0;
}

// The clip sets the pace: for each of its frames the source picture due at that frame's time is
// looked up, so source pictures that fall between clip frames are not measured.
int compare(const std::string& media, const std::string& clip) {
  quality::SourceLuma source;
  std::string error;
  if (!source.read(media, error)) return fail(media + ": " + error);
  quality::PictureMeasures measures;
  quality::ClipFacts facts;
  if (!quality::read_clip(
          clip, [&](int, double time, const quality::LumaFrame& shown) { measures.add(source.at(time), shown); },
          facts, error))
    return fail(error);
  // Readers take these numbers by position, as the end-to-end test does with the first five, so
  // new ones belong at the end.
  std::printf("%.3f %.2f %.2f %.2f %.0f %ld\n", measures.ssim(), measures.psnr(), measures.blurred_psnr(),
              measures.flicker_percent(), facts.record_bytes, measures.changed());
  return 0;
}

// Only the facts are wanted, so the callback ignores the pictures. The rate is rounded to a whole
// number, halves upwards: 12.5 prints as 13.
int rate(const std::string& clip) {
  quality::ClipFacts facts;
  std::string error;
  if (!quality::read_clip(clip, [](int, double, const quality::LumaFrame&) {}, facts, error)) return fail(error);
  std::printf("%d %ld\n", facts.frames, std::lround(facts.frame_rate));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string usage =
      "usage: quality_measure scene NAME OUT | render nearest|dither MEDIA OUT.zaf3 --fps N [...] | "
      "compare MEDIA CLIP | rate CLIP";
  if (argc < 3) return fail(usage);
  const std::string command = argv[1];
  if (command == "scene" && argc == 4) {
    std::string error;
    return quality::write_scene(argv[2], argv[3], error) ? 0 : fail(error);
  }
  if (command == "compare" && argc == 4) return compare(argv[2], argv[3]);
  if (command == "rate" && argc == 3) return rate(argv[2]);
  // Mode, media and output path fill argv[2] to argv[4], so the options start at index 5 and go in
  // pairs of name and value.
  if (command == "render" && argc >= 5) {
    RenderSettings s;
    const std::string mode = argv[2];
    if (mode != "nearest" && mode != "dither") return fail(usage);
    s.dither = mode == "dither";
    for (int i = 5; i + 1 < argc; i += 2) {
      const int v = std::atoi(argv[i + 1]);
      if (!std::strcmp(argv[i], "--fps")) s.fps = v;
      else if (!std::strcmp(argv[i], "--frames")) s.frames = v;
      else if (!std::strcmp(argv[i], "--black")) s.levels.black = v;
      else if (!std::strcmp(argv[i], "--white")) s.levels.white = v;
      else if (!std::strcmp(argv[i], "--change")) s.dither_settings.change = v;
      else if (!std::strcmp(argv[i], "--byte-change")) s.dither_settings.byte_change = v;
      else if (!std::strcmp(argv[i], "--sharpness")) s.dither_settings.sharpness = v;
      else if (!std::strcmp(argv[i], "--fresh")) s.dither_settings.fresh = v;
      else if (!std::strcmp(argv[i], "--passes")) s.dither_settings.passes = v;
      else return fail(std::string("unknown option ") + argv[i]);
    }
    return render(argv[3], argv[4], s);
  }
  return fail(usage);
}
