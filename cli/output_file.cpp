#include "cli/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "cli/cleanup.h"

namespace zaf::cli {

namespace {

std::string reason() { return std::strerror(errno); }

// The file a name holds itself (a link, not what it leads to): what a rename replaces.
FileKey key_of_name(const std::string& name) {
  struct stat st {};
  if (lstat(name.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, ""};
}

constexpr const char* kAppeared = "appeared while this was being made; not replaced";

// The folder part of a name, with its last '/' ("" for a bare name).
std::string folder_of(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The process's file mode mask. Read from /proc: umask() tells it only by setting it, which
// for that moment changes it for every thread, and one thread doing so while another does
// can leave it at 0 for good.
mode_t current_umask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr)
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return mode_t(mask);
  }
  const mode_t mask = umask(0);  // a system without that line
  umask(mask);
  return mask;
}

}  // namespace

// Another name for standard output must be written in place even when standard output is a
// regular file.
bool is_standard_output(const std::string& name) {
  if (name == "-") return true;
  struct stat named {}, out {};
  return stat(name.c_str(), &named) == 0 && fstat(STDOUT_FILENO, &out) == 0 &&
         named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& final_name, std::string& error) {
  discard();
  final_name_ = final_name;
  if (is_standard_output(final_name)) {
    to_stdout_ = true;
    stream_ = stdout;
    return true;
  }
  to_stdout_ = false;
  direct_ = false;
  struct stat st {};
  const bool exists = stat(final_name.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {  // a rename onto it would fail only at the end
    error = "cannot create: " + std::string(std::strerror(EISDIR));
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    stream_ = std::fopen(final_name.c_str(), "wb");
    if (stream_ == nullptr) {
      error = "cannot create: " + reason();
      return false;
    }
    direct_ = true;
    return true;
  }
  // Hidden and beside the final place, so the rename stays on one file system.
  std::string base = final_name.substr(folder_of(final_name).size());
  std::string temp = folder_of(final_name) + "." + base + ".tmp-XXXXXX";
  found_at_open_ = key_of_name(final_name);
  int fd = -1;
  {
    const HoldStopSignals hold;  // made and registered together
    fd = mkstemp(temp.data());
    if (fd >= 0) clean_up_entry_ = remove_on_signal(temp);
  }
  if (fd < 0) {
    error = "cannot create: " + reason();
    return false;
  }
  descriptor_key(fd, temp_key_);
  // mkstemp makes the file 0600; give it the usual rights of a new file.
  fchmod(fd, 0666 & ~current_umask());
  stream_ = opener_ ? opener_(fd) : fdopen(fd, "wb");
  if (stream_ == nullptr) {
    error = "cannot create: " + reason();
    close(fd);
    unlink(temp.c_str());
    forget_on_signal(clean_up_entry_);
    clean_up_entry_ = -1;
    return false;
  }
  temp_name_ = temp;
  return true;
}

bool OutputFile::commit(std::string& error) {
  if (stream_ == nullptr) {
    error = "write error: not open";
    return false;
  }
  if (to_stdout_) {
    const bool ok = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    stream_ = nullptr;
    if (!ok) error = "write error: " + reason();
    return ok;
  }
  const bool failed = std::ferror(stream_) != 0;
  const int saved = errno;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (direct_) {
    if (failed || !closed) {
      errno = failed ? saved : errno;
      error = "write error: " + reason();
    }
    return !failed && closed;
  }
  if (failed || !closed) {
    errno = failed ? saved : errno;
    error = "write error: " + reason();
    discard();
    return false;
  }
  if (!publish(error)) {
    discard();
    return false;
  }
  temp_name_.clear();
  forget_on_signal(clean_up_entry_);
  clean_up_entry_ = -1;
  return true;
}

// A rename that replaces nothing where the file system offers one; else a hard link, which
// never replaces either; else (a file system without links) a rename after a last look.
bool OutputFile::publish(std::string& error) {
  const FileKey there = key_of_name(final_name_);
  if (there.inode != 0) {
    // A link that leads to an input is replaced as a name; the input itself stays.
    for (const FileKey& input : protected_)
      if (input == there) {
        error = "is an input of the run; not replaced";
        return false;
      }
    const bool may = replace_ == Replace::any ||
                     (replace_ == Replace::what_was_there && there == found_at_open_);
    if (!may) {
      error = kAppeared;
      return false;
    }
    if (std::rename(temp_name_.c_str(), final_name_.c_str()) == 0) return true;
    error = "cannot rename: " + reason();
    return false;
  }
  if (renameat2(AT_FDCWD, temp_name_.c_str(), AT_FDCWD, final_name_.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno == EEXIST) {
    error = kAppeared;
    return false;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
    error = "cannot rename: " + reason();
    return false;
  }
  if (link(temp_name_.c_str(), final_name_.c_str()) == 0) {
    unlink(temp_name_.c_str());
    if (key_of_name(final_name_) == temp_key_) return true;
    error = kAppeared;  // the link reported success onto another file (a network file system)
    return false;
  }
  if (errno == EEXIST) {
    error = kAppeared;
    return false;
  }
  if (key_of_name(final_name_).inode != 0) {
    error = kAppeared;
    return false;
  }
  if (std::rename(temp_name_.c_str(), final_name_.c_str()) == 0) return true;
  error = "cannot rename: " + reason();
  return false;
}

void OutputFile::discard() {
  if (stream_ != nullptr && !to_stdout_) std::fclose(stream_);
  stream_ = nullptr;
  if (!temp_name_.empty()) unlink(temp_name_.c_str());
  temp_name_.clear();
  forget_on_signal(clean_up_entry_);
  clean_up_entry_ = -1;
}

}  // namespace zaf::cli
