// The chain as data: the steps from a capture to a clip, each with its typed settings, made
// from the capture's header and the user's options before anything runs. One runner spawns
// the programs (zafmake), another calls their cores over memory streams (memory_runner.h);
// both run the same plan to the same bytes.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "chain/capture_info.h"
#include "chain/frame_range.h"
#include "formats/kom.h"

namespace zaf::chain {

// Where the chain stops: the capture it would read, or one of the clip stages.
enum class Stage { kom, zaf3, zaf4, zaf5 };

// The files of a run: the capture the chain reads and what each step makes of it.
enum class File { capture, grey_clip, coded_clip, adpcm, pcm, sound_clip };
constexpr int kFileCount = 6;

// The name a file has in a run's folder: the names the programs give it or are given.
const char* file_name(File file);

// The file a stage ends with.
File stage_file(Stage stage);

// Each step: its settings, the files it reads and the file it makes. An unset setting is
// left to the program's own default.

// The capture cut to the kept frames and their sound; reads the run's input.
struct TrimStep {
  FrameRange range;
  static constexpr std::array<File, 0> kInputs{};
  static constexpr File kOutput = File::capture;
};

// kom2zaf: the capture's pictures to greys.
struct Kom2zafStep {
  std::optional<std::array<int, 3>> weights;  // green, red, blue
  std::optional<int> black, white;            // levels 0-15
  static constexpr std::array kInputs{File::capture};
  static constexpr File kOutput = File::grey_clip;
};

// zafcv: the greys coded, through a filter or none.
struct ZafcvStep {
  std::optional<int> filter;  // 0 none, 1 flicker, 2 average
  std::optional<int> level;   // 1-4
  static constexpr std::array kInputs{File::grey_clip};
  static constexpr File kOutput = File::coded_clip;
};

// pcmlift: the capture's sound area as a bare ADPCM stream.
struct PcmliftStep {
  static constexpr std::array kInputs{File::capture};
  static constexpr File kOutput = File::adpcm;
};

// adpdec: the sound decoded, brought from the capture's rate to the clip's where they differ.
struct AdpdecStep {
  struct RateChange {
    int from = 0, to = 0;  // Hz
  };
  std::optional<RateChange> rate_change;
  std::string volume;  // a decimal factor as adpdec reads it; "": its default
  bool no_drift = false;
  static constexpr std::array kInputs{File::adpcm};
  static constexpr File kOutput = File::pcm;
};

// adpthin: the sound decoded and thinned from 15600 Hz to 10400 Hz.
struct AdpthinStep {
  bool no_drift = false;
  static constexpr std::array kInputs{File::adpcm};
  static constexpr File kOutput = File::pcm;
};

// zafpls: the coded clip and the sound joined, by the build for the clip's sample rate.
struct ZafplsStep {
  int sample_rate = kLowClipRate;
  static constexpr std::array kInputs{File::coded_clip, File::pcm};
  static constexpr File kOutput = File::sound_clip;
};

using Step = std::variant<TrimStep, Kom2zafStep, ZafcvStep, PcmliftStep, AdpdecStep,
                          AdpthinStep, ZafplsStep>;

// The step's name as a person reads it in progress: "trim", or the program that runs it
// ("zafpls-15600" for the 15600 Hz build).
std::string step_name(const Step& step);

// The file the step makes, and those it reads (none for the trim, which reads the input).
File step_output(const Step& step);
std::vector<File> step_inputs(const Step& step);

// Whether the step counts the frames as it goes (kom2zaf, zafcv, zafpls).
bool counts_frames(const Step& step);

// What the user asks of the chain.
struct Options {
  Stage stage = Stage::zaf5;
  Position start, end;  // the capture is trimmed when either is set
  Position length;      // or the end as a length after the start (end_after), not with end
  Kom2zafStep picture;
  ZafcvStep coding;
  int sound_rate = kLowClipRate;  // the clip's: kLowClipRate or kHighClipRate
  bool thin = false;              // adpthin for 15600 -> 10400 Hz
  std::string volume;             // adpdec's, a checked decimal; "": its default
  bool no_drift = false;
  bool trims() const { return start.set || end.set || length.set; }
};

struct Plan {
  CaptureInfo capture;  // the capture the plan was made for
  FrameRange range;     // its frames that the clip keeps
  Stage stage = Stage::zaf5;
  std::vector<Step> steps;
  int frames() const { return range.count(); }
  File output() const { return stage_file(stage); }
};

// The sound decoder from the capture's sample rate to the clip's: adpthin for 15600 ->
// 10400 Hz with thin, else adpdec with its rate change where the rates differ.
Step sound_step(int capture_rate, const Options& options);

// The steps up to the options' stage for the capture that check_capture described as
// capture. False with the reason when the start and end leave no frame.
bool make_plan(const CaptureInfo& capture, const Options& options, Plan& plan,
               std::string& reason);

// How many steps the options make for any capture (the plan's size), known before the
// capture is: for a progress count that starts before the capture is made.
size_t step_count(const Options& options);

// A rate as adpdec's options take it: kHz with one decimal (15600 -> "15.6").
std::string khz_text(int rate);

}  // namespace zaf::chain
