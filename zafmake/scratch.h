// Each input's private scratch folder, named zafmake-HOST-PID-XXXXXX under the temporary
// folder. It holds a lock file its run keeps locked (flock) for the folder's life, not
// inherited by the programs the run starts. A run killed outright (SIGKILL, a crash) cannot
// remove its own folder, so a later run on the same host removes those whose lock it can
// take, and never one whose run still lives.
#pragma once

#include <string>

namespace zafmake {

class Scratch {
 public:
  Scratch() = default;
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch();  // removes the folder and what it holds, then lets go of the lock

  // False with the reason in error.
  bool create(std::string& error);
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int clean_up_entry_ = -1;
  int lock_ = -1;
};

// The folder scratch folders go in: $TMPDIR, else /tmp.
std::string scratch_base();

// The name of the lock file inside a scratch folder.
inline constexpr const char* kScratchLock = "lock";

// Removes the scratch folders under base left by runs of this host that have ended: those
// whose lock it can take; one without a lock file (being made, or from a file system
// without locks) once the process its name gives no longer exists. Returns how many it
// removed.
int remove_stale_scratch(const std::string& base);

}  // namespace zafmake
