/*
 * Reduces file names to keys that compare equal when they lead to the same file, however they are
 * spelled. The check of a run's outputs collects the inputs' keys first, then holds each output
 * against them and against the outputs before it. Making a key tries the file itself, then its
 * folder, and for outputs at last a resolved path. The folder check is separate and looks only at
 * whether a new file could be made there.
 */
#include "cli/output_rule.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <cstring>

#include "cli/lower_case.h"

namespace zaf::cli {

namespace {

// File systems whose names match without case (not in every header's list).
constexpr long kCaseBlindFileSystems[] = {MSDOS_SUPER_MAGIC,
                                          0x2011BAB0 /* exFAT */,
                                          0x5346544E /* NTFS */,
                                          0x517B /* SMB */,
                                          0xFF534D42 /* CIFS */,
                                          0xFE534D42 /* SMB2 */,
                                          0x482B /* HFS+ */};

struct Split {
  std::string folder;  // "." for a bare name
  std::string last;
};

// Trailing slashes go first, so "out/dir/" gives "out" and "dir"; "/x" gives "/" and "x".
Split split(const std::string& name) {
  std::string trimmed = name;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos) return {".", trimmed};
  return {slash == 0 ? "/" : trimmed.substr(0, slash), trimmed.substr(slash + 1)};
}

// A name that stat fails on, for whatever reason, counts as new.
bool is_regular_or_new(const std::string& name) {
  struct stat st {};
  return name != "-" && (stat(name.c_str(), &st) != 0 || S_ISREG(st.st_mode));
}

}  // namespace

bool folder_ignores_case(int folder_fd) {
  int flags = 0;
  // Case folding can be set on a single folder of an otherwise case-sensitive file system, so the
  // flag is asked before the file system's type.
  if (ioctl(folder_fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0) return true;
  struct statfs fs {};
  if (fstatfs(folder_fd, &fs) != 0) return false;
  for (long type : kCaseBlindFileSystems)
    if (long(fs.f_type) == type) return true;
  return false;
}

bool descriptor_key(int fd, FileKey& key) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  key = {st.st_dev, st.st_ino, ""};
  return true;
}

bool file_key(const std::string& name, FileKey& key, std::string& reason, CaseRule rule) {
  if (name == "-") return descriptor_key(STDIN_FILENO, key);
  struct stat st {};
  // stat follows links, so a link and its target get the same key.
  if (stat(name.c_str(), &st) == 0) {
    key = {st.st_dev, st.st_ino, ""};
    return true;
  }
  const Split parts = split(name);
  const int folder = open(parts.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // From here st describes the folder, not the file; the key below is built from it.
  if (folder < 0 || fstat(folder, &st) != 0) {
    // Read before close, which may change errno.
    reason = std::strerror(errno);
    if (folder >= 0) close(folder);
    return false;
  }
  const bool blind = rule == CaseRule::ignores_case || folder_ignores_case(folder);
  close(folder);
  // With case ignored, "Out.ZAF" and "out.zaf" in one folder get the same key before either
  // exists.
  key = {st.st_dev, st.st_ino, blind ? lower_case(parts.last) : parts.last};
  return true;
}

FileKey output_key(const std::string& name, CaseRule rule) {
  FileKey key;
  std::string reason;
  if (file_key(name, key, reason, rule)) return key;
  std::error_code failed;
  const std::filesystem::path whole = std::filesystem::absolute(name, failed);
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(whole, failed);
  // Device and inode stay 0 here, so two such outputs are told apart by path alone.
  return {0, 0, failed ? name : resolved.string()};
}

std::string check_outputs(const std::vector<std::string>& inputs,
                          const std::vector<std::string>& outputs, CaseRule rule) {
  std::vector<FileKey> input_keys;
  std::string reason;
  for (const std::string& input : inputs) {
    FileKey key;
    // An input without a key is left out here, not reported. One that doesn't exist in a folder
    // that does still gets a key, so an output of that name is refused.
    if (file_key(input, key, reason, rule)) input_keys.push_back(key);
  }
  std::vector<FileKey> output_keys;
  for (const std::string& output : outputs) {
    if (output == "-") continue;
    const FileKey key = output_key(output, rule);
    for (const FileKey& input : input_keys)
      if (key == input) return output + ": this output is an input of the run; nothing written";
    // Comes after the comparison with the inputs: a device that is also an input is refused, but
    // two outputs may share one.
    if (!is_regular_or_new(output)) continue;
    for (const FileKey& other : output_keys)
      if (key == other) return output + ": named twice as an output of the run; nothing written";
    output_keys.push_back(key);
  }
  return "";
}

std::string check_output_folder(const std::string& output, bool make_folders) {
  // The added "." makes split return the named folder itself: "out/" becomes "out/." and gives
  // "out", not its parent.
  std::string folder = output.empty() || output.back() == '/' ? output + "." : output;
  folder = split(folder).folder;
  struct stat st {};
  // Only a missing folder sends the search upwards: for "a/b/c" it asks "a/b", then "a", then ".".
  // Each step shortens the path, so it ends at "." or "/" at the latest.
  while (stat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT || !make_folders) return std::strerror(errno);
    if (folder == "." || folder == "/") return std::strerror(ENOENT);
    folder = split(folder).folder;
  }
  if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
  // Making an entry in a folder takes both write and search permission.
  if (access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return "";
}

}  // namespace zaf::cli
