/*
 * Reads clip options one at a time into a ClipOptions, checks them as a set, and turns them into
 * grey settings or the chain's options. Values not given keep markers such as -1, 0 or an empty
 * text, which later steps replace with a default or leave to the programs. The checks between
 * options do not depend on the order of reading, so they run after the last option is read. Each
 * refusal returns false with its message in error.
 */
#include "capture/clip_options.h"

#include <initializer_list>

#include "adpdec/command_line.h"
#include "chain/zafmake_options.h"
#include "clip/grey_image.h"
#include "console/options.h"

namespace zaf::capture {

using namespace chain::zafmake_option;

namespace {

constexpr int kMediaLevel = 0;  // a media file's black and white levels unless given

}  // namespace

// Builds the list of names while it searches, so a failed search has the message ready: three
// names read "none, flicker or average", two read "screen or square". A match returns the index at
// once.
bool read_option_choice(std::string_view shown, const char* value,
                        std::initializer_list<const char*> names, int& chosen, std::string& error) {
  int i = 0;
  std::string list;
  for (const char* n : names) {
    if (std::string_view(value) == n) {
      chosen = i;
      return true;
    }
    list += (i == 0 ? "" : i + 1 == int(names.size()) ? " or " : ", ") + std::string(n);
    ++i;
  }
  error = std::string(shown) + ": '" + value + "' is not " + list;
  return false;
}

bool read_option_position(std::string_view shown, const char* value, chain::Position& p,
                          std::string& error) {
  if (chain::read_position(value, chain::BareNumber::frame, p)) return true;
  error = std::string(shown) + ": '" + value + "' is not " + chain::position_forms(chain::BareNumber::frame);
  return false;
}

namespace {

// The first two parts end at a comma and the third takes all the rest. With "1,2" the second
// search finds no comma and the loop breaks to the message at the end. Weights read before a
// failure stay in w.
bool read_weights(std::string_view shown, const std::string& text, int (&w)[3], std::string& error) {
  std::size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = i < 2 ? text.find(',', at) : text.size();
    if (comma == std::string::npos) break;
    const std::string part = text.substr(at, comma - at);
    if (!read_int(shown, part.c_str(), 0, 255, w[i], error)) return false;
    at = comma + 1;
    // The sum can only be judged once the third weight is in. All zeros are refused, since in the
    // grey settings that means the file's own luma.
    if (i == 2) {
      if (w[0] + w[1] + w[2] > 0) return true;
      error = std::string(shown) + ": the weights add up to 0";
      return false;
    }
  }
  error = std::string(shown) + ": '" + text + "' is not three weights G,R,B";
  return false;
}

}  // namespace

// This list must match the cases of read_clip_option: that function returns true for an id it has
// no case for and stores nothing.
bool is_clip_option(int id) {
  switch (Id(id)) {
    case crop: case no_autorotate: case rate: case thin: case filter: case level: case weights:
    case black: case white: case gamma: case brightness: case contrast: case colour: case dither:
    case no_dither: case volume: case no_drift: case loudness: case no_normalise: case compress:
    case start: case end: case duration: case fps: case fit: case fill: case accept_damaged:
    case preview: case scale: case aspect:
      return true;
    default: return false;
  }
}

// Reads one option and stores it, with no regard to the others except where two share a setting.
// value may be null only for options whose case does not use it.
bool read_clip_option(int id, std::string_view shown, const char* value, ClipOptions& s,
                      std::string& error) {
  // Rebuilds the value as "=text", so an option can be passed on as one argument, such as
  // "--loudness=-16".
  const std::string given = value != nullptr ? "=" + std::string(value) : "";
  double x = 0;
  switch (Id(id)) {
    case rate:
      // The wide range lets a wrong but readable rate reach the message that names the two allowed
      // ones.
      if (!read_int(shown, value, 0, 99999, s.rate, error)) return false;
      if (s.rate == kLowClipRate || s.rate == kHighClipRate) return true;
      error = std::string(shown) + ": '" + value + "' is not " + std::to_string(kLowClipRate) + " or " +
              std::to_string(kHighClipRate);
      return false;
    case thin: s.thin = true; return true;
    // Stores 0, 1 or 2. An explicit "none" is 0 and so differs from the -1 of an option not given.
    case filter: return read_option_choice(shown, value, {"none", "flicker", "average"}, s.filter, error);
    case level: return read_int(shown, value, 1, 4, s.level, error);
    case weights: return read_weights(shown, value, s.weights, error);
    case black: return read_int(shown, value, 0, 15, s.black, error);
    case white: return read_int(shown, value, 0, 15, s.white, error);
    case gamma:
    case brightness:
    case contrast: {  // checked here, read by kommake
      // Needs the ids of gamma, brightness and contrast to be consecutive and in ToneControl's
      // order, as the distance from gamma picks the control.
      const ToneControl control = ToneControl(id - gamma);
      const ToneLimits limits = tone_limits(control);
      if (!read_decimal(shown, value, limits.low, limits.high, tone_value(s.tone, control), error))
        return false;
      // The text is kept beside the parsed value; check_clip_options also uses this list to tell
      // whether any tone was given.
      s.tone_options.push_back(std::string(shown) + given);
      return true;
    }
    case colour: s.colour = true; return true;
    // The later of the two dither options wins. With neither, both flags stay false.
    case dither: s.dither = true, s.no_dither = false; return true;
    case no_dither: s.no_dither = true, s.dither = false; return true;
    case volume: {
      // A plain decimal that adpdec's own reader takes: 1 to 32767 once x 256 and truncated.
      const adpdec::SettingValue factor = adpdec::read_setting_value(value);
      // 0.003 x 256 is 0.768 and truncates to 0, which is too low; 128 x 256 is 32768, one too
      // many. The text itself is stored, and x is only needed for the test.
      if (chain::read_plain_decimal(value, x) &&
          adpdec::check_values({&factor, 1}) == adpdec::SettingsStatus::ok) {
        s.volume = value;
        return true;
      }
      error = std::string(shown) + ": '" + value + "' is not a number from 0.004 to below 128";
      return false;
    }
    case no_drift: s.no_drift = true; return true;
    case loudness: {
      int db = 0;
      // Read into a local first, so a refused value leaves the target loudness as it was.
      if (!read_int(shown, value, -40, 0, db, error)) return false;
      s.loudness.target_db = db;
      s.sound_options.push_back("--loudness" + given);
      return true;
    }
    case no_normalise:
      s.loudness.enabled = false;
      s.sound_options.push_back("--no-normalise");
      return true;
    case compress:
      s.loudness.compress = true;
      s.sound_options.push_back("--compress");
      return true;
    case start:
    case end:
      (id == start ? s.start_text : s.end_text) = value;
      return read_option_position(shown, value, id == start ? s.start : s.end, error);
    case duration:
      s.length_text = value;
      if (!read_option_position(shown, value, s.length, error)) return false;
      // A length is either seconds or frames, and only the field in use is tested; zero is refused
      // in both.
      if (s.length.is_time ? s.length.seconds > 0 : s.length.frame > 0) return true;
      error = std::string(shown) + ": the duration must be more than 0";
      return false;
    case fps: return read_int(shown, value, 1, 255, s.fps, error);
    case fit: s.fit = Fit::fit; return true;
    case fill: s.fit = Fit::fill; return true;
    case crop:
      // The text is stored only once it reads as a rectangle, so a refused crop is never passed
      // on.
      if (read_crop(value, s.crop_rect)) {
        s.crop = value;
        return true;
      }
      error = std::string(shown) + ": '" + value + "' is not " + kCropForm;
      return false;
    case no_autorotate: s.no_autorotate = true; return true;
    case accept_damaged: s.accept_damaged = true; return true;
    case preview:
      s.preview_text = value;
      return read_option_position(shown, value, s.preview, error);
    case scale:
      // Records that the option was given, since a typed value may equal the default.
      // check_preview_options needs this to refuse it without a preview.
      s.preview_drawing = true;
      return read_int(shown, value, 1, zafclip::kMaxScale, s.preview_scale, error);
    case aspect: {
      s.preview_drawing = true;
      int shape = 0;
      if (!read_option_choice(shown, value, {"screen", "square"}, shape, error)) return false;
      s.preview_aspect = value;
      return true;
    }
    default: return true;
  }
}

bool check_clip_options(const ClipOptions& s, std::string& error) {
  // Levels not given count as 4 here, so a black level of 12 alone is refused, because 12 + 4 is
  // 16.
  const int black_level = s.black < 0 ? 4 : s.black, white_level = s.white < 0 ? 4 : s.white;
  if (black_level + white_level == 16) {
    error = "black level + white level is 16: no grey would be left between them";
    return false;
  }
  // The default rate is the low one, so --thin alone passes; it clashes only with the high rate.
  if (s.thin && s.rate != kLowClipRate) {
    error = "--thin makes " + std::to_string(kLowClipRate) + " Hz sound; it does not go with --rate " +
            std::to_string(s.rate);
    return false;
  }
  if (s.thin && !s.volume.empty()) {
    error = "--thin has no volume setting; --volume needs adpdec";
    return false;
  }
  if (chain::comes_before(s.end, s.start)) {
    error = "--end comes before --start";
    return false;
  }
  if (s.length.set && s.end.set) {
    error = "--duration and --end both say where the clip ends; give one";
    return false;
  }
  if (s.colour && !s.tone_options.empty()) {
    error = "--gamma, --brightness and --contrast shape the luma of the four greys, which "
            "--colour does without";
    return false;
  }
  return true;
}

bool check_preview_options(const ClipOptions& s, bool files_asked, std::string& error) {
  if (!s.preview.set && s.preview_drawing) {
    error = "--scale and --aspect draw the preview: they go with --preview";
    return false;
  }
  // A preview sets its own start and length in the chain, so a piece given as well would
  // contradict it.
  if (s.preview.set && (s.start.set || s.end.set || s.length.set || files_asked)) {
    error = "--preview draws one frame and makes no clip: it does not go with --start, --end, "
            "--duration, --keep or --stage";
    return false;
  }
  return true;
}

bool media_options_valid(const ClipOptions& s, std::string& error) {
  // Unset levels count as 0 here, not as the 4 of check_clip_options. A black level of 12 alone
  // gives 12 and fits, while 15 alone gives 15 and exceeds the 14 allowed. Colour has no four
  // greys, so it skips the test.
  const LumaLevels levels{s.black < 0 ? kMediaLevel : s.black, s.white < 0 ? kMediaLevel : s.white};
  if (s.colour || levels_valid(levels)) return true;
  error = "black level + white level is " + std::to_string(levels.black + levels.white) +
          ": a media file's luma needs at most 14, a range between them";
  return false;
}

GreySettings media_greys(const ClipOptions& s) {
  GreySettings greys;
  greys.levels = {s.black < 0 ? kMediaLevel : s.black, s.white < 0 ? kMediaLevel : s.white};
  // Testing the first weight is enough, as a successful read sets all three together.
  if (s.weights[0] >= 0) greys.weights = {s.weights[0], s.weights[1], s.weights[2]};
  // Only no_dither matters: dithering is already the default, so the dither flag changes nothing
  // here.
  greys.dither = !s.no_dither;
  greys.tone = s.tone;
  return greys;
}

void set_chain_options(const ClipOptions& s, bool from_media, chain::Options& o) {
  // Options hold -1 (0 for the level) for what is left to the programs. A media file's
  // levels and weights are kommake's, but for its 256-colour capture.
  if (!from_media || s.colour) {
    if (s.weights[0] >= 0) o.picture.weights = {s.weights[0], s.weights[1], s.weights[2]};
    // For a capture, an unset level is left alone so that the program's own default holds. A
    // 256-colour media capture gets an explicit 0 instead.
    if (s.black >= 0) o.picture.black = s.black;
    else if (from_media) o.picture.black = kMediaLevel;
    if (s.white >= 0) o.picture.white = s.white;
    else if (from_media) o.picture.white = kMediaLevel;
  }
  // Zero is a real choice of filter and is passed on; for the level below, zero means not given.
  if (s.filter >= 0) o.coding.filter = s.filter;
  if (s.level > 0) o.coding.level = s.level;
  o.sound_rate = s.rate;
  o.thin = s.thin;
  o.volume = s.volume;
  o.no_drift = s.no_drift;
}

void set_preview_chain(const ClipOptions& s, bool from_media, chain::Options& o) {
  if (!s.preview.set) return;
  o.stage = chain::Stage::zaf3;
  // A media file's frame is already picked when its capture is made, so trimming again by the same
  // position would look for it in the wrong place.
  if (from_media) return;
  o.start = s.preview;
  // The end is cleared because the piece is set by its start and a length of one frame.
  o.end = {};
  o.length = {true, false, 1, 0};
}

std::string in_preview_terms(const ClipOptions& s, std::string reason) {
  const std::string start = "--start";
  // Only a reason that begins with "--start" is changed: "--start: x" becomes "--preview: x". The
  // word further inside the text stays.
  if (s.preview.set && reason.rfind(start, 0) == 0) reason = "--preview" + reason.substr(start.size());
  return reason;
}

}  // namespace zaf::capture
