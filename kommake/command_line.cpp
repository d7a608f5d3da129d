#include "kommake/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "capture/exact_timing.h"
#include "chain/position_text.h"
#include "cli/help_text.h"
#include "cli/option_reader.h"
#include "console/names.h"
#include "formats/kom.h"

namespace kommake {

namespace {

enum Id {
  crop, no_autorotate,
  output, fit, fill, colour, dither, no_dither, black, white, weights, gamma, brightness, contrast,
  fps, rate, clip_rate, thin, loudness, no_normalise, compress, start, duration, first_frame,
  last_frame, frames, verbose, counter, accept_damaged, help, version
};

constexpr zaf::cli::Option kOptions[] = {
    {output, 'o', "output", "FILE", "the capture to write (default: MEDIA's name with .kom,\n"
                                    "in this folder; - for standard output)"},
    {fit, 0, "fit", "", "show the whole picture, with black bars (the default)"},
    {fill, 0, "fill", "", "fill the frame, cropping what sticks out"},
    {crop, 0, "crop", "WxH+X+Y", "take only this part of the picture, W x H pixels from\n"
                                 "X, Y, counted in the picture as turned"},
    {no_autorotate, 0, "no-autorotate", "", "keep the picture as stored, not turned as its file\n"
                                            "asks (a phone's portrait video)"},
    {colour, 0, "colour", "", "a 256-colour palette for each frame, for kom2zaf's own\n"
                              "grey reduction, instead of the four greys"},
    {dither, 0, "dither", "", "dither toward the four greys, steady where the picture is\n"
                              "still (the default; with --colour: dither each frame's\n"
                              "palette)"},
    {no_dither, 0, "no-dither", "", "each pixel the grey its luma rounds to, no dither"},
    {black, 0, "black", "N", "black level of the luma, 0-15 (luma / 17): at or below it\n"
                             "a pixel is black (default 0)"},
    {white, 0, "white", "N", "white level: at or above 15 - N a pixel is white (default\n"
                             "0); black + white at most 14"},
    {weights, 0, "weights", "G,R,B", "green, red, blue weights of the luma, 0-255 each\n"
                                     "(default: the file's own colour matrix)"},
    {gamma, 0, "gamma", "G", "gamma of the luma, 0.1-10: above 1 lightens the middle\n"
                             "greys, below 1 darkens them (default 1)"},
    {brightness, 0, "brightness", "B", "add B x full scale to the luma, -1 to 1 (default 0)"},
    {contrast, 0, "contrast", "C", "the luma's contrast about the middle grey, 0-10 (default\n"
                                   "1); contrast, then brightness, then gamma, before the levels"},
    {fps, 'f', "fps", "N", "frames per second, 1 to 255, or with --clip-rate the exact\n"
                           "rate nearest N (default: the rate nearest the source's\n"
                           "that the block size can make, or the exact one)"},
    {rate, 'r', "rate", "HZ", "sound rate: 7800, 10400 or 15600 (default 15600, or the\n"
                              "clip rate)"},
    {clip_rate, 0, "clip-rate", "HZ", "make the capture for a finished clip at HZ, 10400 or\n"
                                      "15600: its sound made for the clip's four bits, and a\n"
                                      "frame rate whose sound per frame comes out exact"},
    {thin, 0, "thin", "", "the clip's sound will be thinned from 15600 to 10400 Hz\n"
                          "(adpthin; else adpdec's rate change)"},
    {loudness, 0, "loudness", "DB", "bring the sound's loudness to DB of full scale (RMS),\n"
                                    "-40 to 0, peaks held by a limiter (default -15)"},
    {no_normalise, 0, "no-normalise", "", "keep the sound's own level"},
    {compress, 0, "compress", "", "even out loud and quiet passages before the gain"},
    {start, 's', "start", "T", "start T into the source (seconds: a bare number, 2.5s,\n"
                               "or [HH:]MM:SS[.ms])"},
    {duration, 'd', "duration", "T", "take T of the source, from --start or --first-frame\n"
                                     "(default: to its end)"},
    {first_frame, 0, "first-frame", "P", "start with frame P of a capture of the whole source: a\n"
                                         "number, or a time (2.5s or [HH:]MM:SS[.ms]: its first\n"
                                         "frame at or after it)"},
    {last_frame, 0, "last-frame", "P", "end with frame P: a number, or a time (the last frame\n"
                                       "that starts before it)"},
    {frames, 0, "frames", "N", "make N frames, from --first-frame (or the first)"},
    {verbose, 'v', "verbose", "", "tell how many source pictures were decoded"},
    {counter, 0, "counter", "", "count the frames made on standard output as DONE/TOTAL,\n"
                                "each ended by a carriage return (for a program that\n"
                                "runs kommake and shows its progress)"},
    {accept_damaged, 0, "accept-damaged", "", "take a file that ends early (cut short, its end\n"
                                              "unreadable) as far as it goes, or one with most\n"
                                              "picture packets damaged, with a warning"},
    {help, 'h', "help", "", "show this help and exit"},
    {version, 0, "version", "", "show the version and exit"},
};

constexpr const char* kUsage =
    "Usage: kommake [options] MEDIA [OUTPUT.KOM]\n"
    "Makes a KOM capture from a media file (a video, an animated GIF, ...): its picture\n"
    "scaled to 96 x 92 for a screen whose pixels show 5:4 wide, in plain greys on which\n"
    "kom2zaf gives each pixel the grey its luma rounds to, and its sound mixed to mono in\n"
    "4-bit ADPCM.\n";

constexpr const char* kNotes =
    "The sound's block size follows from the rate and the frame rate: a frame lasts\n"
    "2 x block size samples. Pictures are taken by their presentation times, so the\n"
    "capture lasts as long as the source (at most 32767 frames). A source without\n"
    "sound gets silence; one without a picture is refused. A picture is turned as its\n"
    "file asks (its display matrix: a quarter, half or three-quarter turn, mirrored or\n"
    "not; another angle to the nearest quarter turn, with a note), then cropped, then\n"
    "placed. A bare number is seconds for --start and --duration, a frame number for\n"
    "--first-frame and --last-frame, which count frames at the capture's rate from the\n"
    "source's start; they and --frames seek in the source and decode only that piece,\n"
    "and do not go with --start.\n"
    "A file that holds less than its container states (frames, duration, index, a GIF's\n"
    "trailer, an Ogg file's last page) is refused unless --accept-damaged is given.\n"
    "Damage the decoder gets over (a picture it conceals, a sound frame it drops, which\n"
    "is then silence) is taken, and counted in a warning; more than half of the picture\n"
    "packets damaged is refused unless --accept-damaged is given.\n";

// "G,R,B": three weights 0-255, not all 0.
bool read_weights(const zaf::cli::Argument& a, zaf::capture::LumaWeights& w, std::string& error) {
  int g = -1, r = -1, b = -1, end = 0;
  if (std::sscanf(a.value, "%3d,%3d,%3d%n", &g, &r, &b, &end) == 3 && a.value[end] == '\0') {
    w = {g, r, b};
    if (zaf::capture::weights_valid(w)) return true;
  }
  error = a.shown + ": '" + a.value + "' is not three weights G,R,B of 0-255, not all 0";
  return false;
}

constexpr int kMinLoudnessDb = -40;
constexpr int kMaxFrames = 999999999;  // as many as a frame number counts; a piece stops at the end

// A position, read as bare says.
bool read_position(const zaf::cli::Argument& a, zaf::chain::BareNumber bare,
                   zaf::chain::Position& p, std::string& error) {
  if (zaf::chain::read_position(a.value, bare, p)) return true;
  error = a.shown + ": '" + a.value + "' is not " + zaf::chain::position_forms(bare);
  return false;
}

}  // namespace

std::string help_text() { return zaf::cli::help_text(kUsage, kOptions, kNotes); }

bool parse_command_line(std::span<const char* const> args, Options& o, std::string& error) {
  using zaf::cli::read_decimal;
  using zaf::cli::read_int;
  int operands = 0;
  bool grey_options = false;  // --black, --white or --weights given
  int dither_given = -1;      // the last of --dither (1) and --no-dither (0), if any
  bool tone_options = false;  // --gamma, --brightness or --contrast given
  zaf::chain::Position length;  // --duration's
  int frame_count = 0;          // --frames'
  bool have_output = false, rate_given = false, thinned = false;
  const auto take_output = [&](const char* name) {  // -o, or the second name
    if (have_output) error = "more than one output name ('" + o.output + "' and '" + name + "')";
    o.output = name;
    return !std::exchange(have_output, true);
  };
  zaf::cli::OptionReader reader(args, kOptions, zaf::cli::EmptyValues::refused);
  zaf::cli::Argument a;
  while (reader.next(a, error)) {
    bool ok = true;
    if (a.option == nullptr) {  // MEDIA, then OUTPUT.KOM
      if (++operands > 2 || (operands == 2 && have_output)) {
        error = std::string("too many names ('") + a.value + "')";
        return false;
      }
      if (operands == 1) o.media = a.value;
      else ok = take_output(a.value);
      if (!ok) return false;
      continue;
    }
    const Id id = Id(a.option->id);
    switch (id) {
      case output: ok = take_output(a.value); break;
      case fit: o.make.fit = zaf::capture::FitMode::fit; break;
      case fill: o.make.fit = zaf::capture::FitMode::fill; break;
      case crop:
        ok = o.make.cropped = zaf::capture::read_crop(a.value, o.make.crop);
        if (!ok) error = a.shown + ": '" + a.value + "' is not " + zaf::capture::kCropForm;
        break;
      case no_autorotate: o.make.autorotate = false; break;
      case colour: o.make.colour = true; break;
      case dither: dither_given = 1; break;
      case no_dither: dither_given = 0; break;
      case black:
      case white:
        ok = read_int(a.shown, a.value, 0, zaf::capture::kTopLevel,
                      a.option->id == black ? o.make.levels.black : o.make.levels.white, error);
        grey_options = true;
        break;
      case weights:
        ok = read_weights(a, o.make.weights, error);
        grey_options = true;
        break;
      case gamma:
      case brightness:
      case contrast: {
        const auto control = zaf::capture::ToneControl(id - gamma);
        const zaf::capture::ToneLimits limits = zaf::capture::tone_limits(control);
        ok = read_decimal(a.shown, a.value, limits.low, limits.high,
                          zaf::capture::tone_value(o.make.tone, control), error);
        tone_options = true;
        break;
      }
      case fps:
        ok = read_int(a.shown, a.value, zaf::kMinFrameRate, zaf::kMaxFrameRate, o.make.fps, error);
        break;
      case rate:
        rate_given = true;
        ok = read_int(a.shown, a.value, 0, 65535, o.make.sample_rate, error);
        if (ok && zaf::capture::rate_code_for(o.make.sample_rate) < 2) {
          error = a.shown + ": '" + a.value + "' is not " + std::to_string(zaf::kSampleRate7800) +
                  ", " + std::to_string(zaf::kSampleRate10400) + " or " +
                  std::to_string(zaf::kSampleRate15600);
          ok = false;
        }
        break;
      case clip_rate:
        ok = read_int(a.shown, a.value, 0, 65535, o.make.sound.clip_rate, error);
        if (ok && zaf::capture::capture_rate_for(zaf::capture::SoundRoute::kept,
                                                 o.make.sound.clip_rate) == 0) {
          error = a.shown + ": '" + a.value + "' is not " + std::to_string(zaf::kLowClipRate) +
                  " or " + std::to_string(zaf::kHighClipRate);
          ok = false;
        }
        o.make.sound.for_clip = ok;
        break;
      case thin: thinned = true; break;
      case loudness: {
        int db = 0;
        ok = read_int(a.shown, a.value, kMinLoudnessDb, 0, db, error);
        o.make.sound.loudness.target_db = db;
        break;
      }
      case no_normalise: o.make.sound.loudness.enabled = false; break;
      case compress: o.make.sound.loudness.compress = true; break;
      case start: {
        zaf::chain::Position p;
        ok = read_position(a, zaf::chain::BareNumber::seconds, p, error);
        o.make.start = p.seconds;
        break;
      }
      case duration:
        ok = read_position(a, zaf::chain::BareNumber::seconds, length, error);
        o.make.duration = length.seconds;
        if (ok && o.make.duration <= 0) {
          error = a.shown + ": the duration must be more than 0";
          ok = false;
        }
        break;
      case first_frame:
      case last_frame:
        ok = read_position(a, zaf::chain::BareNumber::frame,
                           id == first_frame ? o.make.first : o.make.last, error);
        break;
      case frames: ok = read_int(a.shown, a.value, 1, kMaxFrames, frame_count, error); break;
      case verbose: o.verbose = true; break;
      case counter: o.counter = true; break;
      case accept_damaged: o.make.accept_damaged = true; break;
      case help: o.help = true; break;
      case version: o.version = true; break;
    }
    if (!ok) return false;
  }
  if (reader.failed()) return false;
  if (o.help || o.version) return true;
  if (!zaf::capture::levels_valid(o.make.levels)) {
    error = "black + white is " + std::to_string(o.make.levels.black + o.make.levels.white) +
            ": at most 14 leaves a range between them";
    return false;
  }
  // The four greys are dithered unless --no-dither says otherwise; a palette only on --dither.
  o.make.dither = dither_given < 0 ? !o.make.colour : dither_given == 1;
  if (o.make.colour && grey_options) {
    error = "--black, --white and --weights set the four greys, which --colour does without";
    return false;
  }
  if (o.make.colour && tone_options) {
    error = "--gamma, --brightness and --contrast shape the luma of the four greys, which "
            "--colour does without";
    return false;
  }
  zaf::capture::MediaSoundSettings& sound = o.make.sound;
  if (sound.for_clip) {
    if (!rate_given) o.make.sample_rate = thinned ? zaf::kHighClipRate : sound.clip_rate;
    if (!route_between(o.make.sample_rate, sound.clip_rate, thinned, sound.route)) {
      error = "--clip-rate: a " + std::to_string(sound.clip_rate) + " Hz clip cannot be made from " +
              std::to_string(o.make.sample_rate) + " Hz sound" + (thinned ? " by thinning" : "");
      return false;
    }
  } else if (thinned) {
    error = "--thin: only with --clip-rate " + std::to_string(zaf::kLowClipRate);
    return false;
  }
  zaf::capture::CapturePlan plan;
  if (o.make.fps > 0 && !plan_for(o.make, 0, 1, plan, error)) {
    error = "--fps: " + error;
    return false;
  }
  // A piece: --first-frame, and an end (--last-frame) or a length (--frames or --duration).
  if (frame_count > 0 && length.set) {
    error = "--frames and --duration give the length two ways; give one";
    return false;
  }
  if (o.make.last.set && (frame_count > 0 || length.set)) {
    error = std::string(frame_count > 0 ? "--frames" : "--duration") +
            " and --last-frame both say where the piece ends; give one";
    return false;
  }
  const bool piece = o.make.first.set || o.make.last.set || frame_count > 0;
  if (piece && o.make.start > 0) {
    error = "--first-frame, --last-frame and --frames do not go with --start";
    return false;
  }
  if (frame_count > 0) o.make.length = {true, false, frame_count, 0};
  if (piece && length.set) {
    o.make.length = length;
    o.make.duration = 0;
  }
  if (zaf::chain::comes_before(o.make.last, o.make.first)) {
    error = "--last-frame comes before --first-frame";
    return false;
  }
  if (o.media.empty()) {
    error = "no media file named";
    return false;
  }
  if (!have_output && o.media == "-") {
    error = "name the output when the media comes from standard input";
    return false;
  }
  if (!have_output) o.output = zaf::output_name_for(o.media, ".kom");
  if (o.output.empty()) {
    error = "the output name is empty";
    return false;
  }
  if (o.counter && o.output == "-") {
    error = "--counter: the capture goes to standard output; name an output file";
    return false;
  }
  return true;
}

}  // namespace kommake
