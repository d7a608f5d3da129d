#include "command_line.h"

#include <string_view>
#include <utility>

#include "cli/help_text.h"
#include "cli/option_reader.h"
#include "convcli/names.h"
#include "formats/kom.h"
#include "media/time_text.h"

namespace kommake {

namespace {

enum Id { output, fit, fill, dither, fps, rate, start, duration, accept_damaged, help, version };

constexpr zaf::cli::Option kOptions[] = {
    {output, 'o', "output", "FILE", "the capture to write (default: MEDIA's name with .kom,\n"
                                    "in this folder; - for standard output)"},
    {fit, 0, "fit", "", "show the whole picture, with black bars (the default)"},
    {fill, 0, "fill", "", "fill the frame, cropping what sticks out"},
    {dither, 0, "dither", "", "dither the colours of each frame's palette"},
    {fps, 'f', "fps", "N", "frames per second, 1 to 255 (default: the rate nearest the\n"
                           "source's that the block size can make)"},
    {rate, 'r', "rate", "HZ", "sound rate: 7800, 10400 or 15600 (default 15600)"},
    {start, 's', "start", "T", "start T into the source (seconds, or [HH:]MM:SS[.ms])"},
    {duration, 'd', "duration", "T", "take T of the source (default: to its end)"},
    {accept_damaged, 0, "accept-damaged", "", "take a file that ends early (cut short, its end\n"
                                              "unreadable) as far as it goes, with a warning"},
    {help, 'h', "help", "", "show this help and exit"},
    {version, 0, "version", "", "show the version and exit"},
};

constexpr const char* kUsage =
    "Usage: kommake [options] MEDIA [OUTPUT.KOM]\n"
    "Makes a KOM capture from a media file (a video, an animated GIF, ...): its picture\n"
    "scaled to 96 x 92 for a screen whose pixels show 5:4 wide, a 256-colour palette of\n"
    "4-bit intensities for each frame, and its sound mixed to mono in 4-bit ADPCM.\n";

constexpr const char* kNotes =
    "The sound's block size follows from the rate and the frame rate: a frame lasts\n"
    "2 x block size samples. Pictures are taken by their presentation times, so the\n"
    "capture lasts as long as the source (at most 32767 frames). A source without\n"
    "sound gets silence; one without a picture is refused. A file that holds less\n"
    "than its container states (frames, duration, index, a GIF's trailer, an Ogg\n"
    "file's last page) is refused unless --accept-damaged is given.\n";

bool read_time(const std::string& shown, const char* text, double& seconds, std::string& error) {
  if (media::parse_time(text, seconds)) return true;
  error = shown + ": '" + text + "' is not a time (seconds, or [HH:]MM:SS[.ms])";
  return false;
}

}  // namespace

std::string help_text() { return zaf::cli::help_text(kUsage, kOptions, kNotes); }

bool parse_command_line(std::span<const char* const> args, Options& o, std::string& error) {
  using zaf::cli::read_int;
  int operands = 0;
  bool have_output = false;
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
    switch (Id(a.option->id)) {
      case output: ok = take_output(a.value); break;
      case fit: o.make.fit = zaf::capture::FitMode::fit; break;
      case fill: o.make.fit = zaf::capture::FitMode::fill; break;
      case dither: o.make.dither = true; break;
      case fps:
        ok = read_int(a.shown, a.value, zaf::kMinFrameRate, zaf::kMaxFrameRate, o.make.fps, error);
        break;
      case rate:
        ok = read_int(a.shown, a.value, 0, 65535, o.make.sample_rate, error);
        if (ok && zaf::capture::rate_code_for(o.make.sample_rate) < 2) {
          error = a.shown + ": '" + a.value + "' is not 7800, 10400 or 15600";
          ok = false;
        }
        break;
      case start: ok = read_time(a.shown, a.value, o.make.start, error); break;
      case duration:
        ok = read_time(a.shown, a.value, o.make.duration, error);
        if (ok && o.make.duration <= 0) {
          error = a.shown + ": the duration must be more than 0";
          ok = false;
        }
        break;
      case accept_damaged: o.make.accept_damaged = true; break;
      case help: o.help = true; break;
      case version: o.version = true; break;
    }
    if (!ok) return false;
  }
  if (reader.failed()) return false;
  if (o.help || o.version) return true;
  zaf::capture::CapturePlan plan;
  if (o.make.fps > 0 && !zaf::capture::plan_capture(o.make.sample_rate, o.make.fps, 0, 1, plan, error)) {
    error = "--fps: " + error;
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
  return true;
}

}  // namespace kommake
