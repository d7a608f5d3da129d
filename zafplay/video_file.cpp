#include "zafplay/video_file.h"

#include <memory>

#include "cli/progress_bar.h"
#include "clip/clip_reader.h"
#include "clip/frame_picture.h"
#include "media/media_writer.h"
#include "media/video_export.h"
#include "zafplay/wav_writer.h"

namespace zafplay {

namespace {

zafclip::ClipReader video_reader;  // 80 KB of buffers, kept out of the stack
zafclip::FramePicture video_picture;
std::array<uint8_t, 2 * zafclip::kMaxSoundBlockBytes> video_samples;  // one frame's sound, unpacked

constexpr int kFrameRateDenominator = 1000;  // for a --fps that is not whole

// The video's frame rate: frame_rate (--fps) when given, else the clip's own; 0/1 for none.
AVRational video_frame_rate(const zafclip::ClipHeader& h, double frame_rate) {
  AVRational rate = {0, 1};
  if (frame_rate > 0)
    rate = {int(frame_rate * kFrameRateDenominator + 0.5), kFrameRateDenominator};
  else if (h.kind == zafclip::ClipKind::zaf5 && h.block_length > 0)
    rate = {h.sample_rate, 2 * h.block_length};  // as clip_frame_rate works it out
  else if (h.kind != zafclip::ClipKind::zaf5)
    rate = {h.frame_rate, 1};
  if (rate.num <= 0) return {0, 1};
  av_reduce(&rate.num, &rate.den, rate.num, rate.den, INT32_MAX);
  return rate;
}

}  // namespace

bool check_video_export(const std::string& path, const zafclip::ClipHeader& header, double frame_rate,
                        std::string& error) {
  if (path == "-") {  // the summary goes there
    error = "a video cannot go to standard output here; name a file";
    return false;
  }
  if (!media::container_known(path, error)) return false;
  if (!media::container_holds_pictures(path) && !zafclip::has_sound(header)) {
    error = "this format holds sound only, and the clip has none; no video written";
    return false;
  }
  if (header.frame_count == 0) {  // a GIF cannot even be finished without one
    error = "the clip has no frames; no video written";
    return false;
  }
  if (video_frame_rate(header, frame_rate).num <= 0) {
    error = "the clip has no frame rate; give one with --fps";
    return false;
  }
  return true;
}

bool export_video_file(std::FILE* in, const std::string& path, int scale, double frame_rate,
                       std::FILE* report, std::string& error) {
  zafclip::ClipReader& r = video_reader;
  if (zafclip::open_clip(in, r) != zafclip::ClipStatus::ok) {
    error = "the clip changed while it was read";
    return false;
  }
  const zafclip::ClipHeader& h = r.header;
  if (!check_video_export(path, h, frame_rate, error)) return false;
  media::VideoExportSettings s;
  s.scale = scale > 0 ? scale : media::kDefaultVideoScale;
  s.frame_rate = video_frame_rate(h, frame_rate);
  if (h.kind == zafclip::ClipKind::zaf5) s.sample_rate = h.sample_rate;

  const auto next = [&](std::span<uint8_t, media::kGreyImageBytes> grey, std::span<const uint8_t>& sound,
                        std::string& why) {
    const zafclip::ClipStatus status = zafclip::read_frame(r);
    if (status != zafclip::ClipStatus::ok) {
      why = zafclip::describe(r, status);
      return false;
    }
    zafclip::picture_of(r, video_picture);
    zafclip::GreyImage image{grey, zaf::kFrameWidth, zaf::kFrameHeight};
    zafclip::draw_picture(video_picture, 1, zafclip::Aspect::square, image, 0, 0);
    // The samples as in the WAV: nibble n is the 8-bit sample n x 16.
    const size_t block = h.kind == zafclip::ClipKind::zaf5 ? h.block_length : 0;
    sound = std::span(video_samples).first(2 * block);
    zafclip::unpack_sound(std::span(r.sound).first(block), std::span(video_samples).first(2 * block));
    return true;
  };
  media::VideoExportResult result;
  std::unique_ptr<zaf::cli::ProgressBar> bar;  // drawn on standard error below the notes
  const auto progress = [&](int done, int total) {
    if (!bar) {
      for (const std::string& note : result.notes) std::fprintf(stderr, "note: %s\n", note.c_str());
      bar = std::make_unique<zaf::cli::ProgressBar>(stderr, path, total);
    }
    if (done > 0) bar->update(done);
  };
  const bool written = media::export_video(path, s, h.frame_count, next, progress, result, error);
  bar.reset();  // the bar's line ends before any other text
  if (!written) return false;
  if (result.video_encoder.empty())  // a sound-only format: no picture went in
    std::fprintf(report, "wrote sound only: %s (the sound of %d frames, %s; the format holds no picture)\n",
                 path.c_str(), int(h.frame_count), result.audio_encoder.c_str());
  else
    std::fprintf(report, "wrote video: %s (%d frames, %d x %d pixels, %s%s%s)\n", path.c_str(),
                 result.frames, result.width, result.height, result.video_encoder.c_str(),
                 result.audio_encoder.empty() ? "" : " + ", result.audio_encoder.c_str());
  return true;
}

}  // namespace zafplay
