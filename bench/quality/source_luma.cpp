/*
 * Decodes a whole video into memory as luma frames with their times, then finds the one showing at
 * a given moment by binary search; read must succeed before at is called, since at needs at least
 * one frame.
 */
#include "bench/quality/source_luma.h"

#include <algorithm>

#include "capture/source_timing.h"
#include "media/media_reader.h"
#include "media/picture_scaler.h"

namespace quality {

namespace {

// As kommake picks them: rounded timestamps count as due.
using zaf::capture::kTimeTolerance;

}  // namespace

bool SourceLuma::read(const std::string& path, std::string& error) {
  media::MediaReader reader;
  if (!reader.open(path, error)) return false;
  if (!reader.info().has_video) {
    error = "holds no picture";
    return false;
  }
  duration_ = reader.info().duration;
  media::PictureScaler scaler;
  const double aspect = reader.info().pixel_aspect;
  const bool ok = reader.decode(
      0, 0,
      [&](const AVFrame& picture, double time) {
        // Both vectors grow together, so one index serves for a frame and its time.
        LumaFrame& f = frames_.emplace_back();
        times_.push_back(time);
        return scaler.scale_luma_bicubic(picture, aspect, zaf::capture::FitMode::fit, f, error);
      },
      [](std::span<const int16_t>, double) { return true; }, error);
  if (ok && frames_.empty()) error = "no picture could be decoded";
  return ok && !frames_.empty();
}

const LumaFrame& SourceLuma::at(double seconds) const {
  // The search needs ascending times. With pictures at 0, 0.04 and 0.08 s, asking for 0.05 finds
  // index 2, and the one before it is shown.
  const auto due = std::upper_bound(times_.begin(), times_.end(), seconds + kTimeTolerance);
  return frames_[due == times_.begin() ? 0 : size_t(due - times_.begin() - 1)];
}

}  // namespace quality
