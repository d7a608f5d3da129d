#include "capture_maker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "formats/adpcm_encoder.h"
#include "formats/kom.h"
#include "media/media_reader.h"
#include "media/palette_quantizer.h"

namespace kommake {

namespace {

// A picture is taken for a frame when it is due no later than the frame's time; this
// much is allowed for rounding in the timestamps.
constexpr double kTimeTolerance = 1e-3;
constexpr int kAdpcmTargetShift = 8;  // 16-bit sound to the encoder's 8-bit targets
constexpr int16_t kMinTarget = -128, kMaxTarget = 127;
constexpr size_t kCopyBytes = 1 << 16;

// Seconds as a message shows them: "2.50".
std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", seconds);
  return text;
}

struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

class CaptureMaker {
 public:
  CaptureMaker(const MakeSettings& settings, std::FILE* out, const Progress& progress, MakeReport& report)
      : settings_(settings), out_(out), progress_(progress), report_(report) {}

  bool run(const std::string& path, std::string& error);

 private:
  bool on_picture(const AVFrame& picture, double time);
  bool on_sound(std::span<const int16_t> samples, double time);
  bool write_frame();
  void push_target(int16_t target);
  // Everything taken from the source: the frames, and the sound if it has any.
  bool done() const {
    return next_frame_ >= plan().frame_count && (sound_done() || !report_.has_sound);
  }
  bool sound_done() const { return blocks_written_ >= plan().frame_count; }
  const CapturePlan& plan() const { return report_.plan; }

  const MakeSettings& settings_;
  std::FILE* out_;
  const Progress& progress_;
  MakeReport& report_;
  media::MediaReader reader_;
  media::PictureScaler scaler_;
  media::PaletteQuantizer quantizer_;
  media::Frame held_;          // the latest picture due so far
  bool held_valid_ = false;
  bool frame_ready_ = false;   // frame_ holds the held picture converted
  std::array<uint8_t, media::kFrameRgbaBytes> rgba_{};
  media::PalettePicture picture_;
  std::array<uint8_t, zaf::kKomFrameBytes> frame_{};
  int next_frame_ = 0;

  std::unique_ptr<std::FILE, FileClose> sound_;  // the ADPCM blocks, until the frames are out
  zaf::AdpcmEncoder encoder_;
  std::vector<int16_t> targets_;  // one block's samples
  std::vector<uint8_t> block_;
  size_t filled_ = 0;
  int blocks_written_ = 0;
  bool sound_started_ = false;
  int64_t to_drop_ = 0;           // samples before the start

  std::string error_;             // a failure inside a sink
};

bool CaptureMaker::run(const std::string& path, std::string& error) {
  if (!reader_.open(path, error)) return false;
  const media::MediaInfo& info = reader_.info();
  if (!info.has_video) {
    error = info.has_audio ? "holds sound but no picture; a capture needs a picture"
                           : "holds no picture";
    return false;
  }
  double seconds = settings_.duration;
  if (info.duration > 0) {
    if (settings_.start >= info.duration) {
      error = "--start is at or past its end (it lasts " + seconds_text(info.duration) + " s)";
      return false;
    }
    const double rest = info.duration - settings_.start;
    seconds = seconds > 0 ? std::min(seconds, rest) : rest;
  } else if (seconds <= 0) {
    error = "does not say how long it lasts; give --duration";
    return false;
  }
  if (!plan_capture(settings_.sample_rate, settings_.fps, info.frame_rate, seconds, report_.plan, error))
    return false;
  report_.has_sound = info.has_audio;

  const CapturePlan& p = plan();
  sound_.reset(std::tmpfile());
  held_.reset(av_frame_alloc());
  if (!sound_ || !held_) {
    error = "cannot make a temporary file for the sound";
    return false;
  }
  targets_.assign(2 * size_t(p.block_size), 0);
  block_.assign(size_t(p.block_size), 0);

  zaf::write_kom_header(out_, {int16_t(p.frame_count), int16_t(p.block_size),
                               int16_t(rate_code_for(p.sample_rate))}, kHeaderText);
  const bool decoded = reader_.decode(
      settings_.start, info.has_audio ? p.sample_rate : 0,
      [this](const AVFrame& f, double t) { return on_picture(f, t); },
      [this](std::span<const int16_t> s, double t) { return on_sound(s, t); }, error);
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  if (!decoded) return false;
  if (!held_valid_) {
    error = "no picture could be decoded from " + seconds_text(settings_.start) + " s on";
    return false;
  }
  // The source ended early: its last picture stays, the sound goes on as silence.
  while (next_frame_ < p.frame_count)
    if (!write_frame()) {
      error = error_;
      return false;
    }
  while (!sound_done() && error_.empty()) push_target(0);
  if (!error_.empty()) {
    error = error_;
    return false;
  }

  std::rewind(sound_.get());
  std::vector<uint8_t> copy(kCopyBytes);
  size_t n;
  while ((n = std::fread(copy.data(), 1, copy.size(), sound_.get())) > 0)
    if (std::fwrite(copy.data(), 1, n, out_) != n) break;
  if (std::ferror(sound_.get()) || std::ferror(out_)) {
    error = "write error";
    return false;
  }
  return true;
}

bool CaptureMaker::on_picture(const AVFrame& picture, double time) {
  ++report_.pictures_decoded;
  const CapturePlan& p = plan();
  if (!held_valid_) {
    // The first picture also stands for the frames before it.
    if (av_frame_ref(held_.get(), &picture) < 0) return (error_ = "out of memory", false);
    held_valid_ = true;
  }
  while (next_frame_ < p.frame_count &&
         time > settings_.start + next_frame_ * p.frame_seconds + kTimeTolerance)
    if (!write_frame()) return false;
  av_frame_unref(held_.get());
  if (av_frame_ref(held_.get(), &picture) < 0) return (error_ = "out of memory", false);
  frame_ready_ = false;
  return !done();
}

bool CaptureMaker::write_frame() {
  if (!frame_ready_) {
    if (!scaler_.scale(*held_, reader_.info().pixel_aspect, settings_.fit, rgba_, error_) ||
        !quantizer_.quantize(rgba_, settings_.dither, picture_, error_))
      return false;
    auto palette = std::span(frame_).first<zaf::kKomPaletteBytes>();
    zaf::pack_kom_palette(picture_.palette, palette);
    std::copy(picture_.pixels.begin(), picture_.pixels.end(), frame_.begin() + zaf::kKomPaletteBytes);
    frame_ready_ = true;
  }
  if (std::fwrite(frame_.data(), 1, frame_.size(), out_) != frame_.size()) {
    error_ = "write error";
    return false;
  }
  ++next_frame_;
  if (progress_) progress_(next_frame_, plan().frame_count);
  return true;
}

bool CaptureMaker::on_sound(std::span<const int16_t> samples, double time) {
  if (!sound_started_) {
    sound_started_ = true;
    // Sound that starts late is preceded by silence; sound before the start is dropped.
    const int64_t offset = std::llround((time - settings_.start) * plan().sample_rate);
    for (int64_t i = 0; i < offset && !sound_done(); ++i) push_target(0);
    to_drop_ = std::max<int64_t>(0, -offset);
  }
  for (int16_t s : samples) {
    if (sound_done()) break;
    if (to_drop_ > 0) {
      --to_drop_;
      continue;
    }
    const int t = (s + (1 << (kAdpcmTargetShift - 1))) >> kAdpcmTargetShift;  // rounded
    push_target(int16_t(std::clamp(t, int(kMinTarget), int(kMaxTarget))));
  }
  return error_.empty() && !done();
}

void CaptureMaker::push_target(int16_t target) {
  targets_[filled_++] = target;
  if (filled_ < targets_.size()) return;
  zaf::encode_samples(encoder_, targets_, block_);
  if (std::fwrite(block_.data(), 1, block_.size(), sound_.get()) != block_.size())
    error_ = "cannot write the sound to a temporary file";
  filled_ = 0;
  ++blocks_written_;
}

}  // namespace

bool make_capture(const std::string& path, const MakeSettings& settings, std::FILE* out,
                  const Progress& progress, MakeReport& report, std::string& error) {
  report = {};
  CaptureMaker maker(settings, out, progress, report);
  return maker.run(path, error);
}

}  // namespace kommake
