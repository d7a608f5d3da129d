/*
 * Pulls clip frames one by one from a callback and feeds them, with their sound widened to 16
 * bits, to a media writer whose output is committed only after the writer finishes. The frame rate
 * settled before the writer opens decides which clip frames reach the video. Frames passed over
 * are still pulled, and their sound still handed on, so the sound keeps its length. A failure on
 * the way returns before the commit.
 */
#include "media/video_export.h"

#include <array>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavutil/mathematics.h>
}

#include "capture/picture_placement.h"
#include "cli/output_file.h"
#include "formats/pcm.h"
#include "media/media_writer.h"

namespace media {

namespace {

constexpr int kWiden = 256;  // 8-bit steps to 16-bit ones

}  // namespace

FramePicking::FramePicking(AVRational clip_rate, int most_frame_rate, int frame_count)
    : clip_rate_(clip_rate), video_rate_(clip_rate), video_frames_(frame_count) {
  picks_ = most_frame_rate > 0 && av_cmp_q(clip_rate, AVRational{most_frame_rate, 1}) > 0;
  if (!picks_) return;
  // With 60 frames a second held to 50, 30 clip frames give 30 * 50 / 60 = 25 video frames.
  // Rounding up counts a last partial step, whose start still falls inside the clip.
  video_rate_ = {most_frame_rate, 1};
  // Video frames due before the clip's end: n / most < frame_count / clip rate.
  video_frames_ = int(av_rescale_rnd(frame_count, int64_t(clip_rate.den) * most_frame_rate, clip_rate.num,
                                     AV_ROUND_UP));
}

int64_t FramePicking::clip_frame(int64_t n) const {
  if (!picks_) return n;
  // Rounding down takes the clip frame already on show at that time: from 60 to 50, video frame 4
  // shows 4 and video frame 5 shows 6, so clip frame 5 is left out.
  return av_rescale_rnd(n, int64_t(clip_rate_.num) * video_rate_.den, int64_t(clip_rate_.den) * video_rate_.num,
                        AV_ROUND_DOWN);
}

int video_width(int scale) {
  // Multiplied before dividing: 96 * 5 / 4 is 120, while 5 / 4 alone would round to 1.
  return zaf::kFrameWidth * zaf::capture::kScreenPixelWidth / zaf::capture::kScreenPixelHeight * scale;
}
int video_height(int scale) { return zaf::kFrameHeight * scale; }

bool export_video(const std::string& path, const VideoExportSettings& settings, int frame_count,
                  const FrameSource& next_frame, const ExportProgress& progress, VideoExportResult& result,
                  std::string& error) {
  zaf::cli::OutputFile out;
  if (!out.open(path, error)) return false;

  WriterSettings ws;
  ws.picture_width = zaf::kFrameWidth;
  ws.picture_height = zaf::kFrameHeight;
  ws.picture_format = AV_PIX_FMT_GRAY8;
  ws.width = video_width(settings.scale);
  ws.height = video_height(settings.scale);
  ws.scale_flags = SWS_POINT;  // hard pixel edges, as on the screen
  const FramePicking picking(settings.frame_rate, most_frame_rate(path), frame_count);
  ws.frame_rate = picking.video_rate();
  ws.sample_rate = settings.sample_rate;
  MediaWriter writer;
  if (!writer.open(out.stream(), path, ws, error)) return false;
  result = {writer.video_encoder(), writer.audio_encoder(), ws.width, ws.height, picking.video_frames(),
            writer.notes()};
  if (settings.sample_rate > 0 && !writer.has_sound())
    result.notes.push_back(path + " holds no sound; the picture is written alone");
  if (picking.picks()) {
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.2f", av_q2d(settings.frame_rate));
    result.notes.push_back(path + " shows at most " + std::to_string(picking.video_rate().num) + " frames a second; " +
                           std::to_string(picking.video_frames()) + " of the clip's " + std::to_string(frame_count) +
                           " frames (" + rate + " a second) are picked by their time");
  }
  progress(0, frame_count);

  std::array<uint8_t, kGreyImageBytes> grey{};
  std::vector<int16_t> samples;
  int64_t shown = 0;  // video frames written
  for (int f = 0; f < frame_count; ++f) {
    // Empty again for each frame, so a source that leaves it untouched gives no sound.
    std::span<const uint8_t> sound;
    if (!next_frame(grey, sound, error)) return false;
    // Writes a clip frame once or not at all, since picked frame numbers strictly rise.
    for (; shown < picking.video_frames() && picking.clip_frame(shown) == f; ++shown)
      if (!writer.write_picture(grey, error)) return false;
    samples.resize(sound.size());
    // 0, 128 and 255 become -32768, 0 and 32512, all within 16 bits.
    for (size_t i = 0; i < sound.size(); ++i) samples[i] = int16_t((sound[i] - zaf::kPcmCentre) * kWiden);
    if (!writer.write_sound(samples, error)) return false;
    progress(f + 1, frame_count);
  }
  // The writer must finish first, or an incomplete video would be committed.
  return writer.finish(error) && out.commit(error);
}

}  // namespace media
