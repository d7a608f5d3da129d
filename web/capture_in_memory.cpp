/*
 * Turns luma pictures and then sound into the bytes of one capture. begin plans the frames and
 * sets up what the other methods share: a memory stream, a grey coder and a builder writing to
 * that stream. A picture goes through the coder into coded_ and on to the builder, while sound
 * goes straight to the builder. add_luma, add_sound and finish use these without testing them, so
 * they may only run after a begin that returned true and before the next finish.
 */
#include "web/capture_in_memory.h"

#include <algorithm>

#include "capture/capture_plan.h"
#include "capture/exact_timing.h"
#include "capture/media_sound.h"
#include "capture/status.h"
#include "formats/kom.h"

namespace zafweb {

namespace {

constexpr std::string_view kHeaderText = " capture made in the browser\r\n";

}  // namespace

bool CaptureInMemory::begin(int clip_rate, bool thin, double source_fps, double seconds,
                            bool dither, std::string& error,
                            const zaf::capture::LoudnessSettings& loudness) {
  // The builder was given out_'s stream, so it goes before the stream does. A begin that fails
  // later leaves begun() false.
  builder_.reset();
  out_.reset();
  plan_ = {};
  if (clip_rate != zaf::kLowClipRate && clip_rate != zaf::kHighClipRate) {
    error = std::to_string(clip_rate) + " Hz is not a clip's sound rate";
    return false;
  }
  zaf::capture::MediaSoundSettings sound;
  sound.loudness = loudness;
  sound.for_clip = true;
  sound.clip_rate = clip_rate;
  sound.route = thin && clip_rate == zaf::kLowClipRate ? zaf::capture::SoundRoute::thinned
                                                       : zaf::capture::SoundRoute::kept;
  if (!zaf::capture::plan_exact_capture(sound.route, clip_rate, chosen_fps_, source_fps, seconds, plan_, error))
    return false;
  // The capture's whole size, held from the start: a long video's capture is large, and is
  // not moved as it grows.
  out_.emplace(kHeaderText.size() + 16 +
               size_t(plan_.frame_count) * size_t(zaf::kKomFrameBytes + plan_.block_size));
  if (out_->get() == nullptr) {
    error = "cannot hold the capture in memory";
    return false;
  }
  // The four greys chosen, coded from the luma given: the luma of the file's own, or weighed
  // from RGB by the weights given before it was scaled (weights()).
  zaf::capture::GreySettings greys = chosen_greys_;
  greys.weights = {};
  greys.dither = dither;
  greys_.emplace(greys);
  // Made last, because begun() looks at builder_ alone.
  builder_.emplace(out_->get(), plan_, zaf::capture::BuildSettings{kHeaderText, {}, {}, sound});
  return true;
}

zaf::capture::Status CaptureInMemory::add_luma(std::span<const uint8_t, zaf::capture::kFramePixels> luma,
                                               const zaf::capture::Placement& picture, int times) {
  greys_->code(luma, coded_, picture);
  zaf::capture::Status status = builder_->add_coded_picture(coded_);
  // The first showing was added above, so times = 3 gives one add and two repeats. The first
  // failure ends the loop and is returned.
  for (int i = 1; i < times && status == zaf::capture::Status::ok; ++i) status = builder_->repeat_picture();
  return status;
}

zaf::capture::Status CaptureInMemory::add_sound(std::span<const int16_t> samples) {
  return builder_->add_sound(samples);
}

bool CaptureInMemory::finish(std::vector<uint8_t>& capture, std::string& error) {
  const zaf::capture::Status status = builder_->finish();
  builder_.reset();
  // Taken only once the builder has finished and is gone, and before status is looked at, so both
  // objects are released on failure too.
  const bool taken = out_->take(capture);
  out_.reset();
  if (status != zaf::capture::Status::ok) {
    error = zaf::capture::status_text(status);
    return false;
  }
  if (!taken) error = "cannot hold the capture in memory";
  return taken;
}

}  // namespace zafweb
