// An output that appears under its final name only when it is complete: the data goes to a
// temporary file beside the final place, renamed into it by commit(). Without a commit (a
// failure, an early return, a stop signal with the clean-up handlers installed) the
// temporary file is removed. Publishing never replaces a file that appeared under the final
// name while the output was being made (another run's, another input's), and never one of
// the protected files (the run's inputs), whatever the replace rule. The name "-" is standard
// output (so is any name for the file standard output is open on, such as /dev/stdout), and a name
// that exists as something other than a regular file or a folder (a device, a FIFO) is
// opened and written directly: neither can be renamed onto.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/output_rule.h"

namespace zaf::cli {

// Whether name is "-" or another name for the file standard output is open on
// (/dev/stdout, /proc/self/fd/1): data written to it goes to standard output.
bool is_standard_output(const std::string& name);

// What publishing may replace under the final name.
enum class Replace {
  what_was_there,  // the file found there at open, if still the same; nothing that came since
  never,           // nothing: the caller found the name free when its work began, so a
                   // file there now appeared meanwhile and is not replaced
  any,             // any file (--force), a protected one excepted
};

class OutputFile {
 public:
  // Turns the temporary file's descriptor into the stream written to: fdopen, unless a test
  // puts in a stream that fails on cue.
  using StreamOpener = std::function<std::FILE*(int fd)>;

  OutputFile() = default;
  explicit OutputFile(StreamOpener opener) : opener_(std::move(opener)) {}
  ~OutputFile();  // removes the temporary file unless committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void set_replace(Replace rule) { replace_ = rule; }
  // Files never replaced by publishing (the run's inputs).
  void protect(std::vector<FileKey> files) { protected_ = std::move(files); }

  // Creates the temporary file for final_name ("-": standard output). False with the
  // system's reason in error ("cannot create: <reason>").
  bool open(const std::string& final_name, std::string& error);

  std::FILE* stream() const { return stream_; }
  bool is_stdout() const { return to_stdout_; }
  // Standard output or a device or FIFO written directly: the data leaves as it is written,
  // so a tool's summary belongs on standard error.
  bool is_stream() const { return to_stdout_ || direct_; }
  const std::string& name() const { return final_name_; }

  // Flushes and closes, then renames into the final name. False with "write error: <reason>",
  // "cannot rename: <reason>" or why the file under the final name stays, in error; the
  // temporary file is gone either way.
  bool commit(std::string& error);

  // Closes and removes the temporary file now (what the destructor does).
  void discard();

 private:
  bool publish(std::string& error);

  StreamOpener opener_;
  Replace replace_ = Replace::what_was_there;
  std::vector<FileKey> protected_;
  FileKey found_at_open_;  // the file under the final name at open (inode 0: none)
  FileKey temp_key_;
  int clean_up_entry_ = -1;
  std::string final_name_;
  std::string temp_name_;
  std::FILE* stream_ = nullptr;
  bool to_stdout_ = false;
  bool direct_ = false;
};

}  // namespace zaf::cli
