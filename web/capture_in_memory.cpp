#include "capture_in_memory.h"

#include <algorithm>

#include "capture/capture_plan.h"
#include "capture/status.h"

namespace zafweb {

namespace {

constexpr std::string_view kHeaderText = " capture made in the browser\r\n";

}  // namespace

bool CaptureInMemory::begin(int sample_rate, double seconds, bool dither, std::string& error) {
  builder_.reset();
  out_.reset();
  if (zaf::capture::rate_code_for(sample_rate) == 0) {
    error = std::to_string(sample_rate) + " Hz is not a capture's sound rate";
    return false;
  }
  if (!zaf::capture::plan_capture(sample_rate, 0, 0, seconds, plan_, error)) return false;
  out_.emplace();
  if (out_->get() == nullptr) {
    error = "cannot hold the capture in memory";
    return false;
  }
  greys_.emplace(zaf::capture::GreySettings{{}, kVideoLumaWeights, dither});
  auto coder = [this](std::span<const uint8_t, zaf::capture::kFrameRgbaBytes> rgba,
                      zaf::capture::PalettePicture& picture) {
    greys_->code_rgba(rgba, picture);
    return true;
  };
  builder_.emplace(out_->get(), plan_, zaf::capture::BuildSettings{kHeaderText, coder, {}});
  return true;
}

zaf::capture::Status CaptureInMemory::add_picture(
    std::span<const uint8_t, zaf::capture::kFrameRgbaBytes> rgba) {
  return builder_->add_picture(rgba);
}

zaf::capture::Status CaptureInMemory::add_sound(std::span<const int16_t> samples) {
  return builder_->add_sound(samples);
}

bool CaptureInMemory::finish(std::vector<uint8_t>& capture, std::string& error) {
  const zaf::capture::Status status = builder_->finish();
  builder_.reset();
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
