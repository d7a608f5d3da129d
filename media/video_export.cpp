/*
 * Pulls a clip's pictures and sound one frame at a time from the caller's source and pushes them
 * through a MediaWriter into an OutputFile. The output is opened before the writer, which needs
 * its stream, and committed only after the writer has finished; a return before that leaves the
 * output uncommitted.
 */
#include "video_export.h"

#include <array>
#include <vector>

#include "capture/picture_placement.h"
#include "cli/output_file.h"
#include "formats/pcm.h"
#include "media_writer.h"
#include "progress.h"

namespace media {

namespace {

constexpr int kWiden = 256;  // 8-bit steps to 16-bit ones

}  // namespace

int video_width(int scale) {
  // Multiplies before the whole-number division: 96 x 5 / 4 = 120, where 5 / 4 first would give 1.
  return zaf::kFrameWidth * zaf::capture::kScreenPixelWidth / zaf::capture::kScreenPixelHeight * scale;
}
int video_height(int scale) { return zaf::kFrameHeight * scale; }

bool export_video(const std::string& path, const VideoExportSettings& settings, int frame_count,
                  const FrameSource& next_frame, std::FILE* notes, VideoExportResult& result,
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
  ws.frame_rate = settings.frame_rate;
  ws.sample_rate = settings.sample_rate;
  MediaWriter writer;
  if (!writer.open(out.stream(), path, ws, error)) return false;
  result = {writer.video_encoder(), writer.audio_encoder(), ws.width, ws.height};
  for (const std::string& note : writer.notes()) std::fprintf(notes, "note: %s\n", note.c_str());
  if (settings.sample_rate > 0 && !writer.has_sound())
    std::fprintf(notes, "note: %s holds no sound; the picture is written alone\n", path.c_str());

  std::array<uint8_t, kGreyImageBytes> grey{};
  std::vector<int16_t> samples;
  ProgressBar progress(stderr, path, frame_count);
  for (int f = 0; f < frame_count; ++f) {
    // Starts empty for each frame, so a source that leaves it alone adds no sound.
    std::span<const uint8_t> sound;
    if (!next_frame(grey, sound, error) || !writer.write_picture(grey, error)) return false;
    samples.resize(sound.size());
    // 0 becomes -32768, 64 becomes -16384 and 255 becomes 32512, so no 8-bit value overflows.
    for (size_t i = 0; i < sound.size(); ++i) samples[i] = int16_t((sound[i] - zaf::kPcmCentre) * kWiden);
    if (!writer.write_sound(samples, error)) return false;
    progress.update(f + 1);
  }
  progress.finish();
  return writer.finish(error) && out.commit(error);
}

}  // namespace media
