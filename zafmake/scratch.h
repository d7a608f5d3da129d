// Each input's private scratch folder, named zafmake-HOST-PID-XXXXXX under the temporary
// folder: a run killed outright (SIGKILL, a crash) cannot remove its own, so a later run on
// the same host removes those whose process no longer exists there.
#pragma once

#include <string>

namespace zafmake {

class Scratch {
 public:
  Scratch() = default;
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch();  // removes the folder and what it holds

  // False with the reason in error.
  bool create(std::string& error);
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int clean_up_entry_ = -1;
};

// The folder scratch folders go in: $TMPDIR, else /tmp.
std::string scratch_base();

// Removes the scratch folders under base left by processes of this host that have ended.
// Returns how many it removed.
int remove_stale_scratch(const std::string& base);

}  // namespace zafmake
