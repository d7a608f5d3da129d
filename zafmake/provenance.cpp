/*
 * Ties an output to the input and options it was made from, through a text kept in an extended
 * attribute of the output file. provenance builds the text from the input's device, inode, size,
 * modification time and shaping options; record_provenance stores it and has_provenance compares
 * it byte for byte. An empty text means the input cannot be identified, and is neither stored nor
 * matched.
 */
#include "zafmake/provenance.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace zafmake {

namespace {

constexpr const char* kAttribute = "user.zafmake.source";

// Options that change what is shown, not the bytes made.
constexpr std::array<std::string_view, 4> kNotShaping = {"--force", "--quiet", "--json",
                                                         "--max-input-size"};

// Matches both the bare name and the form with a value: "--max-input-size=5" is left out of the
// record.
bool shapes_the_bytes(const std::string& option) {
  return std::none_of(kNotShaping.begin(), kNotShaping.end(), [&](std::string_view name) {
    return option == name || option.rfind(std::string(name) + "=", 0) == 0;
  });
}

}  // namespace

std::string provenance(const Settings& s, const std::string& input) {
  struct stat st {};
  if (input == "-" || stat(input.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  std::string record = "input " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) +
                       " size " + std::to_string(st.st_size) + " time " +
                       std::to_string(st.st_mtim.tv_sec) + "." +
                       std::to_string(st.st_mtim.tv_nsec) + " options";
  for (const std::string& option : s.job_options)
    if (shapes_the_bytes(option)) record += " " + option;
  return record;
}

bool record_provenance(int fd, const std::string& record) {
  return !record.empty() && fsetxattr(fd, kAttribute, record.data(), record.size(), 0) == 0;
}

bool has_provenance(const std::string& output, const std::string& record) {
  if (record.empty()) return false;
  std::string stored(record.size() + 1, '\0');  // one more: a longer record does not match
  // A stored text longer than the buffer makes getxattr return -1, which equals no record's
  // length.
  const ssize_t n = getxattr(output.c_str(), kAttribute, stored.data(), stored.size());
  return n == ssize_t(record.size()) && stored.compare(0, record.size(), record) == 0;
}

}  // namespace zafmake
