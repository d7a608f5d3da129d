// Exporting a clip's grey frames, with its sound, as a video file: MP4, WebM, MKV
// or animated GIF by the name's extension (see media_writer.h for the encoders). Frames
// are shown as on the screen the clips were made for, each pixel 5:4 wide, so a frame of
// 96 x 92 becomes 120 x 92 square pixels, times the scale.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

#include "formats/kom.h"

namespace media {

constexpr int kDefaultVideoScale = 4;
constexpr int kMaxVideoScale = 8;
constexpr int kGreyImageBytes = zaf::kFrameWidth * zaf::kFrameHeight;

struct VideoExportSettings {
  AVRational frame_rate = {0, 1};
  int sample_rate = 0;  // of the sound; 0: the clip has none
  int scale = kDefaultVideoScale;
};

// The stored picture size for a scale: 120 x 92 times it.
int video_width(int scale);
int video_height(int scale);

// Fills grey (96 x 92, one byte a pixel, rows top to bottom) with the next frame and
// points sound at its sound (8-bit unsigned samples, centre line 128; empty without
// sound). False with a reason in error.
using FrameSource = std::function<bool(std::span<uint8_t, kGreyImageBytes> grey,
                                       std::span<const uint8_t>& sound, std::string& error)>;

// What was written: the encoders used ("" for a stream left out), the picture size and
// the frames the video holds; and what the user is to be told, a sentence each (encoders
// taken in place of missing ones, sound that the format cannot hold, frames picked).
struct VideoExportResult {
  std::string video_encoder, audio_encoder;
  int width = 0, height = 0;
  int frames = 0;
  std::vector<std::string> notes;
};

// How far an export is: done of the total frames.
using ExportProgress = std::function<void(int done, int total)>;

// Which frames a video at a frame rate too high for its container shows: frame n at the
// container's most frames a second shows the clip's frame due at its time. Every frame is
// shown once when the rate is within the limit.
class FramePicking {
 public:
  FramePicking(AVRational clip_rate, int most_frame_rate, int frame_count);
  bool picks() const { return picks_; }
  AVRational video_rate() const { return video_rate_; }
  int video_frames() const { return video_frames_; }
  // The clip's frame that video frame n shows.
  int64_t clip_frame(int64_t n) const;

 private:
  AVRational clip_rate_, video_rate_;
  bool picks_ = false;
  int video_frames_ = 0;
};

// Writes frame_count frames from next_frame to path (under a temporary name, renamed when
// complete; "-" is standard output). A frame rate higher than the container shows (GIF's
// 50) is shown at that rate, the frames picked by time. Once the file is open, result is
// filled (its notes included) and progress called with 0 done, before the first frame;
// then after each frame. False with a reason in error (path not included); result keeps
// what was known by then.
bool export_video(const std::string& path, const VideoExportSettings& settings, int frame_count,
                  const FrameSource& next_frame, const ExportProgress& progress, VideoExportResult& result,
                  std::string& error);

}  // namespace media
