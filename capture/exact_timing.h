// Frame rates whose sound comes out exact: the capture's block size and rate chosen so that
// the muxer's share of sound per frame (clip rate / the converter's whole frame rate, of which
// it keeps the even part) is exactly what one capture frame gives after the route. Then no
// sample is dropped or read twice, so the clip keeps the source's pitch, and frame i of the
// clip starts exactly i frames of sound in, so it lasts as long as the source.
#pragma once

#include <string>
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

// Plans a capture of seconds of the source for a clip at clip_rate by route, on the exact
// timing nearest source_frame_rate (or the fallback rate), or on the one whose whole frame
// rate is fps when fps is not 0. False with a reason in error when there is none, or when
// seconds is no length (check_length).
bool plan_exact_capture(SoundRoute route, int clip_rate, int fps, double source_frame_rate,
                        double seconds, CapturePlan& plan, std::string& error);

}  // namespace zaf::capture
