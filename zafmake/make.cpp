#include "zafmake/make.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "chain/capture_info.h"
#include "chain/plan.h"
#include "chain/trimmed_capture.h"
#include "zafmake/chain_options.h"
#include "cli/lower_case.h"
#include "cli/output_file.h"
#include "cli/output_rule.h"
#include "cli/report.h"
#include "console/files.h"
#include "formats/zaf.h"
#include "zafmake/media_step.h"
#include "zafmake/piped_input.h"
#include "zafmake/provenance.h"
#include "zafmake/runner.h"
#include "zafmake/scratch.h"
#include "zafmake/step_command.h"

namespace zafmake {

namespace fs = std::filesystem;
namespace chain = zaf::chain;

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> stop_with{0};  // the signal to pass on; 0: go on

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Copies the whole of in to out; 0, or the errno of a read or write error.
int copy_stream(std::FILE* in, std::FILE* out) {
  std::array<char, 65536> buffer;
  size_t n = 0;
  errno = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
    if (std::fwrite(buffer.data(), 1, n, out) != n) return errno != 0 ? errno : EIO;
  return std::ferror(in) == 0 ? 0 : (errno != 0 ? errno : EIO);
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// A media file keeps a plain extension in the scratch folder, for the libraries that guess
// the container from it.
std::string media_name(const std::string& input) {
  std::string ext = zaf::cli::lower_case(fs::path(input).extension().string());
  if (ext.size() < 2 || ext.size() > 8) return "media";
  for (size_t i = 1; i < ext.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(ext[i]))) return "media";
  return "media" + ext;
}

std::string joined(const std::string& program, const std::vector<std::string>& args) {
  std::string text = program;
  for (const std::string& a : args) text += " " + a;
  return text;
}

// kommake reports as "kommake: <file>: reason", and its file is the scratch name: after the
// program's name that zafmake puts first, the input's own name reads better.
std::string with_input_name(std::string message, const std::string& program,
                            const std::string& scratch_name, const std::string& shown) {
  if (message.rfind(program + ": ", 0) == 0) message.erase(0, program.size() + 2);
  if (message.rfind(scratch_name + ": ", 0) == 0)
    message = shown + message.substr(scratch_name.size());
  return message;
}

// The folder zafplay draws a preview into, and the one frame it draws there.
constexpr const char* kPreviewFolder = "preview";
constexpr const char* kPreviewFrame = "preview/frame-0000.png";

// kommake's warnings ("kommake: warning: <file>: text", the file its scratch name), each as
// the text after the file's name.
std::vector<std::string> kommake_warnings(const std::string& err, const std::string& scratch_name) {
  const std::string named = scratch_name + ": ";
  std::vector<std::string> warnings;
  std::string text;
  for (const std::string& line : message_lines(err)) {
    if (!zaf::cli::read_warning_line(line, "kommake", text)) continue;
    if (text.rfind(named, 0) == 0) text.erase(0, named.size());
    warnings.push_back(text);
  }
  return warnings;
}

// One input's run, step by step.
class Maker {
 public:
  Maker(const Settings& s, const Tools& tools, const Job& job, int index, Progress& progress,
        const std::vector<zaf::cli::FileKey>& run_inputs)
      : s_(s),
        tools_(tools),
        job_(job),
        index_(index),
        progress_(progress),
        run_inputs_(run_inputs) {}

  Outcome run() {
    const Clock::time_point started = Clock::now();
    bool made = false;
    // Whatever goes wrong is this input's failure, with a message: no exception ends the run.
    try {
      made = make();
    } catch (const std::exception& e) {
      made = fail("zafmake", e.what());
    }
    if (made) {
      outcome_.ok = true;
      outcome_.seconds = seconds_since(started);
      std::error_code ec;
      if (outcome_.made_before) outcome_.bytes = (long long)fs::file_size(job_.output, ec);
    }
    progress_.finished(index_);
    return outcome_;
  }

 private:
  bool fail(const std::string& program, const std::string& message) {
    outcome_.program = program;
    outcome_.message = message;
    progress_.failed(index_, failure_lines(outcome_));
    return false;
  }

  // Runs one program in the scratch folder. produced: the file it must leave there.
  bool run_step(const std::string& program, const std::vector<std::string>& args, long frames,
                const std::string& produced) {
    if (stop_requested()) return fail("zafmake", "interrupted");
    progress_.step_started(index_, program, ++step_, steps_, frames);
    const Clock::time_point started = Clock::now();
    const ToolRun r = run_tool(tools_.path(program), args, scratch_.path(),
                               [&](long f, long total) { progress_.frame(index_, f, total); },
                               stop_signal);
    step_out_ = r.out;
    if (!r.started) return fail(program, "cannot run " + tools_.path(program) + ": " + r.start_error);
    // Ctrl-C reaches the program too: its death is the interruption, not its own fault.
    if (r.status != 0 && (r.interrupted || stop_requested())) return fail("zafmake", "interrupted");
    // adpdec and adpthin give their messages on standard output, the others on standard error.
    const bool on_stdout = program == "adpdec" || program == "adpthin";
    const std::string message =
        program == "kommake" ? kommake_message(r.err) : last_message(on_stdout ? r.out : r.err);
    if (r.status != 0)
      return fail(program, message.empty() ? "exit status " + std::to_string(r.status) : message);
    if (program == "kommake") take_notes(program, r.err);
    // Usage texts end with status 0 in some programs: what counts is the file made.
    std::error_code ec;
    if (!produced.empty() && !fs::exists(scratch_.file(produced), ec))
      return fail(program, "made no output" + (message.empty() ? "" : ": " + message));
    progress_.step_done(index_, joined(program, args), seconds_since(started));
    // What kommake took with a warning (damage the decoders got over, a file taken as far as
    // it goes) is said, and kept for the summary.
    if (program == "kommake")
      for (const std::string& warning : kommake_warnings(r.err, media_)) {
        progress_.warned(index_, warning);
        outcome_.warnings.push_back(warning);
      }
    return true;
  }

  // The notes in a program's messages, naming the input as the user gave it and the
  // options by zafmake's names: on the console at once, and in the outcome.
  void take_notes(const std::string& program, const std::string& messages) {
    std::string text;
    for (const std::string& line : message_lines(messages)) {
      if (!zaf::cli::read_note_line(line, program.c_str(), text)) continue;
      outcome_.notes.push_back(in_zafmake_terms(with_input_name(text, program, media_, job_.shown)));
      progress_.note(outcome_.notes.back());
    }
  }

  // Every line kommake said (a refusal of its command line is a reason and a hint to read
  // its help, of which the reason is what counts here), in zafmake's terms.
  std::string kommake_message(const std::string& err) const {
    const std::string hint = "Try 'kommake --help'.";
    std::string message;
    for (const std::string& line : message_lines(err)) {
      if (line == hint) continue;
      if (!message.empty()) message += '\n';
      message += in_zafmake_terms(with_input_name(line, "kommake", media_, job_.shown));
    }
    return message;
  }

  // Brings the input into the scratch folder under a plain relative name: a link to the
  // file, or a copy of a pipe (standard input, a FIFO, /dev/fd/N), which can be read only
  // once and which the programs could not reach. Sets capture_ (or media_ for a media file).
  bool bring_input() {
    const bool from_stdin = job_.input == "-";
    std::error_code ec;
    const bool piped = from_stdin || fs::is_fifo(job_.input, ec);
    std::string source = job_.input;
    if (piped) {
      source = scratch_.file("piped");
      if (!copy_piped(from_stdin, source)) return false;
    }
    File in(zaf::open_input_file(source.c_str()));
    if (!in) return fail("zafmake", std::string("cannot open: ") +
                                        (fs::is_directory(source) ? "a folder" : std::strerror(errno)));
    char magic[3] = {};
    const std::string start(magic, std::fread(magic, 1, sizeof magic, in.get()));
    if (start == "ZAF") return fail("zafmake", "a ZAF clip already, not a capture");
    const bool looks_kom = start == "KOM" || is_capture_name(job_.input);
    const std::string name = looks_kom ? "in.kom" : media_name(job_.input);
    if (piped) {
      fs::rename(source, scratch_.file(name), ec);
    } else {
      // The link holds the file's own path: a name such as /dev/stdin or /dev/fd/N would
      // mean another file to the programs.
      const fs::path target = fs::canonical(job_.input, ec);
      if (!ec) fs::create_symlink(target, scratch_.file(name), ec);
    }
    if (ec) return fail("zafmake", "cannot bring the input into the scratch folder: " + ec.message());
    (looks_kom ? capture_ : media_) = name;
    return true;
  }

  // A pipe read into the scratch folder, once its first bytes show what kommake or the
  // chain can take, up to the size cap; a stop request ends the wait for its writer.
  bool copy_piped(bool from_stdin, const std::string& copy_name) {
    const std::string what = from_stdin ? "standard input" : "the pipe";
    // A FIFO is opened without waiting for its writer, so that a stop can end the wait.
    const int fd = from_stdin ? STDIN_FILENO
                              : open(job_.input.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail("zafmake", std::string("cannot open: ") + std::strerror(errno));
    const PipeCopy copy = copy_pipe(fd, copy_name, s_.max_input_bytes, stop_requested);
    if (!from_stdin) close(fd);
    switch (copy.end) {
      case CopyEnd::done: return true;
      case CopyEnd::stopped: return fail("zafmake", "interrupted");
      case CopyEnd::unknown_kind:
        return fail("zafmake",
                    what + " holds neither a KOM capture nor a media file kommake reads");
      case CopyEnd::too_large:
        return fail("zafmake", what + " brings more than " + size_text(s_.max_input_bytes) +
                                   " (--max-input-size raises the cap)");
      case CopyEnd::read_error:
      case CopyEnd::write_error: break;
    }
    return fail("zafmake", "cannot read " + what + " into the scratch folder: " +
                               std::strerror(copy.error_number));
  }

  // The final files: (name in the scratch folder, final name), the output last.
  void plan_outputs() {
    using chain::Stage;
    if (s_.preview.set) {
      outputs_.push_back({kPreviewFrame, job_.output});
      return;
    }
    auto name = [](chain::File file) { return std::string(chain::file_name(file)); };
    const std::string stem = output_stem(job_.output);
    const Stage stage = options_.stage;
    if (s_.keep) {
      // The capture is worth keeping only when zafmake wrote it (trimmed, or made by kommake).
      if (stage > Stage::kom && (trim_ || !media_.empty()))
        outputs_.push_back({name(chain::File::capture), stem + ".kom"});
      if (stage > Stage::zaf3) outputs_.push_back({name(chain::File::grey_clip), stem + ".zaf3"});
      if (stage > Stage::zaf4)
        outputs_.insert(outputs_.end(), {{name(chain::File::coded_clip), stem + ".zaf4"},
                                         {name(chain::File::adpcm), stem + ".adpcm"},
                                         {name(chain::File::pcm), stem + ".pcm"}});
    }
    outputs_.push_back({name(chain::stage_file(stage)), job_.output});
  }

  // Whether every output can be written: none is an input of the run (this one or
  // another), and none exists unless --force. A rerun finds what an earlier one made: when
  // every output is there and records this input and these options, the input is kept as
  // made (publishing is whole or nothing, so such a file is a finished one).
  bool outputs_free() {
    int present = 0;
    std::string first_present;
    for (const auto& [from, to] : outputs_) {
      std::error_code ec;
      if (job_.input != "-" && same_file(to, job_.input))
        return fail("zafmake", to + " is the input itself; name another output with -o");
      zaf::cli::FileKey key;
      std::string reason;
      if (zaf::cli::file_key(to, key, reason))
        for (const zaf::cli::FileKey& input : run_inputs_)
          if (key == input)
            return fail("zafmake", to + " is an input of this run; name another output with -o");
      if (fs::exists(fs::symlink_status(to, ec))) {
        if (present++ == 0) first_present = to;
      }
    }
    if (present == 0 || s_.force) return true;
    if (present == int(outputs_.size()) && made_before()) {
      outcome_.made_before = true;
      return false;
    }
    return fail("zafmake", first_present + " exists (--force replaces it)");
  }

  bool made_before() const {
    const std::string record = provenance(s_, job_.input);
    return std::all_of(outputs_.begin(), outputs_.end(),
                       [&](const auto& out) { return has_provenance(out.second, record); });
  }

  bool write_outputs() {
    progress_.step_started(index_, "output", ++step_, steps_, 0);
    const Clock::time_point started = Clock::now();
    std::vector<std::unique_ptr<zaf::cli::OutputFile>> files;
    std::string error;
    const std::string made_from = provenance(s_, job_.input);
    for (const auto& [from, to] : outputs_) {
      if (job_.make_folders) {
        std::error_code ec;
        const fs::path folder = fs::path(to).parent_path();
        if (!folder.empty()) fs::create_directories(folder, ec);
      }
      auto file = std::make_unique<zaf::cli::OutputFile>();
      file->set_replace(s_.force ? zaf::cli::Replace::any : zaf::cli::Replace::never);
      file->protect(run_inputs_);
      if (!file->open(to, error)) return fail("zafmake", to + ": " + error);
      // From the scratch folder by copying: it may lie on another file system.
      File in(std::fopen(scratch_.file(from).c_str(), "rb"));
      if (!in) return fail("zafmake", "cannot open " + from + " in the scratch folder: " +
                                          std::strerror(errno));
      if (const int copy_errno = copy_stream(in.get(), file->stream()))
        return fail("zafmake", to + ": write error: " + std::strerror(copy_errno));
      if (!file->is_stream()) record_provenance(fileno(file->stream()), made_from);
      files.push_back(std::move(file));
    }
    for (auto& file : files)
      if (!file->commit(error)) return fail("zafmake", file->name() + ": " + error);
    std::error_code ec;
    outcome_.bytes = (long long)fs::file_size(job_.output, ec);
    for (size_t i = 0; i + 1 < outputs_.size(); ++i) outcome_.kept.push_back(outputs_[i].second);
    progress_.step_done(index_, "output " + job_.output, seconds_since(started));
    return true;
  }

  // The chain's options once the input's kind is known.
  void choose_options() {
    options_ = chain_options(s_, !media_.empty());
    trim_ = options_.trims();
  }

  bool make() {
    if (!job_.error.empty()) return fail("", job_.error);
    std::string error;
    // Before any work: the output's folder must take it (made as needed below -o).
    const std::string folder_trouble =
        zaf::cli::check_output_folder(job_.output, job_.make_folders);
    if (!folder_trouble.empty()) return fail("zafmake", job_.output + ": " + folder_trouble);
    std::error_code ec;
    if (job_.input != "-" && !fs::is_fifo(job_.input, ec)) {  // a pipe's kind is known once read
      const std::string start = start_of_input();
      if (start == "ZAF") return fail("zafmake", "a ZAF clip already, not a capture");
      media_ = start == "KOM" || is_capture_name(job_.input) ? "" : "media";
      choose_options();
      plan_outputs();
      if (!outputs_free()) return outcome_.made_before;
      outputs_.clear();
      media_.clear();
    }
    if (!scratch_.create(error)) return fail("zafmake", error);
    if (!bring_input()) return false;
    choose_options();
    plan_outputs();
    if (!outputs_free()) return outcome_.made_before;

    // Steps: kommake, the plan's (the trim and the chain up to the stage), and the output.
    steps_ = (media_.empty() ? 0 : 1) + int(chain::step_count(options_)) + 1;
    if (s_.preview.set) {
      ++steps_;  // zafplay draws it
      if (!tools_.has("zafplay")) return fail("zafmake", "zafplay is not installed");
    }

    if (!media_.empty()) {
      if (!tools_.has("kommake")) return fail("zafmake", "kommake is not installed");
      if (!media_settings_valid(s_, error)) return fail("zafmake", error);
      // With its frame counters ("done/total" on standard output) for the progress line,
      // asked before the two names that end its arguments.
      std::vector<std::string> args = kommake_args(s_, media_, "made.kom");
      args.insert(args.end() - 2, "--counter");
      if (!run_step("kommake", args, 0, "made.kom")) return false;
      capture_ = "made.kom";
      outcome_.from_media = true;
      zaf::capture::read_turn_report(step_out_, outcome_.turn, outcome_.turn_words);
    }

    chain::CaptureInfo info;
    {
      File in(std::fopen(scratch_.file(capture_).c_str(), "rb"));
      if (!in) return fail("zafmake", std::string("cannot open the capture: ") + std::strerror(errno));
      if (!chain::check_capture(in.get(), info, error) ||
          !chain::check_sound_area(in.get(), info, error))
        return fail("zafmake", error);
    }
    chain::Plan plan;
    if (!chain::make_plan(info, options_, plan, error))
      return fail("zafmake", zaf::capture::in_preview_terms(s_, error));
    outcome_.frames = plan.frames();
    outcome_.frame_rate = info.frame_rate;
    outcome_.capture_rate = info.sample_rate;

    // The chain reads its capture file: the trimmed capture, or the input under that name.
    if (!trim_) {
      std::error_code ec;
      const std::string capture_file = chain::file_name(chain::File::capture);
      fs::rename(scratch_.file(capture_), scratch_.file(capture_file), ec);
      if (ec) return fail("zafmake", "cannot rename in the scratch folder: " + ec.message());
    }
    for (const chain::Step& step : plan.steps)
      if (!run_plan_step(plan, step)) return false;
    if (plan.stage == chain::Stage::zaf5) outcome_.sound_rate = s_.rate;
    if (s_.preview.set && !draw_preview()) return false;
    return write_outputs();
  }

  // The preview: the one frame of the grey clip, drawn by zafplay.
  bool draw_preview() {
    outcome_.preview = s_.preview_text;
    const std::vector<std::string> args = {
        "--frames-dir", kPreviewFolder, "--scale", std::to_string(s_.preview_scale), "--aspect",
        s_.preview_aspect, chain::file_name(chain::File::grey_clip)};
    return run_step("zafplay", args, 0, kPreviewFrame);
  }

  // The first bytes of a file input ("" when it cannot be read: bring_input says why).
  std::string start_of_input() const {
    File in(zaf::open_input_file(job_.input.c_str()));
    char magic[3] = {};
    return std::string(magic, in ? std::fread(magic, 1, sizeof magic, in.get()) : 0);
  }

  // The trim in this process; every other step as its program.
  bool run_plan_step(const chain::Plan& plan, const chain::Step& step) {
    if (const auto* trim = std::get_if<chain::TrimStep>(&step)) return run_trim(plan, *trim);
    const StepCommand command = step_command(step);
    const long frames = chain::counts_frames(step) ? plan.frames() : 0;
    const std::string made = chain::file_name(chain::step_output(step));
    if (!run_step(command.program, command.args, frames, made)) return false;
    // kom2zaf stops with status 0 on its usage text or an early stop: the frames must all be there.
    if (std::holds_alternative<chain::Kom2zafStep>(step)) {
      std::error_code ec;
      const auto size = fs::file_size(scratch_.file(made), ec);
      if (ec) return fail("kom2zaf", "cannot read what it made: " + ec.message());
      if (size != uintmax_t(zaf::kZafHeaderBytes) + uintmax_t(plan.frames()) * zaf::kGreyFrameBytes)
        return fail("kom2zaf", "made " + std::to_string(size) + " bytes, not a whole clip of " +
                                   std::to_string(plan.frames()) + " frames");
    }
    return true;
  }

  bool run_trim(const chain::Plan& plan, const chain::TrimStep& trim) {
    progress_.step_started(index_, chain::step_name(trim), ++step_, steps_, 0);
    const Clock::time_point started = Clock::now();
    File in(std::fopen(scratch_.file(capture_).c_str(), "rb"));
    File out(std::fopen(scratch_.file(chain::file_name(trim.kOutput)).c_str(), "wb"));
    if (!in || !out) return fail("zafmake", "cannot write the trimmed capture");
    std::string error;
    if (!chain::write_trimmed_capture(in.get(), out.get(), plan.capture, trim.range, error))
      return fail("zafmake", error);
    progress_.step_done(index_, "trim to frames " + std::to_string(trim.range.first) + "-" +
                                    std::to_string(trim.range.last), seconds_since(started));
    return true;
  }

  const Settings& s_;
  chain::Options options_;  // once the input is known to be a capture or a media file
  const Tools& tools_;
  const Job& job_;
  int index_;
  Progress& progress_;
  const std::vector<zaf::cli::FileKey>& run_inputs_;
  Scratch scratch_;
  std::string capture_, media_;
  bool trim_ = false;
  int step_ = 0, steps_ = 0;
  std::string step_out_;  // what the last program run wrote on standard output
  std::vector<std::pair<std::string, std::string>> outputs_;
  Outcome outcome_;
};

}  // namespace

std::vector<std::string> failure_lines(const Outcome& outcome) {
  const bool own = outcome.program.empty() || outcome.program == "zafmake";
  const std::string before = own ? "" : outcome.program + ": ";
  std::vector<std::string> lines;
  size_t at = 0;
  do {
    const size_t end = std::min(outcome.message.find('\n', at), outcome.message.size());
    lines.push_back(before + outcome.message.substr(at, end - at));
    at = end + 1;
  } while (at < outcome.message.size());
  return lines;
}

void request_stop(int signal_number) { stop_with = signal_number; }
bool stop_requested() { return stop_with != 0; }
int stop_signal() { return stop_with; }

bool Tools::has(const std::string& program) const {
  return access(path(program).c_str(), X_OK) == 0;
}

std::string own_folder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

Outcome make_one(const Settings& settings, const Tools& tools, const Job& job, int index,
                 Progress& progress, const std::vector<zaf::cli::FileKey>& run_inputs) {
  return Maker(settings, tools, job, index, progress, run_inputs).run();
}

}  // namespace zafmake
