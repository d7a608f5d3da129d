/*
 * Derives a capture's timing from its sound rate and the source's length. plan_capture checks the
 * length, searches for a block size, derives the whole frame rate from it and then counts frames
 * by the exact frame duration. count_frames divides by plan.frame_seconds, so that must be set
 * first; cut_note reads the finished plan.
 */
#include "capture/capture_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "formats/kom.h"

namespace zaf::capture {

int rate_code_for(int sample_rate) {
  for (size_t code = 0; code < zaf::kKomSampleRates.size(); ++code)
    if (sample_rate > 0 && zaf::kKomSampleRates[code] == sample_rate) return int(code);
  return 0;
}

// Tries each block size in rising order and returns 0 if none gives an allowed frame rate. At
// 15600 Hz with 15 wanted, 519, 520 and 521 all derive 15, but 520 wins because 15600 / 1040 is
// exactly 15.
int block_size_for(int sample_rate, double wanted) {
  int best = 0;
  double best_miss = 0, best_fraction = 0;
  for (int b = kMinBlockSize; b <= std::min(kMaxBlockSize, sample_rate); ++b) {
    const int fps = zaf::derive_frame_rate(int16_t(sample_rate), int16_t(b));
    if (fps < zaf::kMinFrameRate || fps > zaf::kMaxFrameRate) continue;
    const double exact = double(sample_rate) / (2.0 * b);
    const double miss = std::abs(fps - wanted), fraction = std::abs(exact - fps);
    // The small margins treat rounding noise as a tie. An equal candidate does not replace the
    // best, so the smaller block stays.
    if (best == 0 || miss < best_miss - 1e-9 ||
        (miss < best_miss + 1e-9 && fraction < best_fraction - 1e-12)) {
      best = b;
      best_miss = miss;
      best_fraction = fraction;
    }
  }
  return best;
}

bool plan_capture(int sample_rate, int fps, double source_frame_rate, double seconds,
                  CapturePlan& plan, std::string& error) {
  plan = {};
  if (!check_length(seconds, error)) return false;
  plan.sample_rate = sample_rate;
  // A requested rate goes first, then the source's own, then the fallback.
  const double wanted = fps > 0 ? fps : source_frame_rate > 0 ? source_frame_rate : kFallbackFrameRate;
  plan.block_size = block_size_for(sample_rate, wanted);
  plan.frame_rate = zaf::derive_frame_rate(int16_t(sample_rate), int16_t(plan.block_size));
  if (fps > 0 && plan.frame_rate != fps) {
    error = std::to_string(fps) + " frames per second cannot be made at " +
            std::to_string(sample_rate) + " Hz (the nearest is " + std::to_string(plan.frame_rate) + ")";
    return false;
  }
  // Kept exact, since the rounded rate would drift: at 10400 Hz a block of 347 lasts 0.06673 s,
  // not 1/15 s.
  plan.frame_seconds = 2.0 * plan.block_size / sample_rate;
  count_frames(seconds, plan);
  return true;
}

bool check_length(double seconds, std::string& error) {
  if (std::isnan(seconds) || std::isinf(seconds)) {
    error = "does not say how long it lasts";
    return false;
  }
  // Zero passes here; count_frames raises it to the minimum frame count.
  if (seconds < 0) {
    char text[400];  // room for any double's digits
    std::snprintf(text, sizeof text, "says it lasts %.2f s", seconds);
    error = text;
    return false;
  }
  return true;
}

void count_frames(double seconds, CapturePlan& plan) {
  const double frames = std::round(seconds / plan.frame_seconds);
  // Clamped while still a double, so a huge length cannot overflow the int. At 1/15 s a frame,
  // 3000 s gives 45000 frames, which becomes 32767 and sets cut_to_max.
  plan.frame_count = int(std::clamp(frames, double(zaf::kMinFrames), double(zaf::kMaxFrames)));
  plan.cut_to_max = frames > zaf::kMaxFrames;
}

std::string cut_note(const CapturePlan& plan) {
  if (!plan.cut_to_max) return {};
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", plan.frame_count * plan.frame_seconds);
  return "longer than " + std::to_string(zaf::kMaxFrames) + " frames; the capture ends after " +
         seconds + " s";
}

}  // namespace zaf::capture
