/*
 * Finds capture block sizes whose frames, after the sound route, hold exactly the samples the
 * muxer takes for one clip frame. Each block size is tried in turn, the exact ones are listed, and
 * the one that suits the wanted frame rate best becomes the capture plan. A finished plan can then
 * be measured against the wanted rate, and a miss put into words for the user.
 */
#include "capture/exact_timing.h"

#include <cmath>
#include <cstdio>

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
  // muxer_samples divides by this rate, so the limits are checked before it is called.
  if (t.frame_rate < zaf::kMinFrameRate || t.frame_rate > zaf::kMaxFrameRate) return false;
  t.samples_per_frame = muxer_samples(clip_rate, t.frame_rate);
  // A frame of the capture is 2 x block size samples; the routes to 10400 Hz make two of
  // every three, so a frame comes out whole only when its block is a multiple of three.
  const int capture_samples = 2 * block_size;
  const bool whole = route == SoundRoute::kept || capture_samples % 3 == 0;
  const int made = route == SoundRoute::kept ? capture_samples : capture_samples / 3 * 2;
  // An odd quotient rules a timing out: 10400 / 24 is 433, of which muxer_samples keeps 432. A
  // frame rate of 23 gives 452, which a kept capture makes from a block of 226 and the other
  // routes from a block of 339 (678 / 3 x 2).
  return whole && !muxer_reads_more(clip_rate, t.frame_rate) && made == t.samples_per_frame;
}

std::vector<ClipTiming> exact_timings(SoundRoute route, int clip_rate) {
  std::vector<ClipTiming> found;
  // A larger block means more samples per frame, so counting up lists the fastest rate first.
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
  // The miss is a share of source_fps, which must therefore be above 0.
  const double miss = std::abs(nearest->exact_frame_rate() - source_fps) / source_fps;
  // A source at 30 with exact rates of 33.5 and 26 takes 26, since 33.5 is nearer but misses by
  // 11.7%. A source below every exact rate has no lower one, so the nearest stands however far off
  // it is.
  timing = miss > kMaxRateMiss && lower ? *lower : *nearest;
  return true;
}

bool plan_exact_capture(SoundRoute route, int clip_rate, int fps, double source_frame_rate,
                        double seconds, CapturePlan& plan, std::string& error) {
  plan = {};
  if (!check_length(seconds, error)) return false;
  ClipTiming t;
  const double wanted = wanted_frame_rate(fps, source_frame_rate);
  if (!plan_exact_timing(route, clip_rate, wanted > 0 ? wanted : kFallbackFrameRate, t)) {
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

bool rate_missed(int clip_rate, int fps, double source_frame_rate, const CapturePlan& plan,
                 RateMiss& miss) {
  const auto misses = [](double made, double wanted) {
    return std::abs(made - wanted) / wanted > kNotedRateMiss;
  };
  miss = {};
  miss.wanted = wanted_frame_rate(fps, source_frame_rate);
  if (miss.wanted <= 0 || plan.frame_seconds <= 0) return false;
  // Taken from the frame's length because plan.frame_rate is whole: 452 samples at 10400 Hz play
  // at 23.01, not 23.
  miss.made = 1 / plan.frame_seconds;
  miss.clip_rate = clip_rate;
  if (!misses(miss.made, miss.wanted)) return false;
  // The other clip rate, its capture at its own rate.
  const int other = clip_rate == kLowClipRate ? kHighClipRate : kLowClipRate;
  ClipTiming t;
  if (plan_exact_timing(SoundRoute::kept, other, miss.wanted, t) &&
      !misses(t.exact_frame_rate(), miss.wanted))
    miss.keeping_rate = other;
  return true;
}

std::string frame_rate_text(double rate) {
  char text[32];
  // With two decimals 23.996 would read 24.00, so a rate this close to a whole one is written as
  // 24.
  std::snprintf(text, sizeof text, std::abs(rate - std::round(rate)) < 0.005 ? "%.0f" : "%.2f", rate);
  return text;
}

std::string rate_note(const RateMiss& miss, std::string_view rate_option) {
  std::string note = frame_rate_text(miss.wanted) + " fps made at " + frame_rate_text(miss.made) +
                     " fps for a " + std::to_string(miss.clip_rate) + " Hz clip";
  if (miss.keeping_rate != 0)
    note += "; " + std::string(rate_option) + " " + std::to_string(miss.keeping_rate) + " keeps " +
            frame_rate_text(miss.wanted);
  return note;
}

}  // namespace zaf::capture
