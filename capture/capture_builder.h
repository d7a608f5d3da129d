// Building a KOM capture from pictures and sound as a maker decodes them: one 96 x 92 RGBA
// picture per frame, made into a palette and colour numbers by the picture coder it is
// given, and mono 16-bit samples, taken to 8-bit targets and coded as ADPCM blocks. The
// frames and blocks go out through a KomWriter, strictly forward. It never prints; every
// call returns a status, and once one fails every later call returns that failure.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "capture/capture_plan.h"
#include "capture/kom_writer.h"
#include "capture/media_sound.h"
#include "capture/palette_picture.h"
#include "capture/picture_placement.h"
#include "capture/sound_blocks.h"
#include "capture/status.h"

namespace zaf::capture {

// Called after each frame written, with the frames done and the frame count.
using Progress = std::function<void(int done, int total)>;

// How the pictures and the sound are coded, and what is said along the way.
struct BuildSettings {
  std::string_view header_text;  // the free text after the magic; no 0x1A in it
  PictureCoder picture_coder;    // the builder has none of its own
  Progress progress;             // may be empty
  // Sound gathered whole and coded at finish, as media_sound.h says; without it each
  // sample's 8-bit target is coded as it comes.
  std::optional<MediaSoundSettings> media_sound;
};

class CaptureBuilder {
 public:
  // Writes the header for plan (frame count, block size and its sample rate's code) to out.
  CaptureBuilder(std::FILE* out, const CapturePlan& plan, BuildSettings settings);

  // The next frame shows rgba.
  Status add_picture(std::span<const uint8_t, kFrameRgbaBytes> rgba);
  // The next frame shows picture, coded already (by the settings' coder, elsewhere).
  Status add_coded_picture(const PalettePicture& picture);
  // The next frame shows the last picture again, coded as it was.
  Status repeat_picture();
  // The rate add_sound's samples are at: the clip's when the sound is made for it.
  int sound_rate() const { return whole_ ? whole_->sample_rate() : plan_.sample_rate; }
  // More sound; samples past the capture's end are left out.
  Status add_sound(std::span<const int16_t> samples);
  Status add_silence(int64_t samples);
  // The whole sound area (frame count x block size bytes), made elsewhere by a WholeSound of
  // the same plan and sound settings: written at finish in place of what add_sound gathered.
  Status add_sound_area(std::vector<uint8_t> area);
  // The frames still missing repeat the last picture, the sound still missing is silence.
  Status finish();

  bool pictures_done() const { return kom_.frames_done(); }
  bool sound_done() const { return area_ || (whole_ ? whole_->done() : kom_.sound_done()); }
  const CapturePlan& plan() const { return plan_; }

 private:
  Status write_frame();
  Status push(int16_t target);
  Status write_whole_sound();
  Status failed(Status status) { return status_ = status; }

  CapturePlan plan_;
  BuildSettings settings_;
  KomWriter kom_;
  SoundBlocks sound_;
  std::optional<WholeSound> whole_;
  std::optional<std::vector<uint8_t>> area_;  // the sound area given whole
  PalettePicture picture_{};  // the last picture as coded
  std::array<uint8_t, zaf::kKomPaletteBytes> palette_{};  // and its palette packed
  bool have_picture_ = false;
  Status status_ = Status::ok;
};

}  // namespace zaf::capture
