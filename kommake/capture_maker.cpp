#include "capture_maker.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "capture/grey_coder.h"
#include "capture/exact_timing.h"
#include "capture/palette_quantizer.h"
#include "capture/source_timing.h"
#include "media/held_picture.h"
#include "media/media_reader.h"
#include "media/time_text.h"
#include "source_span.h"

namespace kommake {

namespace {

namespace capture = zaf::capture;

// Joins the two halves: the media reader's pictures and sound, decoded, into the builder.
class CaptureMaker {
 public:
  CaptureMaker(const MakeSettings& settings, std::FILE* out, const Progress& progress, MakeReport& report)
      : settings_(settings), out_(out), progress_(progress), report_(report) {}

  // Opens the source on the maker's reader, then makes the capture of it.
  using Opener = std::function<bool(media::MediaReader& reader, std::string& error)>;
  bool run(const Opener& open, std::string& error);

 private:
  bool on_picture(const AVFrame& picture, double time);
  bool on_sound(std::span<const int16_t> samples, double time);
  bool show_held(int frames);
  bool check(capture::Status status);
  capture::PictureCoder picture_coder();
  // Everything taken from the source: the frames, and the sound if it has any.
  bool done() const {
    return builder_->pictures_done() && (builder_->sound_done() || !report_.has_sound);
  }

  const MakeSettings& settings_;
  std::FILE* out_;
  const Progress& progress_;
  MakeReport& report_;
  double start_ = 0;                // seconds into the source where the capture starts
  media::MediaReader reader_;
  media::HeldPicture held_;         // the latest picture due so far
  bool held_shown_ = false;         // it is in a frame already; more frames repeat it
  std::array<uint8_t, capture::kFrameRgbaBytes> rgba_{};
  std::optional<capture::GreyCoder> greys_;  // the four-grey pictures' coder; none for colour
  std::array<uint8_t, capture::kFramePixels> luma_{};  // the held picture's luma, for greys_
  std::optional<capture::FramePicker> picker_;
  std::optional<capture::CaptureBuilder> builder_;
  bool sound_started_ = false;
  int64_t to_drop_ = 0;             // samples before the start

  std::string error_;               // a failure inside a sink
};

bool CaptureMaker::run(const Opener& open, std::string& error) {
  if (!open(reader_, error)) return false;
  reader_.take_damaged(settings_.accept_damaged);
  const media::MediaInfo& info = reader_.info();
  if (!info.has_video) {
    error = info.has_audio ? "holds sound but no picture; a capture needs a picture"
                           : "holds no picture";
    return false;
  }
  SourceSpan span;
  if (!source_span(settings_, info, span, error)) return false;
  start_ = report_.start = span.start;
  const capture::MediaSoundSettings& sound = settings_.sound;
  if (sound.for_clip ? !capture::plan_exact_capture(sound.route, sound.clip_rate, settings_.fps,
                                                    info.frame_rate, span.seconds, report_.plan, error)
                     : !capture::plan_capture(settings_.sample_rate, settings_.fps, info.frame_rate,
                                              span.seconds, report_.plan, error))
    return false;
  report_.has_sound = info.has_audio;

  const capture::CapturePlan& p = report_.plan;
  picker_.emplace(p, start_);
  builder_.emplace(out_, p,
                   capture::BuildSettings{kHeaderText, picture_coder(), progress_, settings_.sound});

  const bool decoded = reader_.decode(
      start_, info.has_audio ? builder_->sound_rate() : 0,
      [this](const AVFrame& f, double t) { return on_picture(f, t); },
      [this](std::span<const int16_t> s, double t) { return on_sound(s, t); }, error);
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  if (!decoded) return false;
  // A source that holds less than its container states is refused, or taken on purpose.
  if (!reader_.damage().empty()) {
    if (!settings_.accept_damaged) {
      error = reader_.damage() + "; nothing written (--accept-damaged takes what is there)";
      return false;
    }
    report_.damage = reader_.damage();
  }
  if (held_.empty()) {
    error = "no picture could be decoded from " + media::seconds_text(start_) + " s on";
    return false;
  }
  // The source ended early: its last picture stays, the sound goes on as silence.
  if (!show_held(picker_->frames_left()) || !check(builder_->finish())) {
    error = error_;
    return false;
  }
  return true;
}

bool CaptureMaker::check(capture::Status status) {
  if (status == capture::Status::ok) return true;
  if (error_.empty()) error_ = capture::status_text(status);
  return false;
}

// The four greys from the luma the file stores, or from the RGBA picture by the weights
// given; or the palette library's 256 colours.
capture::PictureCoder CaptureMaker::picture_coder() {
  if (settings_.colour) return capture::quantizer_coder(settings_.dither);
  greys_.emplace(capture::GreySettings{settings_.levels, settings_.weights, settings_.dither});
  return [this](std::span<const uint8_t, capture::kFrameRgbaBytes> rgba,
                capture::PalettePicture& picture) {
    if (greys_->weighs_rgba()) greys_->code_rgba(rgba, picture);
    else greys_->code(luma_, picture);
    return true;
  };
}

// The next frames show the held picture, scaled and coded for the first of them only.
bool CaptureMaker::show_held(int frames) {
  for (int i = 0; i < frames; ++i) {
    if (held_shown_) {
      if (!check(builder_->repeat_picture())) return false;
      continue;
    }
    const double aspect = reader_.info().pixel_aspect;
    if (!held_.scale(aspect, settings_.fit, rgba_, error_) ||
        (greys_ && !greys_->weighs_rgba() &&
         !held_.scale_luma(aspect, settings_.fit, luma_, error_)) ||
        !check(builder_->add_picture(rgba_)))
      return false;
    held_shown_ = true;
  }
  return true;
}

bool CaptureMaker::on_picture(const AVFrame& picture, double time) {
  ++report_.pictures_decoded;
  // The first picture also stands for the frames before it.
  if (held_.empty() && !held_.hold(picture, error_)) return false;
  if (!show_held(picker_->frames_before(time)) || !held_.hold(picture, error_)) return false;
  held_shown_ = false;
  return !done();
}

bool CaptureMaker::on_sound(std::span<const int16_t> samples, double time) {
  if (!sound_started_) {
    sound_started_ = true;
    // Sound that starts late is preceded by silence; sound before the start is dropped.
    const int64_t lead = capture::sound_lead(time, start_, builder_->sound_rate());
    if (!check(builder_->add_silence(lead))) return false;
    to_drop_ = std::max<int64_t>(0, -lead);
  }
  const size_t dropped = size_t(std::min<int64_t>(to_drop_, int64_t(samples.size())));
  to_drop_ -= int64_t(dropped);
  return check(builder_->add_sound(samples.subspan(dropped))) && !done();
}

}  // namespace

bool route_between(int sample_rate, int clip_rate, bool thin, capture::SoundRoute& route) {
  if (sample_rate == clip_rate && !thin) {
    route = capture::SoundRoute::kept;
    return capture::capture_rate_for(route, clip_rate) == sample_rate;
  }
  route = thin ? capture::SoundRoute::thinned : capture::SoundRoute::rate_change;
  return capture::capture_rate_for(route, clip_rate) == sample_rate;
}

bool make_capture(const std::string& path, const MakeSettings& settings, std::FILE* out,
                  const Progress& progress, MakeReport& report, std::string& error) {
  report = {};
  CaptureMaker maker(settings, out, progress, report);
  return maker.run([&](media::MediaReader& r, std::string& e) { return r.open(path, e); }, error);
}

bool make_capture(std::span<const uint8_t> file, const MakeSettings& settings, std::FILE* out,
                  const Progress& progress, MakeReport& report, std::string& error) {
  report = {};
  CaptureMaker maker(settings, out, progress, report);
  return maker.run([&](media::MediaReader& r, std::string& e) { return r.open_memory(file, e); },
                   error);
}

}  // namespace kommake
