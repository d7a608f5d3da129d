#include "zafmake/scratch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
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
constexpr int kAttempts = 8;

// The host name as it goes into a file name: no '/' nor '-' (the field separator).
std::string host_name() {
  // The array is zeroed and its last byte is kept from gethostname, so a name cut short still ends
  // in a zero.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "host";
  std::string host = name;
  for (char& c : host)
    if (c == '/' || c == '-') c = '_';
  return host;
}

// Signal 0 delivers nothing and only tests for the process; EPERM means it exists under another
// user.
bool process_exists(long pid) { return kill(pid_t(pid), 0) == 0 || errno == EPERM; }

std::string lock_path(const std::string& folder) { return folder + "/" + kScratchLock; }

// Whether fd is still the lock file in folder: a later run may have taken its lock and
// removed the folder between its making and its locking.
bool is_lock_of(int fd, const std::string& folder) {
  struct stat held {}, named {};
  return fstat(fd, &held) == 0 && lstat(lock_path(folder).c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

enum class Lock { taken, held, none };

// Takes a folder's lock without waiting: taken (fd set), held by another run (or not
// open to this one), or none to take (no lock file, or a file system without locks).
Lock take_lock(const std::string& folder, int& fd) {
  fd = open(lock_path(folder).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? Lock::none : Lock::held;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::taken;
  const bool held = errno == EWOULDBLOCK;
  close(fd);
  fd = -1;
  return held ? Lock::held : Lock::none;
}

}  // namespace

std::string scratch_base() {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  return ec ? "/tmp" : base.string();
}

bool Scratch::create(std::string& error) {
  const std::string base = scratch_base();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string pattern =
        base + "/" + kPrefix + host_name() + "-" + std::to_string(getpid()) + "-XXXXXX";
    {
      const zaf::cli::HoldStopSignals hold;  // made and registered together
      if (mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a scratch folder in " + base + ": " + std::strerror(errno);
        return false;
      }
      clean_up_entry_ = zaf::cli::remove_on_signal(pattern, true);
    }
    const int fd = open(lock_path(pattern).c_str(),
                        O_CREAT | O_EXCL | O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
    const int open_errno = errno;
    const bool locked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0 && !locked && errno != EWOULDBLOCK) {
      close(fd);  // a file system without locks: the folder's name keeps it
      path_ = pattern;
      return true;
    }
    if (locked && is_lock_of(fd, pattern)) {
      lock_ = fd;
      path_ = pattern;
      return true;
    }
    // A later run took the lock between the folder's making and its locking, and removes it.
    if (fd >= 0) close(fd);
    zaf::cli::forget_on_signal(clean_up_entry_);
    clean_up_entry_ = -1;
    if (fd < 0 && open_errno != ENOENT) {
      std::error_code ec;
      fs::remove_all(pattern, ec);
      error = "cannot make a scratch folder in " + base + ": " + std::strerror(open_errno);
      return false;
    }
  }
  error = "cannot make a scratch folder in " + base + ": other runs removed it as it was made";
  return false;
}

Scratch::~Scratch() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
  zaf::cli::forget_on_signal(clean_up_entry_);
  if (lock_ >= 0) close(lock_);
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
    std::error_code owner;
    if (pid <= 0 || *after != '-' || !fs::is_directory(fs::symlink_status(it->path(), owner)))
      continue;
    int fd = -1;
    const Lock lock = take_lock(it->path().string(), fd);
    if (lock == Lock::held || (lock == Lock::none && process_exists(pid))) continue;
    if (fs::remove_all(it->path(), owner) > 0) ++removed;
    if (fd >= 0) close(fd);
  }
  return removed;
}

}  // namespace zafmake
