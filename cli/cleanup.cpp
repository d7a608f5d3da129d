#include "cli/cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace zaf::cli {

namespace {

// A fixed table, so the handler needs no allocation and no lock: an entry is filled, then
// marked ready; the handler reads only ready ones.
constexpr int kEntries = 256;
enum State : int { kFree, kFilling, kReadyFile, kReadyFolder };

struct Entry {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
Entry entries[kEntries];

// The files directly inside a folder, then the folder, with system calls only.
void remove_folder(const char* path) {
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    alignas(8) char buffer[4096];
    long n = 0;
    while ((n = syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0) {
      for (long at = 0; at < n;) {
        // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
        unsigned short length = 0;
        std::memcpy(&length, buffer + at + 16, sizeof length);
        const char* name = buffer + at + 19;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) unlinkat(fd, name, 0);
        at += length;
      }
    }
    close(fd);
  }
  rmdir(path);
}

}  // namespace

int remove_on_signal(const std::string& path, bool folder) {
  if (path.empty() || path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kEntries; ++i) {
    int expected = kFree;
    if (!entries[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(entries[i].path, path.c_str(), path.size() + 1);
    entries[i].state.store(folder ? kReadyFolder : kReadyFile);
    return i;
  }
  return -1;
}

void forget_on_signal(int entry) {
  if (entry >= 0 && entry < kEntries) entries[entry].state.store(kFree);
}

void remove_registered_paths() {
  for (Entry& e : entries) {
    const int state = e.state.load();
    if (state == kReadyFile) unlink(e.path);
    if (state == kReadyFolder) remove_folder(e.path);
  }
}

void clean_up_and_die(int signal_number) {
  remove_registered_paths();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);  // the signal was ignored where it came from
}

namespace {
extern "C" void zaf_cli_on_stop_signal(int signal_number) { clean_up_and_die(signal_number); }
}  // namespace

namespace {
constexpr int kSignalCount = int(sizeof kStopSignals / sizeof kStopSignals[0]);
struct sigaction before[kSignalCount];
}  // namespace

void install_clean_up_handlers() {
  struct sigaction action {};
  action.sa_handler = zaf_cli_on_stop_signal;
  sigemptyset(&action.sa_mask);
  for (int s : kStopSignals) sigaddset(&action.sa_mask, s);
  for (int i = 0; i < kSignalCount; ++i) {
    sigaction(kStopSignals[i], &action, &before[i]);
    if (before[i].sa_handler == SIG_IGN) sigaction(kStopSignals[i], &before[i], nullptr);
  }
}

void uninstall_clean_up_handlers() {
  for (int i = 0; i < kSignalCount; ++i) sigaction(kStopSignals[i], &before[i], nullptr);
}

HoldStopSignals::HoldStopSignals() {
  sigset_t stop;
  sigemptyset(&stop);
  for (int s : kStopSignals) sigaddset(&stop, s);
  pthread_sigmask(SIG_BLOCK, &stop, &saved_);
}

HoldStopSignals::~HoldStopSignals() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace zaf::cli
