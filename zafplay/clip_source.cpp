#include "zafplay/clip_source.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "console/files.h"

namespace zafplay {

namespace {

// Magic bytes that start a clip worth reading on: anything else is refused by the check
// from its first bytes, so an endless stream of other bytes (/dev/zero) is not read through.
bool starts_like_a_clip(const std::vector<uint8_t>& b) {
  if (b.size() < 4) return true;
  return (b[0] == 'K' && b[1] == 'O' && b[2] == 'M') ||
         (b[0] == 'Z' && b[1] == 'A' && b[2] == 'F');
}

bool read_all(std::FILE* in, std::vector<uint8_t>& bytes, std::string& error) {
  std::array<uint8_t, 65536> chunk;
  bytes.clear();
  size_t want = 4;  // the magic first
  for (size_t got; (got = std::fread(chunk.data(), 1, want, in)) > 0;) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + long(got));
    if (bytes.size() >= 4 && !starts_like_a_clip(bytes)) return true;
    if (long(bytes.size()) > kMaxStreamedClipBytes) {
      error = "a clip that is not a regular file is read into memory, and this one is over " +
              std::to_string(kMaxStreamedClipBytes >> 20) + " MiB";
      return false;
    }
    want = chunk.size();
  }
  if (std::ferror(in)) {
    error = std::string("cannot read the clip (") + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace

bool open_clip_source(const std::string& name, ClipSource& s, std::string& error) {
  close_clip_source(s);
  s.name = name;
  std::FILE* in = name == "-" ? stdin : zaf::open_input_file(name.c_str());
  if (in == nullptr) {
    error = "cannot open the clip";
    return false;
  }
  struct stat st {};
  if (in != stdin && fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode)) {
    std::fclose(in);
    return true;
  }
  s.in_memory = true;
  const bool ok = read_all(in, s.bytes, error);
  if (in != stdin) std::fclose(in);
  return ok;
}

std::FILE* open_pass(const ClipSource& s) {
  if (!s.in_memory) return zaf::open_input_file(s.name.c_str());
  // fmemopen needs at least a byte: an empty clip reads from an empty file instead.
  if (s.bytes.empty()) return std::fopen("/dev/null", "rb");
  return fmemopen(const_cast<uint8_t*>(s.bytes.data()), s.bytes.size(), "rb");
}

void close_clip_source(ClipSource& s) { s = ClipSource{}; }

}  // namespace zafplay
