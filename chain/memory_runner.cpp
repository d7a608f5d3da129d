/*
 * Carries out a plan's steps in order over byte vectors and turns a converter's status into words
 * for the result. run_in_memory puts the capture in place, builds a Runner and passes it to
 * run_steps, which calls run_step for each step. run_step opens the step's inputs as streams over
 * run.files, picks the run overload for the step's type, and moves the output back into run.files,
 * where later steps find it. The first failure ends the run. Runner holds references and a span,
 * so plan, input and MemoryRun must stay put while it works.
 */
#include "chain/memory_runner.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "adpdec/command_line.h"
#include "adpdec/convert.h"
#include "adpthin/decode.h"
#include "formats/kom.h"
#include "kom2zaf/convert.h"
#include "pcmlift/lift.h"
#include "chain/trimmed_capture.h"
#include "zafcv/command_line.h"
#include "zafcv/convert.h"
#include "zafpls/mux.h"

namespace zaf::chain {

namespace {

std::string count_too_large() {
  return "the frame count is above " + std::to_string(kMaxFrames);
}

// The reasons a step gives; "" for success.
std::string reason_of(kom2zaf::RunStatus status) {
  using S = kom2zaf::RunStatus;
  // With no default case, a compiler can warn when a new status has no text here; the return after
  // the switch covers a value outside the list. The other overloads are built the same way.
  switch (status) {
    case S::ok: return "";
    case S::zero_weight_sum: return "the weights add up to 0";
    case S::zero_level_range: return "black level + white level is 16";
    case S::bad_magic: return "not a KOM capture";
    case S::short_header: return "the KOM header is cut short";
    case S::count_out_of_range: return count_too_large();
    case S::bad_bounds: return "the end frame comes before the start frame";
    case S::input_too_short: return "the capture ends inside its frames";
    case S::write_error: return "cannot write the clip";
  }
  return "failed";
}

std::string reason_of(zafcv::ConvertStatus status) {
  using S = zafcv::ConvertStatus;
  switch (status) {
    case S::ok: return "";
    case S::bad_magic: return "not a ZAF3 clip";
    case S::short_header: return "the ZAF3 header is cut short";
    case S::count_out_of_range: return count_too_large();
    case S::write_error: return "cannot write the clip";
  }
  return "failed";
}

std::string reason_of(pcmlift::LiftStatus status) {
  using S = pcmlift::LiftStatus;
  switch (status) {
    case S::ok: return "";
    case S::bad_magic: return "not a KOM capture";
    case S::short_header: return "the KOM header is cut short";
    case S::count_out_of_range: return count_too_large();
    case S::input_error: return "the capture's sound area is cut short";
    case S::write_error: return "cannot write the sound";
  }
  return "failed";
}

std::string reason_of(adpdec::SettingsStatus status) {
  using S = adpdec::SettingsStatus;
  switch (status) {
    case S::ok: return "";
    case S::usage: return "a volume or rate of 0";
    case S::value_out_of_range: return "a volume or rate below 0, or of 128 or more";
    case S::rate_out_of_range: return "the rates are too far apart";
  }
  return "failed";
}

std::string reason_of(zafpls::MuxStatus status) {
  using S = zafpls::MuxStatus;
  switch (status) {
    case S::ok: return "";
    case S::bad_magic: return "not a ZAF4 clip";
    case S::short_header: return "the ZAF4 header is cut short";
    case S::no_frame_rate: return "the clip's frame rate is 0";
    case S::broken_record: return "a frame record is broken";
    case S::write_failed: return "cannot write the clip";
  }
  return "failed";
}

constexpr const char* kNoStream = "cannot open a memory stream";
// Also the reason when convert_stream or decode_stream returns false, as neither result is turned
// into a status here.
constexpr const char* kWriteFailed = "cannot write to memory";

// One run: the files so far, and each step over memory streams. Each step returns its
// reason ("" for success) and leaves its output in out_.
class Runner {
 public:
  Runner(const Plan& plan, std::span<const uint8_t> input, const MemoryProgress& progress,
         MemoryRun& run)
      : plan_(plan), input_(input), progress_(progress), run_(run) {}

  bool run_step(const Step& step) {
    // An empty reason means success so far, so each stage below runs only if the one before it
    // left the reason empty.
    std::string reason = open_streams(step);
    if (reason.empty()) reason = std::visit([this](const auto& s) { return run(s); }, step);
    Bytes& made = run_.files[size_t(step_output(step))];
    // The output is buffered, so a core can report success and the last bytes still fail to be
    // written; take flushes and shows that. It also closes the stream, so it must come after the
    // core is done.
    if (reason.empty() && !out_->take(made)) reason = kWriteFailed;
    if (reason.empty()) return true;
    made.clear();
    run_.step = step_name(step);
    run_.message = reason;
    return false;
  }

 private:
  // The step's inputs as read streams, its output as a write stream.
  std::string open_streams(const Step& step) {
    // Closes the previous step's readers before this step's are opened. The new ones point
    // straight into run_.files, so those vectors must not change until the core has returned.
    ins_.clear();
    for (File f : step_inputs(step))
      ins_.push_back(std::make_unique<MemoryReader>(run_.files[size_t(f)]));
    // A trim lists no inputs because what it reads is not one of the run's files; adding the
    // reader here makes it in(0), as for other steps.
    if (std::holds_alternative<TrimStep>(step))
      ins_.push_back(std::make_unique<MemoryReader>(input_));
    // Replaces the previous step's writer, closing it if it is still open after a failure, with an
    // empty one.
    out_.emplace();
    for (const auto& in : ins_)
      if (in->get() == nullptr) return kNoStream;
    return out_->get() == nullptr ? kNoStream : "";
  }
  // k follows the order of the step's kInputs; the stream lasts until the next open_streams.
  std::FILE* in(size_t k = 0) const { return ins_[k]->get(); }
  std::FILE* out() const { return out_->get(); }
  void frame(long counter) const {
    // Calling an empty std::function throws, hence the test.
    if (progress_.frame) progress_.frame(counter);
  }

  std::string run(const TrimStep& step) {
    std::string reason;
    // Success is judged by the reason staying empty.
    write_trimmed_capture(in(), out(), plan_.capture, step.range, reason);
    return reason;
  }

  std::string run(const Kom2zafStep& step) {
    kom2zaf::Settings settings;
    // The array is in the order green, red, blue. A setting left unset keeps the value
    // kom2zaf::Settings starts with, so the defaults stay in one place.
    if (step.weights) {
      settings.green_weight = int16_t((*step.weights)[0]);
      settings.red_weight = int16_t((*step.weights)[1]);
      settings.blue_weight = int16_t((*step.weights)[2]);
    }
    if (step.black) settings.black_level = int16_t(*step.black);
    if (step.white) settings.white_level = int16_t(*step.white);
    kom2zaf::Progress progress;
    progress.frame = [this](int16_t index) { frame(index); };
    return reason_of(kom2zaf::convert_capture(in(), out(), settings, progress));
  }

  std::string run(const ZafcvStep& step) {
    // convert_clip takes mode and level one by one; the Settings object is here to supply the
    // defaults for those the step leaves unset.
    zafcv::Settings settings;
    if (step.filter) settings.mode = int16_t(*step.filter);
    if (step.level) settings.level = int16_t(*step.level);
    zafcv::Progress progress;
    progress.frame = [this](int number) { frame(number); };
    return reason_of(
        zafcv::convert_clip(in(), out(), settings.mode, settings.level, progress).status);
  }

  std::string run(const PcmliftStep&) {
    // Dropped without a take when the function returns, so its text never reaches the run's files.
    MemoryWriter console;  // its "frame = N" line, which no one reads here
    if (console.get() == nullptr) return kNoStream;
    return reason_of(pcmlift::lift_sound(in(), out(), console.get()));
  }

  std::string run(const AdpdecStep& step) {
    adpdec::Settings settings;
    if (!step.volume.empty()) settings.volume = adpdec::read_setting_value(step.volume.c_str());
    if (step.rate_change) {
      // The rate goes through its text form, 15600 as "15.6", so that it is parsed and rounded
      // just as the same text given as an option would be.
      settings.recorded_rate = adpdec::read_setting_value(khz_text(step.rate_change->from).c_str());
      settings.playback_rate = adpdec::read_setting_value(khz_text(step.rate_change->to).c_str());
    }
    settings.drift = !step.no_drift;
    int32_t rate_step = 0;
    // Must come before convert_stream, which needs the rate_step filled in here.
    const adpdec::SettingsStatus status = adpdec::check_settings(settings, rate_step);
    if (status != adpdec::SettingsStatus::ok) return reason_of(status);
    if (!adpdec::convert_stream(in(), out(), adpdec::conditioning_of(settings), rate_step,
                                settings.four_bit))
      return kWriteFailed;
    return "";
  }

  std::string run(const AdpthinStep& step) {
    adpthin::Settings settings;
    settings.drift = !step.no_drift;
    if (!adpthin::decode_stream(in(), out(), settings, adpthin::Variant::thinning))
      return kWriteFailed;
    return "";
  }

  std::string run(const ZafplsStep& step) {
    zafpls::Progress progress;
    progress.frame = [this](unsigned index) { frame(long(index)); };
    // in(0) is the coded clip and in(1) the pcm, by the order of ZafplsStep::kInputs; changing
    // that order would swap them here. The two clip rates, 10400 and 15600, fit in 16 bits.
    return reason_of(zafpls::mux_clip(in(0), in(1), out(), progress, uint16_t(step.sample_rate)));
  }

  const Plan& plan_;
  std::span<const uint8_t> input_;
  const MemoryProgress& progress_;
  MemoryRun& run_;
  // Held by pointer because a MemoryReader can be neither copied nor moved, which a growing vector
  // would need.
  std::vector<std::unique_ptr<MemoryReader>> ins_;
  std::optional<MemoryWriter> out_;
};

}  // namespace

namespace {

// Whether a step after the one at index reads file.
bool read_later(const Plan& plan, size_t index, File file) {
  // Starts after index, as the step there has finished. In an untrimmed zaf5 plan the capture is
  // read by step 0 (kom2zaf) and step 2 (pcmlift), so it is still wanted after steps 0 and 1 and
  // can go after step 2. A trim's own input is not in step_inputs and so is not seen here.
  for (size_t i = index + 1; i < plan.steps.size(); ++i)
    for (File f : step_inputs(plan.steps[i]))
      if (f == file) return true;
  return false;
}

bool starts_with_trim(const Plan& plan) {
  // The test for empty comes first because front() needs an element; a plan that stops at the
  // capture without trimming has no steps.
  return !plan.steps.empty() && std::holds_alternative<TrimStep>(plan.steps.front());
}

// Runs the steps in order; with let_go, each file but the output is freed once no later step
// reads it, and trimmed_from once the trim has read it.
void run_steps(const Plan& plan, Runner& runner, const MemoryProgress& progress, bool let_go,
               Bytes* trimmed_from, MemoryRun& run) {
  for (size_t i = 0; i < plan.steps.size(); ++i) {
    if (progress.step_started) progress.step_started(i, plan.steps[i]);
    // A failed step leaves run.ok false and gets no step_done call; its name and reason are
    // already in run.
    if (!runner.run_step(plan.steps[i])) return;
    if (progress.step_done) progress.step_done(i, plan.steps[i]);
    // Swapping with an empty vector gives the memory back, where clear() would keep it reserved.
    // Only a trim reads these bytes, and it is the first step, so they can go after the first
    // round; later rounds swap an empty vector.
    if (let_go && trimmed_from != nullptr) Bytes().swap(*trimmed_from);
    if (let_go)
      for (size_t f = 0; f < kFileCount; ++f)
        if (File(f) != plan.output() && !read_later(plan, i, File(f))) Bytes().swap(run.files[f]);
  }
  // Reached with no steps too: the untrimmed capture is then itself the output.
  run.ok = true;
}

}  // namespace

MemoryRun run_in_memory(const Plan& plan, std::span<const uint8_t> input,
                        const MemoryProgress& progress) {
  MemoryRun run;
  // Without a trim the first step looks for the capture among the run's files, so it is copied
  // there. With one, the trim reads input directly and makes that file, which saves the copy.
  if (!starts_with_trim(plan)) run.files[size_t(File::capture)].assign(input.begin(), input.end());
  Runner runner(plan, input, progress, run);
  run_steps(plan, runner, progress, false, nullptr, run);
  return run;
}

MemoryRun run_in_memory(const Plan& plan, Bytes&& capture, const MemoryProgress& progress) {
  MemoryRun run;
  Bytes trimmed_from;  // the capture a trim reads, held apart from the files
  (starts_with_trim(plan) ? trimmed_from : run.files[size_t(File::capture)]) = std::move(capture);
  // Built after the move above, since the span it takes from trimmed_from is fixed here. Without a
  // trim the span is empty and no step reads it. With one, the trim's output goes to another
  // vector than the one being read.
  Runner runner(plan, trimmed_from, progress, run);
  run_steps(plan, runner, progress, true, &trimmed_from, run);
  return run;
}

}  // namespace zaf::chain
