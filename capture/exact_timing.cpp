#include "capture/exact_timing.h"

#include <cmath>

#include "formats/kom.h"

namespace zaf::capture {

namespace {

bool muxer_reads_more(int clip_rate, int frame_rate) { return clip_rate / frame_rate % 2 != 0; }

}  // namespace

int muxer_samples(int clip_rate, int frame_rate) { return clip_rate / frame_rate / 2 * 2; }

bool timing_for_block(SoundRoute route, int clip_rate, int block_size, ClipTiming& t) {
  t = {};
  t.route = route;
  t.clip_rate = clip_rate;
  t.capture_rate = capture_rate_for(route, clip_rate);
  t.block_size = block_size;
  if (t.capture_rate == 0 || block_size < 1 || block_size > kMaxBlockSize) return false;
  t.frame_rate = zaf::derive_frame_rate(int16_t(t.capture_rate), int16_t(block_size));
  if (t.frame_rate < zaf::kMinFrameRate || t.frame_rate > zaf::kMaxFrameRate) return false;
  t.samples_per_frame = muxer_samples(clip_rate, t.frame_rate);
  // A frame of the capture is 2 x block size samples; the routes to 10400 Hz make two of
  // every three, so a frame comes out whole only when its block is a multiple of three.
  const int capture_samples = 2 * block_size;
  const bool whole = route == SoundRoute::kept || capture_samples % 3 == 0;
  const int made = route == SoundRoute::kept ? capture_samples : capture_samples / 3 * 2;
  return whole && !muxer_reads_more(clip_rate, t.frame_rate) && made == t.samples_per_frame;
}

std::vector<ClipTiming> exact_timings(SoundRoute route, int clip_rate) {
  std::vector<ClipTiming> found;
  for (int b = 1; b <= kMaxBlockSize; ++b) {
    ClipTiming t;
    if (timing_for_block(route, clip_rate, b, t)) found.push_back(t);
  }
  return found;
}

bool plan_exact_timing(SoundRoute route, int clip_rate, double source_fps, ClipTiming& timing) {
  const std::vector<ClipTiming> all = exact_timings(route, clip_rate);
  if (all.empty()) return false;
  const ClipTiming* nearest = &all.front();
  const ClipTiming* lower = nullptr;  // the fastest at or below the source
  for (const ClipTiming& t : all) {
    const double rate = t.exact_frame_rate();
    if (std::abs(rate - source_fps) < std::abs(nearest->exact_frame_rate() - source_fps))
      nearest = &t;
    if (rate <= source_fps && (!lower || rate > lower->exact_frame_rate())) lower = &t;
  }
  const double miss = std::abs(nearest->exact_frame_rate() - source_fps) / source_fps;
  timing = miss > kMaxRateMiss && lower ? *lower : *nearest;
  return true;
}

bool plan_exact_capture(SoundRoute route, int clip_rate, int fps, double source_frame_rate,
                        double seconds, CapturePlan& plan, std::string& error) {
  plan = {};
  if (!check_length(seconds, error)) return false;
  ClipTiming t;
  const double wanted = source_frame_rate > 0 ? source_frame_rate : kFallbackFrameRate;
  bool found = false;
  if (fps > 0) {
    // Of the exact timings with that whole rate, the one that plays nearest it.
    for (const ClipTiming& c : exact_timings(route, clip_rate))
      if (c.frame_rate == fps && (!found || std::abs(c.exact_frame_rate() - fps) <
                                                std::abs(t.exact_frame_rate() - fps)))
        t = c, found = true;
    if (!found) {
      ClipTiming nearest;
      plan_exact_timing(route, clip_rate, fps, nearest);
      error = std::to_string(fps) + " frames per second cannot be made exact for a " +
              std::to_string(clip_rate) + " Hz clip (the nearest is " +
              std::to_string(nearest.frame_rate) + ")";
      return false;
    }
  } else if (!plan_exact_timing(route, clip_rate, wanted, t)) {
    error = "no frame rate is exact for a " + std::to_string(clip_rate) + " Hz clip on that route";
    return false;
  }
  plan.sample_rate = t.capture_rate;
  plan.block_size = t.block_size;
  plan.frame_rate = t.frame_rate;
  plan.frame_seconds = t.frame_seconds();
  count_frames(seconds, plan);
  return true;
}

}  // namespace zaf::capture
