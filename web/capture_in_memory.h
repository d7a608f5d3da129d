// Making a KOM capture in memory from pictures and sound that the browser decoded, through
// the capture core kommake uses: the plan for the source's length at the clip's sound rate,
// one 96 x 92 luma picture per frame (the capture core's luma scaler makes it from the
// decoded planes, as kommake does) made into four greys as kommake's default codes them
// (plainly rounded or through the stable dither), then the sound, then the capture's bytes. The page
// hands over every picture before the sound, so the sound goes straight after the frames
// and needs no spool file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capture/capture_builder.h"
#include "capture/grey_coder.h"
#include "capture/loudness.h"
#include "chain/memory_stream.h"

namespace zafweb {

class CaptureInMemory {
 public:
  // Plans a capture of seconds of source at source_fps frames a second (0: none known, the
  // rate taken for a source that gives none) for a clip at clip_rate (10400 or 15600 Hz;
  // thin: a 15600 Hz capture thinned to a 10400 Hz clip), as kommake plans one for zafmake; a
  // source longer than a capture holds is cut as kommake cuts it (the plan's cut_to_max).
  // False with the reason in error, before any work: a rate that is no clip's, a length that
  // is none (not a number, infinite or below 0).
  // loudness: the sound's, as kommake's --no-normalise and --compress set it.
  bool begin(int clip_rate, bool thin, double source_fps, double seconds, bool dither,
             std::string& error, const zaf::capture::LoudnessSettings& loudness = {});
  // The picture's four greys (their levels, weights and tone: zafmake's --black, --white,
  // --weights, --gamma, --brightness, --contrast; weights all 0: the luma the file stores) and
  // the frame rate asked for (--fps; 0: the source's), for the captures begun from now on.
  // begin's dither is the greys' dither.
  void choose(const zaf::capture::GreySettings& greys, int fps) {
    chosen_greys_ = greys;
    chosen_fps_ = fps;
  }
  // The weights the luma is to be weighed from RGB by; all 0: none given, the file's own luma.
  const zaf::capture::LumaWeights& weights() const { return chosen_greys_.weights; }
  // Whether a capture is being made: begun, and not finished since.
  bool begun() const { return builder_.has_value(); }
  const zaf::capture::CapturePlan& plan() const { return plan_; }
  // The rate of the samples add_sound takes; 0 when no capture is being made.
  int sound_rate() const { return begun() ? builder_->sound_rate() : 0; }

  // These need a capture being made (begun()).
  // The next frames (times of them, at least 1) show luma, the picture lying at picture on
  // it (black around it).
  zaf::capture::Status add_luma(std::span<const uint8_t, zaf::capture::kFramePixels> luma,
                                const zaf::capture::Placement& picture, int times = 1);
  zaf::capture::Status add_sound(std::span<const int16_t> samples);
  // Finishes the capture (missing frames repeat the last picture, missing sound is silence)
  // and moves its bytes into capture. False with the reason in error.
  bool finish(std::vector<uint8_t>& capture, std::string& error);

 private:
  zaf::capture::CapturePlan plan_;
  zaf::capture::GreySettings chosen_greys_{};
  int chosen_fps_ = 0;
  std::optional<zaf::chain::MemoryWriter> out_;
  std::optional<zaf::capture::GreyCoder> greys_;
  zaf::capture::PalettePicture coded_;
  std::optional<zaf::capture::CaptureBuilder> builder_;
};

}  // namespace zafweb
