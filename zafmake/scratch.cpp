#include "zafmake/scratch.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/cleanup.h"

namespace zafmake {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "zafmake-";

// The host name as it goes into a file name: no '/' nor '-' (the field separator).
std::string host_name() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "host";
  std::string host = name;
  for (char& c : host)
    if (c == '/' || c == '-') c = '_';
  return host;
}

bool process_exists(long pid) { return kill(pid_t(pid), 0) == 0 || errno == EPERM; }

}  // namespace

std::string scratch_base() {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  return ec ? "/tmp" : base.string();
}

bool Scratch::create(std::string& error) {
  const std::string base = scratch_base();
  std::string pattern =
      base + "/" + kPrefix + host_name() + "-" + std::to_string(getpid()) + "-XXXXXX";
  {
    const zaf::cli::HoldStopSignals hold;  // made and registered together
    if (mkdtemp(pattern.data()) != nullptr)
      clean_up_entry_ = zaf::cli::remove_on_signal(pattern, true);
    else
      pattern.clear();
  }
  if (pattern.empty()) {
    error = "cannot make a scratch folder in " + base + ": " + std::strerror(errno);
    return false;
  }
  path_ = pattern;
  return true;
}

Scratch::~Scratch() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
  zaf::cli::forget_on_signal(clean_up_entry_);
}

int remove_stale_scratch(const std::string& base) {
  const std::string own = kPrefix + host_name() + "-";
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(own, 0) != 0) continue;
    char* after = nullptr;
    const long pid = std::strtol(name.c_str() + own.size(), &after, 10);
    if (pid <= 0 || *after != '-' || process_exists(pid)) continue;
    std::error_code owner;
    if (fs::is_directory(fs::symlink_status(it->path(), owner)) &&
        fs::remove_all(it->path(), owner) > 0)
      ++removed;
  }
  return removed;
}

}  // namespace zafmake
