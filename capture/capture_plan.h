// The shape of a capture made from a source: its sound rate and block size, the frame rate
// a converter derives from them, and the frame count that makes the capture last as long as
// the source. A frame lasts 2 x block size samples (two ADPCM codes a byte); a converter
// rounds the sample rate over that to whole frames per second.
#pragma once

#include <cstdint>
#include <string>

#include "formats/kom.h"

namespace zaf::capture {

// The block sizes written are formats/kom.h's kMinBlockSize .. kMaxBlockSize.
constexpr int kDefaultSampleRate = kSampleRate15600;
constexpr int kFallbackFrameRate = 15;  // for a source that gives no frame rate

// Rate code of 7800, 10400 or 15600 Hz (2, 3, 4); 0 for any other rate.
int rate_code_for(int sample_rate);

// The block size whose derived frame rate comes nearest wanted (ties: the one whose exact
// rate is nearest a whole number of frames, then the smaller block).
int block_size_for(int sample_rate, double wanted_frame_rate);

struct CapturePlan {
  int sample_rate = kDefaultSampleRate;
  int block_size = 0;
  int frame_rate = 0;        // as a converter derives it
  double frame_seconds = 0;  // exact: 2 x block size / sample rate
  int frame_count = 0;
  bool cut_to_max = false;   // the source was longer than kMaxFrames frames
};

// Whether seconds is a length a capture can be planned for: a number, finite and not
// negative. False with the reason in error.
bool check_length(double seconds, std::string& error);

// Sets plan's frame count (and cut_to_max) for seconds of the source at its frame seconds.
void count_frames(double seconds, CapturePlan& plan);

// The note for a plan cut to kMaxFrames frames ("longer than 32767 frames; the capture ends
// after 2184.5 s"); empty for a plan that was not cut.
std::string cut_note(const CapturePlan& plan);

// Plans a capture of seconds of the source. fps: the frame rate asked for (0: nearest
// source_frame_rate). False with a reason in error when fps cannot be expressed or seconds
// is no length (check_length).
bool plan_capture(int sample_rate, int fps, double source_frame_rate, double seconds,
                  CapturePlan& plan, std::string& error);

}  // namespace zaf::capture
