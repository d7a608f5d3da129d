// Scaling and coding the capture's pictures on worker threads while the source goes on
// decoding. Pictures are handed in frame by frame and reach the builder strictly in that
// order. A coder that keeps nothing from frame to frame codes on the workers, one coder a
// worker; one that does (a dither that follows the frame before) is a single coder, given
// the scaled pictures in frame order. Either way the bytes are those of one thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture/capture_builder.h"
#include "capture/grey_picture.h"
#include "capture/luma_scaler.h"
#include "capture/palette_picture.h"
#include "capture/picture_placement.h"
#include "capture/source_geometry.h"
#include "media/av_handles.h"

namespace kommake {

// A frame's picture scaled onto the frame in the forms its coder reads.
struct ScaledPicture {
  std::array<uint8_t, zaf::capture::kFrameRgbaBytes> rgba{};
  std::array<uint8_t, zaf::capture::kFramePixels> luma{};
  zaf::capture::Placement placement = zaf::capture::kWholeFrame;  // where the picture lies on it
};

// Codes one frame's picture; false when it cannot.
using FrameCoder = std::function<bool(const ScaledPicture& picture, zaf::capture::PalettePicture& coded)>;
// Makes a coder (for a worker, called on that worker's thread).
using CoderMaker = std::function<FrameCoder()>;

struct PipelineSettings {
  int workers = 0;  // 0: every picture is scaled and coded on the calling thread, as it comes
  zaf::capture::PictureShape shape;  // how each picture goes onto the frame
  bool rgba = true;    // the forms the coder reads; only those are scaled
  bool luma = false;
  // The luma weighed from the pictures' RGB by these (--weights), not the file's own.
  std::optional<zaf::capture::RgbWeights> weighed;
  bool ordered = false;  // the coder keeps state from frame to frame: one coder, frames in order
  CoderMaker make_coder;
};

class PicturePipeline {
 public:
  PicturePipeline(zaf::capture::CaptureBuilder& builder, PipelineSettings settings);
  ~PicturePipeline();
  PicturePipeline(const PicturePipeline&) = delete;
  PicturePipeline& operator=(const PicturePipeline&) = delete;

  // The next frame shows picture (a reference to its buffers is kept until it is coded).
  bool show(const AVFrame& picture);
  // The next frame shows the picture before it again.
  bool repeat();
  // Waits for every picture handed in and gives it to the builder.
  bool finish();

  int frames_in() const { return frames_in_; }
  // Why a picture failed: the scaler's reason, or the builder's status.
  const std::string& error() const { return error_; }

 private:
  struct Job {
    media::Frame picture;
    std::unique_ptr<ScaledPicture> scaled;
    zaf::capture::PalettePicture coded{};
    int repeats = 0;  // frames after it that show it again
    bool started = false, ready = false;
    std::string error;  // set when it failed
  };
  struct Worker;

  bool code(Worker& worker, Job& job);
  void work(size_t index);
  bool deliver(bool wait_for_all);
  bool give(Job& job);

  zaf::capture::CaptureBuilder& builder_;
  PipelineSettings settings_;
  std::vector<std::unique_ptr<Worker>> workers_;
  FrameCoder ordered_coder_;  // with settings_.ordered, the one coder, used where jobs are given on
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable work_to_do_, job_ready_;
  std::deque<Job> jobs_;  // handed in and not yet given to the builder, oldest first
  bool closing_ = false;
  int frames_in_ = 0;
  std::string error_;
};

}  // namespace kommake
