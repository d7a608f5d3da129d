// Making a KOM capture from a media file: the pictures scaled onto the 96 x 92 frame, each
// given a 256-colour palette of 4-bit intensities, picked by presentation time at the
// capture's frame rate; the sound mixed to mono, resampled and encoded as one ADPCM stream
// cut into a block per frame.
//
//   "KOM3" text 0x1A count(be16) block(be16) rate-code 0x00  frames...  sound blocks...
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "capture_plan.h"
#include "media/picture_fit.h"

namespace kommake {

// Free text between the magic and the end-of-text mark; readers skip it.
constexpr std::string_view kHeaderText = " capture made by kommake\r\n";

struct MakeSettings {
  int sample_rate = kDefaultSampleRate;
  int fps = 0;            // 0: the rate nearest the source's
  media::FitMode fit = media::FitMode::fit;
  bool dither = false;
  double start = 0;       // seconds into the source
  double duration = 0;    // seconds to take; 0: to the end
};

struct MakeReport {
  CapturePlan plan;
  bool has_sound = false;     // the source had sound (else the capture's sound is silence)
  int pictures_decoded = 0;   // source pictures seen from the start on
};

// Called after each frame written, with the frames done and the frame count.
using Progress = std::function<void(int done, int total)>;

// Reads the media file at path and writes the whole capture to out, strictly forward.
// False with a reason in error (without the file name); out may then hold part of it.
bool make_capture(const std::string& path, const MakeSettings& settings, std::FILE* out,
                  const Progress& progress, MakeReport& report, std::string& error);

}  // namespace kommake
