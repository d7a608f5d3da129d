/*
 * Turns options and a capture's header into the ordered list of steps, and answers questions about
 * a step by visiting its variant. make_plan first settles the frame range, then steps_for adds
 * steps as far as the chosen stage, with sound_step choosing the decoder. Nothing is run here; the
 * name tables are indexed by the enums' values.
 */
#include "chain/plan.h"

namespace zaf::chain {

namespace {

// Indexed by File's value, so the order must stay that of the enum.
constexpr const char* kFileNames[kFileCount] = {
    "chain.kom",   // capture: kom2zaf names its clip after it
    "chain.ZAF",   // grey_clip: kom2zaf's name for it
    "chain4.ZAF",  // coded_clip
    "chain.adp",   // adpcm
    "chain.pcm",   // pcm
    "chain5.ZAF",  // sound_clip
};

// Indexed by Stage's value: kom, zaf3, zaf4, zaf5. The two sound files are missing because no
// stage ends with them.
constexpr File kStageFiles[] = {File::capture, File::grey_clip, File::coded_clip,
                                File::sound_clip};

// The program each step kind runs.
const char* program_of(const Kom2zafStep&) { return "kom2zaf"; }
const char* program_of(const ZafcvStep&) { return "zafcv"; }
const char* program_of(const PcmliftStep&) { return "pcmlift"; }
const char* program_of(const AdpdecStep&) { return "adpdec"; }
const char* program_of(const AdpthinStep&) { return "adpthin"; }
const char* program_of(const ZafplsStep& s) {
  return s.sample_rate == kHighClipRate ? "zafpls-15600" : "zafpls";
}
const char* program_of(const TrimStep&) { return "trim"; }

// The steps the options ask for, for a capture at capture_rate cut to range. Each step is
// built in place: GCC 12 warns, wrongly, of members left uninitialized when a step comes in
// through a temporary variant.
std::vector<Step> steps_for(const Options& o, int capture_rate, FrameRange range) {
  // The >= tests rely on Stage being declared in chain order, and the steps are added so that a
  // file is made before it is read. Stage zaf4 with a start set gives trim, kom2zaf, zafcv.
  std::vector<Step> steps;
  if (o.trims()) steps.emplace_back(std::in_place_type<TrimStep>, TrimStep{range});
  if (o.stage >= Stage::zaf3) steps.emplace_back(std::in_place_type<Kom2zafStep>, o.picture);
  if (o.stage >= Stage::zaf4) steps.emplace_back(std::in_place_type<ZafcvStep>, o.coding);
  if (o.stage >= Stage::zaf5) {
    steps.emplace_back(std::in_place_type<PcmliftStep>);
    steps.push_back(sound_step(capture_rate, o));
    steps.emplace_back(std::in_place_type<ZafplsStep>, ZafplsStep{o.sound_rate});
  }
  return steps;
}

}  // namespace

const char* file_name(File file) { return kFileNames[int(file)]; }

File stage_file(Stage stage) { return kStageFiles[int(stage)]; }

std::string step_name(const Step& step) {
  return std::visit([](const auto& s) { return std::string(program_of(s)); }, step);
}

File step_output(const Step& step) {
  return std::visit([](const auto& s) { return s.kOutput; }, step);
}

std::vector<File> step_inputs(const Step& step) {
  // The kInputs arrays differ in length from step to step, so they are copied into a vector to
  // give the visit one return type.
  return std::visit(
      [](const auto& s) { return std::vector<File>(s.kInputs.begin(), s.kInputs.end()); }, step);
}

bool counts_frames(const Step& step) {
  return std::holds_alternative<Kom2zafStep>(step) || std::holds_alternative<ZafcvStep>(step) ||
         std::holds_alternative<ZafplsStep>(step);
}

std::string khz_text(int rate) {
  // 15600 / 1000 is 15 and 15600 % 1000 / 100 is 6, giving "15.6". Anything below 100 Hz is cut
  // off, not rounded.
  return std::to_string(rate / 1000) + "." + std::to_string(rate % 1000 / 100);
}

Step sound_step(int capture_rate, const Options& o) {
  if (capture_rate == kHighClipRate && o.sound_rate == kLowClipRate && o.thin)
    return AdpthinStep{o.no_drift};
  AdpdecStep step;
  // Left unset for equal rates, so adpdec's own rates stand. A 15600 Hz capture for a 10400 Hz
  // clip without thin gets {15600, 10400}.
  if (capture_rate != o.sound_rate)
    step.rate_change = AdpdecStep::RateChange{capture_rate, o.sound_rate};
  step.volume = o.volume;
  step.no_drift = o.no_drift;
  return step;
}

bool make_plan(const CaptureInfo& capture, const Options& o, Plan& plan, std::string& reason) {
  plan = Plan{};
  plan.capture = capture;
  plan.stage = o.stage;
  // Must come before steps_for, as the trim step takes a copy of the range. On failure the plan is
  // left with no steps.
  if (!pick_frames(o.start, o.end, o.length, capture, plan.range, reason)) return false;
  plan.steps = steps_for(o, capture.sample_rate, plan.range);
  return true;
}

size_t step_count(const Options& options) {
  // Any capture rate would do: it decides which sound decoder is used, but sound_step gives one
  // step either way. An untrimmed zaf5 run counts 5, a trimmed one 6.
  return steps_for(options, options.sound_rate, FrameRange{}).size();
}

}  // namespace zaf::chain
