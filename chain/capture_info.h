// What the chain needs to know of a capture before it runs: its header, checked for a
// capture that makes a clip.
#pragma once

#include <cstdio>
#include <string>

namespace zaf::chain {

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

// Whether in, which check_capture has just read as info, holds every sound block of its
// count once its frames are all there: pcmlift copies a short sound area without a word.
// A capture cut inside its frames passes (kom2zaf refuses it in its own words), as does a
// stream that cannot seek. False with the reason; in is left where it was.
bool check_sound_area(std::FILE* in, const CaptureInfo& info, std::string& reason);

}  // namespace zaf::chain
