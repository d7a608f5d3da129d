// An output that appears under its final name only when it is complete: the data goes to a
// temporary file beside the final place, renamed over it by commit(). Without a commit (a
// failure, an early return) the temporary file is removed. The name "-" is standard output
// (so is any name for the file standard output is open on, such as /dev/stdout), and a name
// that exists as something other than a regular file or a folder (a device, a FIFO) is
// opened and written directly: neither can be renamed onto.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

namespace zaf::cli {

// Whether name is "-" or another name for the file standard output is open on
// (/dev/stdout, /proc/self/fd/1): data written to it goes to standard output.
bool is_standard_output(const std::string& name);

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

  // Creates the temporary file for final_name ("-": standard output). False with the
  // system's reason in error ("cannot create: <reason>").
  bool open(const std::string& final_name, std::string& error);

  std::FILE* stream() const { return stream_; }
  bool is_stdout() const { return to_stdout_; }
  // Standard output or a device or FIFO written directly: the data leaves as it is written,
  // so a tool's summary belongs on standard error.
  bool is_stream() const { return to_stdout_ || direct_; }
  const std::string& name() const { return final_name_; }

  // Flushes and closes, then renames onto the final name. False with "write error: <reason>"
  // or "cannot rename: <reason>" in error; the temporary file is gone either way.
  bool commit(std::string& error);

  // Closes and removes the temporary file now (what the destructor does).
  void discard();

 private:
  StreamOpener opener_;
  std::string final_name_;
  std::string temp_name_;
  std::FILE* stream_ = nullptr;
  bool to_stdout_ = false;
  bool direct_ = false;
};

}  // namespace zaf::cli
