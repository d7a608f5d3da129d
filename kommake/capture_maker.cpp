#include "kommake/capture_maker.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "capture/grey_coder.h"
#include "capture/exact_timing.h"
#include "capture/palette_quantizer.h"
#include "capture/source_timing.h"
#include "media/held_picture.h"
#include "media/media_reader.h"
#include "media/time_text.h"
#include "kommake/picture_pipeline.h"
#include "kommake/sound_ahead.h"
#include "kommake/sound_lead.h"
#include "kommake/source_span.h"

namespace kommake {

namespace {

namespace capture = zaf::capture;

// Workers that scale and code pictures beside the decoder's own threads: the decoder takes
// most of the time, each worker's share is small.
constexpr unsigned kMostPictureWorkers = 4;

int picture_workers(const MakeSettings& settings) {
  if (!settings.speed.threads) return 0;
  return int(std::clamp(std::thread::hardware_concurrency(), 1u, kMostPictureWorkers));
}

// Joins the two halves: the media reader's pictures and sound, decoded, into the builder.
class CaptureMaker {
 public:
  CaptureMaker(const MakeSettings& settings, std::FILE* out, const Progress& progress, MakeReport& report)
      : settings_(settings), out_(out), progress_(progress), report_(report) {}

  // Opens the source on the maker's reader, then makes the capture of it. A source that can
  // be opened again (a file, not a pipe) has its sound made beside the pictures.
  bool run(const SourceOpener& open, bool opens_again, std::string& error);

 private:
  bool on_picture(const AVFrame& picture, double time);
  bool on_sound(std::span<const int16_t> samples, double time);
  bool show_held(int frames);
  bool check(capture::Status status);
  bool take_damage(const std::string& damage, std::string& error);
  bool take_faults(std::string& error);
  PipelineSettings picture_settings(const capture::PictureShape& shape) const;
  // The turn applied and the crop, checked against the source's stated size.
  bool shape_pictures(const media::MediaInfo& info, capture::PictureShape& shape, std::string& error);
  // Everything taken from the source: the frames, and the sound if it has any.
  bool done() const {
    return pictures_->frames_in() >= report_.plan.frame_count &&
           (sound_ahead_ || builder_->sound_done() || !report_.has_sound);
  }

  const MakeSettings& settings_;
  std::FILE* out_;
  const Progress& progress_;
  MakeReport& report_;
  double start_ = 0;                // seconds into the source where the capture starts
  media::MediaReader reader_;
  media::HeldPicture held_;         // the latest picture due so far
  bool held_shown_ = false;         // it is in a frame already; more frames repeat it
  std::optional<capture::FramePicker> picker_;
  std::optional<capture::CaptureBuilder> builder_;
  std::optional<PicturePipeline> pictures_;  // scales and codes the frames for the builder
  std::optional<SoundLead> lead_;
  std::optional<SoundAhead> sound_ahead_;  // the sound, made on a thread of its own

  std::string error_;               // a failure inside a sink
};

bool CaptureMaker::run(const SourceOpener& open, bool opens_again, std::string& error) {
  if (!open(reader_, settings_.speed, error)) return false;
  reader_.take_damaged(settings_.accept_damaged);
  const media::MediaInfo& info = reader_.info();
  if (!info.has_video) {
    error = info.has_audio ? "holds sound but no picture; a capture needs a picture"
                           : "holds no picture";
    return false;
  }
  capture::PictureShape shape;
  if (!shape_pictures(info, shape, error)) return false;
  SourceSpan span;
  if (!source_span(settings_, info, span, error)) return false;
  start_ = report_.start = span.start;
  report_.source_frame_rate = info.frame_rate;
  if (!plan_for(settings_, info.frame_rate, span.seconds, report_.plan, error)) return false;
  report_.has_sound = info.has_audio;

  const capture::CapturePlan& p = report_.plan;
  picker_.emplace(p, start_);
  // At fewer frames a second than the source has, some of its pictures are never shown.
  if (p.frame_rate < info.frame_rate)
    reader_.skip_pictures([this](double time, double later) { return picker_->replaces(time, later); });
  builder_.emplace(out_, p,  // coded by the pipeline
                   capture::BuildSettings{kHeaderText, {}, progress_, settings_.sound});
  pictures_.emplace(*builder_, picture_settings(shape));
  lead_.emplace(start_, builder_->sound_rate());
  // A file taken damaged keeps the sound as far as the pictures go: one reader for both.
  if (info.has_audio && opens_again && settings_.speed.threads && !settings_.accept_damaged)
    sound_ahead_.emplace(open, start_, p, settings_.sound);

  const bool decoded = reader_.decode(
      start_, info.has_audio && !sound_ahead_ ? builder_->sound_rate() : 0,
      [this](const AVFrame& f, double t) { return on_picture(f, t); },
      [this](std::span<const int16_t> s, double t) { return on_sound(s, t); }, error);
  if (!error_.empty() || !pictures_->finish()) {
    error = error_.empty() ? pictures_->error() : error_;
    return false;
  }
  if (!decoded) return false;
  // A fault either reader met comes before what it found missing at the end, as one reader
  // of both would have stopped at the fault.
  std::string sound_damage;
  if (sound_ahead_) {
    std::vector<uint8_t> area;
    if (!sound_ahead_->finish(area, sound_damage, error)) return false;
    if (!check(builder_->add_sound_area(std::move(area)))) {
      error = error_;
      return false;
    }
  }
  if (!take_damage(reader_.damage(), error) || !take_damage(sound_damage, error)) return false;
  if (held_.empty()) {
    error = "no picture could be decoded from " + media::seconds_text(start_) + " s on";
    return false;
  }
  if (!take_faults(error)) return false;
  // The source ended early: its last picture stays, the sound goes on as silence.
  if (!show_held(picker_->frames_left()) || !pictures_->finish() || !check(builder_->finish())) {
    if (error_.empty()) error_ = pictures_->error();
    error = error_;
    return false;
  }
  return true;
}

// A source that holds less than its container states is refused, or taken on purpose.
bool CaptureMaker::take_damage(const std::string& damage, std::string& error) {
  if (damage.empty() || !report_.damage.empty()) return true;
  if (!settings_.accept_damaged) {
    error = damage + "; nothing written (--accept-damaged takes what is there)";
    return false;
  }
  report_.damage = damage;
  return true;
}

// Damage the decoders got over is taken with a warning, unless it is most of the pictures.
bool CaptureMaker::take_faults(std::string& error) {
  media::DecodeFaults& faults = report_.faults;
  faults = reader_.faults();
  if (sound_ahead_) {
    faults.sound_frames = sound_ahead_->faults().sound_frames;
    faults.sound_dropped = sound_ahead_->faults().sound_dropped;
  }
  if (2 * faults.pictures_damaged <= faults.picture_packets || settings_.accept_damaged) return true;
  error = std::to_string(faults.pictures_damaged) + " of " + std::to_string(faults.picture_packets) +
          " picture packets damaged (the first: " + faults.first_picture_fault +
          "); nothing written (--accept-damaged takes what is there)";
  return false;
}

bool CaptureMaker::check(capture::Status status) {
  if (status == capture::Status::ok) return true;
  if (error_.empty()) error_ = capture::status_text(status);
  return false;
}

bool CaptureMaker::shape_pictures(const media::MediaInfo& info, capture::PictureShape& shape,
                                  std::string& error) {
  report_.turn_asked = capture::turn_for(info.turn);
  report_.turn = settings_.autorotate ? report_.turn_asked.turn : capture::Turn{};
  shape = {info.pixel_aspect, settings_.fit, report_.turn, settings_.cropped, settings_.crop};
  // A size the file does not state is checked picture by picture.
  capture::SourceGeometry unused;
  return info.width <= 0 || info.height <= 0 ||
         capture::source_geometry(info.width, info.height, shape, unused, error);
}

// The four greys from the luma the file stores, or from the RGBA picture by the weights
// given, coded in frame order by one coder, as the stable dither follows the frame before;
// or the palette library's 256 colours, a quantiser on each worker.
PipelineSettings CaptureMaker::picture_settings(const capture::PictureShape& shape) const {
  PipelineSettings s;
  s.workers = picture_workers(settings_);
  s.shape = shape;
  if (settings_.colour) {
    s.make_coder = [dither = settings_.dither]() -> FrameCoder {
      return [coder = capture::quantizer_coder(dither)](const ScaledPicture& p, capture::PalettePicture& out) {
        return coder(p.rgba, out);
      };
    };
    return s;
  }
  capture::GreySettings greys{settings_.levels, settings_.weights, settings_.dither, settings_.tone};
  s.ordered = true;
  s.rgba = false;
  s.luma = true;
  // Weights given weigh the RGB at the picture's own size, before it is scaled, as the page
  // weighs a browser's RGB; the coder then takes that luma as given.
  if (capture::GreyCoder(greys).weighs_rgba()) {
    s.weighed = capture::weights_of(greys.weights);
    greys.weights = {};
  }
  s.make_coder = [greys]() -> FrameCoder {
    auto coder = std::make_shared<capture::GreyCoder>(greys);
    return [coder](const ScaledPicture& p, capture::PalettePicture& out) {
      coder->code(p.luma, out, p.placement);
      return true;
    };
  };
  return s;
}

// The next frames show the held picture, scaled and coded for the first of them only.
bool CaptureMaker::show_held(int frames) {
  for (int i = 0; i < frames; ++i) {
    const bool ok = held_shown_ ? pictures_->repeat() : pictures_->show(held_.picture());
    if (!ok) {
      if (error_.empty()) error_ = pictures_->error();
      return false;
    }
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
  int64_t silence = 0;
  const std::span<const int16_t> kept = lead_->keep(samples, time, silence);
  return check(builder_->add_silence(silence)) && check(builder_->add_sound(kept)) && !done();
}

}  // namespace

bool plan_for(const MakeSettings& settings, double source_fps, double seconds, capture::CapturePlan& plan,
              std::string& error) {
  const capture::MediaSoundSettings& sound = settings.sound;
  return sound.for_clip
             ? capture::plan_exact_capture(sound.route, sound.clip_rate, settings.fps, source_fps, seconds, plan, error)
             : capture::plan_capture(settings.sample_rate, settings.fps, source_fps, seconds, plan, error);
}

bool route_between(int sample_rate, int clip_rate, bool thin, capture::SoundRoute& route) {
  route = thin                      ? capture::SoundRoute::thinned
          : sample_rate == clip_rate ? capture::SoundRoute::kept
                                     : capture::SoundRoute::rate_change;
  return capture::capture_rate_for(route, clip_rate) == sample_rate;
}

bool make_capture(const std::string& path, const MakeSettings& settings, std::FILE* out,
                  const Progress& progress, MakeReport& report, std::string& error) {
  report = {};
  CaptureMaker maker(settings, out, progress, report);
  std::error_code failed;
  const bool regular = path != "-" && std::filesystem::is_regular_file(path, failed);
  const SourceOpener open = [&](media::MediaReader& r, media::DecodeSpeed speed, std::string& e) {
    return r.open(path, e, speed);
  };
  return maker.run(open, regular, error);
}

bool make_capture(std::span<const uint8_t> file, const MakeSettings& settings, std::FILE* out,
                  const Progress& progress, MakeReport& report, std::string& error) {
  report = {};
  CaptureMaker maker(settings, out, progress, report);
  const SourceOpener open = [&](media::MediaReader& r, media::DecodeSpeed speed, std::string& e) {
    return r.open_memory(file, e, speed);
  };
  return maker.run(open, true, error);
}

}  // namespace kommake
