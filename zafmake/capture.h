// What zafmake needs to know of a capture before it runs the chain: its header checked for a
// usable clip, the frames a --start/--end picks, the sound route to the clip's rate, and a
// trimmed capture of just those frames.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"

namespace zafmake {

struct CaptureInfo {
  int frames = 0;
  int block_size = 0;
  int rate_code = 0;
  int sample_rate = 0;  // of the rate code
  int frame_rate = 0;   // as kom2zaf derives it: sample rate / (2 x block size), rounded
};

// Reads the header at the start of in and checks that the chain can make a clip of it:
// a known sample rate, a frame rate from 1 to 255, 1 to 32767 frames. False with the reason.
bool check_capture(std::FILE* in, CaptureInfo& info, std::string& reason);

// The clip frame rate kom2zaf writes: half the samples of a frame added before dividing,
// so halves round up; 0 for block sizes its 16-bit arithmetic cannot double.
int clip_frame_rate(int block_size, int sample_rate);

struct FrameRange {
  int first = 0, last = 0;  // both kept
  int count() const { return last - first + 1; }
  bool whole(const CaptureInfo& info) const { return first == 0 && last == info.frames - 1; }
};

// The frames --start and --end pick. A time counts in the capture's own frame time (2 x
// block size samples at its rate): --start T keeps the frame shown at T, --end T the last
// frame that starts before T. An end past the last frame stops at the last frame.
bool pick_frames(const Position& start, const Position& end, const CaptureInfo& info,
                 FrameRange& range, std::string& reason);

// Writes the capture of range alone from the capture in (read from its start): a header with
// the kept count, those frames and their own sound blocks. False with the reason.
bool write_trimmed_capture(std::FILE* in, std::FILE* out, const CaptureInfo& info,
                           FrameRange range, std::string& reason);

// The sound decoder for one capture: program and options before its two file names.
struct SoundRoute {
  std::string program;  // adpdec or adpthin
  std::vector<std::string> options;
};

// From the capture's sample rate to the clip's: adpdec's rate change (-I, -F) where they
// differ, adpthin for 15600 -> 10400 with thin, adpdec as it is where they agree.
SoundRoute sound_route(int capture_rate, const Settings& settings);

// The zafpls build for a clip rate: zafpls (10400 Hz) or zafpls-15600.
const char* muxer_for(int clip_rate);

}  // namespace zafmake
