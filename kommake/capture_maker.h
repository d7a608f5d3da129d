// Making a KOM capture from a media file: media/ decodes its pictures and sound and scales
// the pictures onto the 96 x 92 frame; capture/ picks them by presentation time at the
// capture's frame rate, makes each a picture of plain greys on which kom2zaf lands on the
// grey its luma rounds to (or gives it a 256-colour palette of 4-bit intensities), and codes
// the sound, mixed to mono and resampled, as one ADPCM stream cut into a block per frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "capture/capture_builder.h"
#include "capture/capture_plan.h"
#include "capture/grey_picture.h"
#include "capture/media_sound.h"
#include "capture/picture_placement.h"
#include "capture/source_geometry.h"
#include "chain/position_text.h"
#include "media/media_reader.h"

namespace kommake {

// Free text between the magic and the end-of-text mark; readers skip it.
constexpr std::string_view kHeaderText = " capture made by kommake\r\n";

struct MakeSettings {
  int sample_rate = zaf::capture::kDefaultSampleRate;
  int fps = 0;            // 0: the rate nearest the source's
  zaf::capture::FitMode fit = zaf::capture::FitMode::fit;
  bool autorotate = true;  // the picture turned as the file's display matrix asks
  bool cropped = false;    // only crop of the picture taken, in its pixels once turned
  zaf::capture::PixelRect crop;
  bool colour = false;    // a 256-colour palette per frame instead of the four greys
  bool dither = false;    // the stable dither toward the four greys; with colour, the palette's
  zaf::capture::LumaLevels levels;    // the four greys' luma levels
  zaf::capture::LumaWeights weights;  // the luma's colour weights; all 0: the file's matrix
  zaf::capture::LumaTone tone;        // the luma's tone before the levels
  double start = 0;       // seconds into the source
  double duration = 0;    // seconds to take; 0: to the end
  // Or the piece from frame first to frame last of a capture of the whole source (either
  // unset: from its first, to its last), or of length from first (a frame count, or a time
  // as chain::end_after reads it); see source_span.h.
  zaf::chain::Position first, last, length;
  // The sound's loudness; with for_clip the sound made for that clip's four bits and the
  // frame timing made exact for it (route from sample_rate to clip_rate).
  zaf::capture::MediaSoundSettings sound;
  // Take a file that ends early, as far as it goes, or one more than half of whose
  // picture packets are damaged.
  bool accept_damaged = false;
  // Threads and skipped pictures change how long a capture takes, never its bytes.
  media::DecodeSpeed speed;
};

// The plan of a capture of seconds of a source at source_fps (0: unknown): made exact for the
// clip the sound settings name, else the plain one. False with the reason in error.
bool plan_for(const MakeSettings& settings, double source_fps, double seconds, zaf::capture::CapturePlan& plan,
              std::string& error);

// The route from the capture's rate to the clip's: kept where they agree, thinned (thin) or
// rate-changed from 15600 to 10400 Hz. False for rates no route joins.
bool route_between(int sample_rate, int clip_rate, bool thin, zaf::capture::SoundRoute& route);

struct MakeReport {
  zaf::capture::CapturePlan plan;
  bool has_sound = false;     // the source had sound (else the capture's sound is silence)
  int pictures_decoded = 0;   // source pictures decoded, from the point seeked to on
  double start = 0;           // where in the source the capture starts, in seconds
  double source_frame_rate = 0;  // as the source gives it; 0: it gives none
  std::string damage;         // what a damaged source taken on purpose lacks; empty if whole
  zaf::capture::TurnChoice turn_asked;  // the turn the source's file asks for
  zaf::capture::Turn turn;              // the turn applied
  media::DecodeFaults faults; // what the decoders got over (media::faults_text)
};

using Progress = zaf::capture::Progress;

// Reads the media file at path and writes the whole capture to out, strictly forward.
// False with a reason in error (without the file name); out may then hold part of it.
bool make_capture(const std::string& path, const MakeSettings& settings, std::FILE* out,
                  const Progress& progress, MakeReport& report, std::string& error);

// The same from a whole media file held in memory.
bool make_capture(std::span<const uint8_t> file, const MakeSettings& settings, std::FILE* out,
                  const Progress& progress, MakeReport& report, std::string& error);

}  // namespace kommake
