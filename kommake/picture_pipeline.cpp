#include "kommake/picture_pipeline.h"

#include <utility>

#include "capture/status.h"
#include "media/picture_scaler.h"

namespace kommake {

namespace capture = zaf::capture;

namespace {

// Pictures handed in ahead of the builder, per worker: enough to keep each one busy while
// the oldest is given on, few enough that the held decoded pictures stay a handful.
constexpr size_t kJobsPerWorker = 3;

}  // namespace

struct PicturePipeline::Worker {
  media::PictureScaler scaler;
  FrameCoder coder;  // none with settings_.ordered
};

PicturePipeline::PicturePipeline(capture::CaptureBuilder& builder, PipelineSettings settings)
    : builder_(builder), settings_(std::move(settings)) {
  const int count = std::max(1, settings_.workers);
  for (int i = 0; i < count; ++i) workers_.push_back(std::make_unique<Worker>());
  if (settings_.ordered) ordered_coder_ = settings_.make_coder();
  if (settings_.workers == 0) {
    if (!settings_.ordered) workers_[0]->coder = settings_.make_coder();
    return;
  }
  for (int i = 0; i < count; ++i) threads_.emplace_back([this, i] { work(size_t(i)); });
}

PicturePipeline::~PicturePipeline() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  work_to_do_.notify_all();
  for (std::thread& t : threads_) t.join();
}

// Scales the job's picture, and codes it unless the ordered coder does that later.
bool PicturePipeline::code(Worker& worker, Job& job) {
  ScaledPicture& scaled = *job.scaled;
  // Each picture's own geometry: a file's pictures may change size midway.
  capture::SourceGeometry g;
  if (!capture::source_geometry(job.picture->width, job.picture->height, settings_.shape, g, job.error) ||
      (settings_.rgba && !worker.scaler.scale(*job.picture, g, scaled.rgba, job.error)) ||
      (settings_.luma && !(settings_.weighed
                               ? worker.scaler.scale_weighed(*job.picture, g, *settings_.weighed, scaled.luma, job.error)
                               : worker.scaler.scale_luma(*job.picture, g, scaled.luma, job.error))))
    return false;
  scaled.placement = worker.scaler.placement();
  job.picture.reset();  // its buffers go back to the decoder
  if (settings_.ordered) return true;
  if (!worker.coder || !worker.coder(scaled, job.coded)) {
    job.error = capture::status_text(capture::Status::picture_error);
    return false;
  }
  return true;
}

void PicturePipeline::work(size_t index) {
  Worker& worker = *workers_[index];
  // On this thread: the coder may keep per-thread state.
  if (!settings_.ordered) worker.coder = settings_.make_coder();
  std::unique_lock lock(mutex_);
  for (;;) {
    Job* job = nullptr;
    work_to_do_.wait(lock, [&] {
      for (Job& j : jobs_)
        if (!j.started) {
          job = &j;
          break;
        }
      return closing_ || job != nullptr;
    });
    if (closing_) return;
    job->started = true;
    lock.unlock();
    code(worker, *job);
    lock.lock();
    job->ready = true;
    job_ready_.notify_all();
  }
}

bool PicturePipeline::give(Job& job) {
  if (!job.error.empty()) {
    error_ = job.error;
    return false;
  }
  if (settings_.ordered && (!ordered_coder_ || !ordered_coder_(*job.scaled, job.coded))) {
    error_ = capture::status_text(capture::Status::picture_error);
    return false;
  }
  capture::Status status = builder_.add_coded_picture(job.coded);
  for (int i = 0; i < job.repeats && status == capture::Status::ok; ++i) status = builder_.repeat_picture();
  if (status != capture::Status::ok) {
    error_ = capture::status_text(status);
    return false;
  }
  return true;
}

bool PicturePipeline::deliver(bool wait_for_all) {
  const size_t most_ahead = kJobsPerWorker * workers_.size();
  for (;;) {
    std::unique_lock lock(mutex_);
    if (jobs_.empty()) return true;
    if (!jobs_.front().ready) {
      if (!wait_for_all && jobs_.size() < most_ahead) return true;
      job_ready_.wait(lock, [&] { return jobs_.front().ready; });
    }
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    if (!give(job)) return false;
  }
}

bool PicturePipeline::show(const AVFrame& picture) {
  Job job;
  job.picture.reset(av_frame_alloc());
  job.scaled = std::make_unique<ScaledPicture>();
  if (!job.picture || av_frame_ref(job.picture.get(), &picture) < 0) {
    error_ = "out of memory";
    return false;
  }
  ++frames_in_;
  if (threads_.empty()) {
    code(*workers_[0], job);
    return give(job);
  }
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  work_to_do_.notify_one();
  return deliver(false);
}

bool PicturePipeline::repeat() {
  ++frames_in_;
  {
    const std::lock_guard lock(mutex_);
    if (!jobs_.empty()) {
      ++jobs_.back().repeats;
      return true;
    }
  }
  const capture::Status status = builder_.repeat_picture();
  if (status == capture::Status::ok) return true;
  error_ = capture::status_text(status);
  return false;
}

bool PicturePipeline::finish() { return deliver(true); }

}  // namespace kommake
