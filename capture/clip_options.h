// zafmake's options that shape the clip made from a video (or a capture), read from their
// texts and checked as zafmake checks them: zafmake reads its command line through this, and
// the page's module reads the maker's form through it, so that both take the same values
// and refuse the same ones with the same words. Their ids are chain::zafmake_option's.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "capture/grey_coder.h"
#include "capture/loudness.h"
#include "capture/source_geometry.h"
#include "chain/plan.h"
#include "chain/position_text.h"
#include "formats/kom.h"

namespace zaf::capture {

// How kommake places a media file's picture: as it chooses, or --fit / --fill.
enum class Fit { unset, fit, fill };

struct ClipOptions {
  int rate = kLowClipRate;  // the zafpls build: kLowClipRate or kHighClipRate
  bool thin = false;
  int filter = -1;  // zafcv -M; -1: left to zafcv
  int level = 0;    // zafcv -L; 0: left to zafcv
  // Captures: kom2zaf -g -r -b -k -w. Media: kommake's luma weights and levels, or with
  // --colour kom2zaf's on kommake's 256-colour capture. -1: left to the program.
  int weights[3] = {-1, -1, -1};
  int black = -1, white = -1;
  bool colour = false;     // media: the 256-colour capture
  bool dither = false;     // media: the stable dither (with colour, the palette's); kommake's default
  bool no_dither = false;  // media: the nearest grey
  std::string volume;      // adpdec -V, a checked decimal text; "": left to adpdec
  bool no_drift = false;
  // kommake's loudness options as given, for media inputs, and what they set.
  std::vector<std::string> sound_options;
  LoudnessSettings loudness;
  chain::Position start, end;  // on a media file, frames of the clip kommake plans
  chain::Position length;      // --duration: the end as a length after the start, not with end
  std::string start_text, end_text, length_text;  // as written, for kommake
  // kommake's --gamma, --brightness and --contrast as given, and the tone they make.
  std::vector<std::string> tone_options;
  LumaTone tone;
  int fps = 0;  // kommake --fps for media files; 0: kommake's choice
  Fit fit = Fit::unset;
  std::string crop;  // kommake --crop for media files, as given; "": none
  PixelRect crop_rect;
  bool no_autorotate = false;   // kommake --no-autorotate for media files
  bool accept_damaged = false;  // kommake --accept-damaged for media files
  // --preview: no clip, but the one frame a clip made with --start at it begins with, drawn
  // as zafplay draws it at preview_scale with preview_aspect's pixels.
  chain::Position preview;
  std::string preview_text;  // as written, for kommake and the PNG's name
  int preview_scale = 4;
  std::string preview_aspect = "screen";
  bool preview_drawing = false;  // --scale or --aspect given
};

// A value that is one of names (its index in chosen), or a position (a bare number a frame
// number, or for --duration a frame count). False with zafmake's message in error.
bool read_option_choice(std::string_view shown, const char* value,
                        std::initializer_list<const char*> names, int& chosen, std::string& error);
bool read_option_position(std::string_view shown, const char* value, chain::Position& position,
                          std::string& error);

// Whether the option of that id is one of these (the rest are the run's).
bool is_clip_option(int id);

// Reads the value of the option of that id (null for one that takes none), shown as shown
// ("--gamma"), into options. False with zafmake's message in error.
bool read_clip_option(int id, std::string_view shown, const char* value, ClipOptions& options,
                      std::string& error);

// zafmake's checks of the options together, in its order: the levels of kom2zaf's four greys,
// --thin against --rate and --volume, --end against --start and --duration, --colour against
// the tone. False with zafmake's message.
bool check_clip_options(const ClipOptions& options, std::string& error);

// zafmake's checks of the preview against the other options: --scale and --aspect only with
// it, and it with no piece and no clip's files (files_asked: --keep or --stage given). False
// with zafmake's message.
bool check_preview_options(const ClipOptions& options, bool files_asked, std::string& error);

// Whether the options suit a media file: the four greys' luma levels, 0 and 0 unless given,
// leave a range between them. False with the reason in error.
bool media_options_valid(const ClipOptions& options, std::string& error);

// The four greys of a media file's capture as kommake makes them from these options: the
// levels (0 and 0 unless given), the weights (all 0 unless given: the file's own luma), the
// tone; dithered unless --no-dither.
GreySettings media_greys(const ClipOptions& options);

// The chain's options for a capture, or for the capture made from a media file: its
// four-grey pictures need kom2zaf's defaults; its 256-colour ones (--colour) take the levels,
// 0 and 0 unless given, and the weights. The stage and the piece are the caller's.
void set_chain_options(const ClipOptions& options, bool from_media, chain::Options& chain);

// The chain's stage and piece for a preview: the grey clip of its one frame (zafcv's filters
// weigh a frame against its neighbours, which it does not have), a capture trimmed to that
// frame (a media file's frame is picked as it is made). Nothing without --preview.
void set_preview_chain(const ClipOptions& options, bool from_media, chain::Options& chain);

// The chain's reason for refusing the preview's frame, in the preview's words: the frame is
// picked as a clip's first, by --start's.
std::string in_preview_terms(const ClipOptions& options, std::string reason);

}  // namespace zaf::capture
