/*
 * Runs outside processes for tests that need an X display: a server, shell tools against it, and a
 * program left running in the background. The server has to be started first, as the display
 * string it yields is put in front of each tool command and can be handed to a background program
 * through env. In both classes a pid_ above zero marks a child not yet collected with waitpid.
 * read_xwd stands apart from the processes and turns the bytes of a window dump into RGB pixels.
 */
#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/files.h"

namespace zafplay_test {

namespace {

// Follows the shell's convention: a program ended by signal 9 gives 128 + 9 = 137.
int decode_status(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

std::string text_of(const std::string& path) {
  const zaftest::Bytes b = zaftest::read_file(path);
  return std::string(b.begin(), b.end());
}

// Reads until the command closes its output, then pclose waits for its end. A status of -1 means
// that the command could not be started or its end not collected; status may be null.
std::string shell_output(const std::string& command, int* status) {
  std::string text;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    if (status != nullptr) *status = -1;
    return text;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
  const int raw = pclose(pipe);
  if (status != nullptr) *status = raw == -1 ? -1 : decode_status(raw);
  return text;
}

// Limits the wait for each byte of the display number, not for the whole of it.
constexpr int kServerStartMs = 20000;

}  // namespace

void sleep_ms(int ms) {
  // The nanoseconds must stay below one second, hence the split: 1500 ms becomes 1 s and 500000000
  // ns.
  const timespec t{ms / 1000, long(ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

// The name is put between single quotes for the shell, so it must not contain one.
bool on_path(const std::string& name) {
  int status = 0;
  shell_output("command -v '" + name + "' >/dev/null 2>&1", &status);
  return status == 0;
}

std::string XServer::start() {
  int ready[2];
  if (pipe(ready) != 0) return "no pipe";
  pid_ = fork();
  if (pid_ < 0) return "cannot fork";
  if (pid_ == 0) {
    close(ready[0]);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    // The write end stays open across exec, so the server can be told its number in text.
    const std::string fd = std::to_string(ready[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    // Reached only if exec failed. _exit leaves the buffers and exit handlers copied from the
    // parent alone.
    _exit(127);
  }
  // Without this the parent would hold the pipe open itself, and a server that died would be
  // noticed only after the full timeout instead of at once.
  close(ready[1]);
  // The server writes its display number once it takes clients.
  pollfd p{ready[0], POLLIN, 0};
  std::string number;
  char c;
  while (poll(&p, 1, kServerStartMs) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty()) return "Xvfb gave no display number";
  display_ = ":" + number;
  return "";
}

XServer::~XServer() {
  // The guard matters: pid_ is -1 before start(), and kill(-1) would signal every process the user
  // may signal.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string XServer::tool(const std::string& command, int* status) const {
  // timeout ends the command after 10 seconds and then gives status 124.
  return shell_output("DISPLAY=" + display_ + " timeout 10 " + command + " 2>/dev/null", status);
}

Background::Background(const std::string& program, const std::vector<std::string>& args,
                       const std::string& cwd, const std::vector<std::string>& env,
                       const std::string& scratch)
    : out_path_(scratch + "/stdout"), err_path_(scratch + "/stderr") {
  const std::string path = zaftest::bin_dir() + "/" + program;
  std::vector<char*> argv;
  // execv wants char* but does not change the text. The pointers stay valid because path and args
  // outlive the call.
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The files are opened before chdir, so a relative scratch path still means the test's own
    // folder.
    if (in < 0 || out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (const std::string& e : env) {
      // Splits at the first '=', so A=b=c sets A to b=c.
      const size_t eq = e.find('=');
      if (eq == std::string::npos)
        unsetenv(e.c_str());
      else
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    execv(path.c_str(), argv.data());
    _exit(127);
  }
}

Background::~Background() {
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool Background::running() {
  if (pid_ <= 0) return false;
  if (waitpid(pid_, &raw_status_, WNOHANG) != pid_) return true;
  // The child is collected and its number may be reused by the system, so it must not be signalled
  // or waited for again. raw_status_ keeps the result for finish().
  pid_ = -1;
  return false;
}

zaftest::RunResult Background::finish(int timeout_ms, bool& timed_out) {
  timed_out = false;
  // Looks every 10 ms, testing for the end before the limit; a timeout of 25 is acted on when
  // waited reaches 30. A program killed here yields status 137.
  for (int waited = 0; running(); waited += 10) {
    if (waited >= timeout_ms) {
      timed_out = true;
      kill(pid_, SIGKILL);
      waitpid(pid_, &raw_status_, 0);
      pid_ = -1;
      break;
    }
    sleep_ms(10);
  }
  zaftest::RunResult r;
  r.status = decode_status(raw_status_);
  r.out = text_of(out_path_);
  r.err = text_of(err_path_);
  return r;
}

namespace {

// The dump's header: 32-bit fields, high byte first, by index.
enum XwdField {
  kHeaderSize = 0, kVersion = 1, kFormat = 2, kWidth = 4, kHeight = 5, kByteOrder = 7,
  kBitsPerPixel = 11, kBytesPerLine = 12, kRedMask = 14, kGreenMask = 15, kBlueMask = 16,
  kColourCount = 19, kFieldCount = 25,
};
constexpr uint32_t kXwdVersion = 7;
constexpr uint32_t kZPixmap = 2;
constexpr size_t kColourEntryBytes = 12;

// Field 4, the width, is bytes 16 to 19. The caller must have checked that the header's 100 bytes
// are there.
uint32_t field(const std::vector<uint8_t>& f, int index) {
  const size_t i = size_t(index) * 4;
  return uint32_t(f[i]) << 24 | uint32_t(f[i + 1]) << 16 | uint32_t(f[i + 2]) << 8 | f[i + 3];
}

// The pixel's bits under mask, widened to 8 bits.
uint32_t component(uint32_t pixel, uint32_t mask) {
  // A zero mask has no lowest bit to find and would divide by zero below.
  if (mask == 0) return 0;
  const int shift = __builtin_ctz(mask);
  // A full component maps to 255 whatever its width: 31 under the 5-bit mask 0xF800 gives 31 * 255
  // / 31 = 255, and 16 gives 131.
  return ((pixel & mask) >> shift) * 255 / (mask >> shift);
}

}  // namespace

std::string read_xwd(const std::vector<uint8_t>& f, Picture& picture) {
  if (f.size() < kFieldCount * 4) return "shorter than its header";
  if (field(f, kVersion) != kXwdVersion || field(f, kFormat) != kZPixmap)
    return "not a ZPixmap dump of version 7";
  const uint32_t bits = field(f, kBitsPerPixel);
  if (bits != 24 && bits != 32) return "not 24 or 32 bits a pixel";
  picture.width = int(field(f, kWidth));
  picture.height = int(field(f, kHeight));
  const size_t line = field(f, kBytesPerLine);
  // The pixels follow the header, whose size field counts the window name too, and a table of
  // colours. A 107-byte header with 256 colours puts them at 107 + 3072 = 3179.
  const size_t start = field(f, kHeaderSize) + field(f, kColourCount) * kColourEntryBytes;
  if (f.size() < start + line * size_t(picture.height)) return "pixels cut short";
  const bool high_first = field(f, kByteOrder) != 0;
  const size_t step = bits / 8;
  picture.pixels.assign(size_t(picture.width) * size_t(picture.height), 0);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = &f[start + size_t(y) * line + size_t(x) * step];
      uint32_t v = 0;
      // Puts the pixel together in the dump's byte order: 20 40 80 00 with the low byte first is
      // 0x00804020. The header fields keep their own fixed order.
      for (size_t b = 0; b < step; ++b) v |= uint32_t(p[b]) << (8 * (high_first ? step - 1 - b : b));
      picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] =
          component(v, field(f, kRedMask)) << 16 | component(v, field(f, kGreenMask)) << 8 |
          component(v, field(f, kBlueMask));
    }
  return "";
}

}  // namespace zafplay_test
