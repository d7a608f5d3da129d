// Frame rates whose sound comes out exact: the capture's block size and rate chosen so that
// the muxer's share of sound per frame (clip rate / the converter's whole frame rate, of which
// it keeps the even part) is exactly what one capture frame gives after the route. Then no
// sample is dropped or read twice, so the clip keeps the source's pitch, and frame i of the
// clip starts exactly i frames of sound in, so it lasts as long as the source.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "capture/capture_plan.h"
#include "capture/sound_route.h"

namespace zaf::capture {

// The muxer's share of sound per frame: the clip rate over the frame rate, its even part.
int muxer_samples(int clip_rate, int frame_rate);

// How far the nearest exact rate may lie from the source's before the nearest lower one is
// taken instead (whose pictures are picked by time, none shown twice in a row).
constexpr double kMaxRateMiss = 0.10;

struct ClipTiming {
  SoundRoute route = SoundRoute::kept;
  int clip_rate = 0;           // the clip's sound rate
  int capture_rate = 0;        // the capture's
  int block_size = 0;          // ADPCM bytes per capture frame
  int frame_rate = 0;          // the whole rate the converters derive and the clip's header holds
  int samples_per_frame = 0;   // clip samples per frame
  // Frames per second as the sound plays them: clip rate / samples per frame.
  double exact_frame_rate() const { return double(clip_rate) / samples_per_frame; }
  double frame_seconds() const { return double(samples_per_frame) / clip_rate; }
};

// The timing a block size gives on route to clip_rate, and whether it is exact; false for a
// block size or pair of rates the converters cannot use.
bool timing_for_block(SoundRoute route, int clip_rate, int block_size, ClipTiming& timing);

// Every exact timing for route and clip_rate, fastest frame rate first.
std::vector<ClipTiming> exact_timings(SoundRoute route, int clip_rate);

// The exact timing nearest source_fps, or the nearest below it when the nearest misses by
// more than kMaxRateMiss; false when route and clip_rate cannot be.
bool plan_exact_timing(SoundRoute route, int clip_rate, double source_fps, ClipTiming& timing);

// The frame rate a capture is planned for: fps when it is asked for (not 0), else the
// source's (0 when the source gives none).
inline double wanted_frame_rate(int fps, double source_frame_rate) {
  return fps > 0 ? fps : source_frame_rate;
}

// Plans a capture of seconds of the source for a clip at clip_rate by route, on the exact
// timing plan_exact_timing picks for the wanted frame rate (for a source that gives none,
// the fallback rate). False with a reason in error when route and clip_rate cannot be,
// or when seconds is no length (check_length).
bool plan_exact_capture(SoundRoute route, int clip_rate, int fps, double source_frame_rate,
                        double seconds, CapturePlan& plan, std::string& error);

// How far a clip's frame rate may lie from the wanted one before a note says so.
constexpr double kNotedRateMiss = 0.005;

// A clip's frame rate that misses the wanted one by more than kNotedRateMiss.
struct RateMiss {
  double wanted = 0;     // frames per second asked for, or the source's
  double made = 0;       // frames per second the clip plays
  int clip_rate = 0;     // the clip's sound rate
  int keeping_rate = 0;  // the other clip rate, whose exact timing keeps within it; 0: it misses too
};

// Whether a capture planned as plan_exact_capture plans it (plan its result) misses the
// wanted frame rate, and by what; false when it keeps within kNotedRateMiss, or when nothing
// was wanted (no fps, a source without a rate).
bool rate_missed(int clip_rate, int fps, double source_frame_rate, const CapturePlan& plan,
                 RateMiss& miss);

// The note on a capture for a clip whose frame rate misses the one wanted, naming the clip
// rate's option as rate_option: "24 fps made at 23.01 fps for a 10400 Hz clip; --clip-rate
// 15600 keeps 24".
std::string rate_note(const RateMiss& miss, std::string_view rate_option);

// A frame rate as the tools write it: a whole rate as it is, another to two decimals
// ("24", "23.01").
std::string frame_rate_text(double rate);

}  // namespace zaf::capture
