// The six converters on a terminal: with a UTF-8 locale their Japanese messages read as
// UTF-8; with another locale, and into pipes (the other end-to-end tests), they are the
// Shift_JIS bytes they always were.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/sjis.h"

namespace {

struct TerminalRun {
  int status = -1;
  std::string shown;  // standard output and standard error, both on the terminal
};

// Runs a program with a pseudo-terminal as standard input, output and error, output
// processing off so that the bytes arrive as written.
TerminalRun run_on_terminal(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd, const std::string& lang) {
  TerminalRun run;
  termios raw{};
  cfmakeraw(&raw);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, &raw, nullptr);
  if (pid < 0) return run;
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    setenv("LANG", lang.c_str(), 1);
    const std::string path = zaftest::bin_dir() + "/" + program;
    std::vector<char*> argv = {const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  char buf[4096];
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) run.shown.append(buf, size_t(n));
  close(master);
  int raw_status = 0;
  waitpid(pid, &raw_status, 0);
  run.status = WIFEXITED(raw_status) ? WEXITSTATUS(raw_status) : 128 + WTERMSIG(raw_status);
  return run;
}

TEST(ConverterMessagesOnATerminal, Utf8LocalesGetUtf8AndOthersTheShiftJisBytes) {
  zaftest::TempDir dir;
  zaftest::write_file(dir.file("junk.bin"), zaftest::bytes_of("not a clip"));
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int status;
    std::string utf8;  // what the terminal shows
  };
  const std::string not_in = "このファイルは ";
  const std::string format = " 形式ではありません。\n";
  const std::string cannot_read = "読み込むファイルがオープンできません。\n";
  const Case cases[] = {
      {"kom2zaf", {"junk.bin"}, 1, not_in + "KOM3" + format},
      {"zafcv", {"junk.bin", "out4"}, 1, not_in + "ZAF3" + format},
      {"pcmlift", {"junk.bin", "out.adp"}, 1, "out.adp\n" + not_in + "KOM3" + format},
      {"zafpls", {"junk.bin", "junk.bin", "out5"}, 1, not_in + "ZAF4" + format},
      {"adpdec", {"missing.adp", "out.raw"}, 1, cannot_read},
      {"adpthin", {"missing.adp", "out.raw"}, 1, cannot_read},
      // The usage text's first line.
      {"adpdec", {"-V"}, 0, "使い方：adpdec [switch] <source file> <dest file>\n"},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    if (!zaftest::file_exists(zaftest::bin_dir() + "/" + c.program)) continue;  // not built
    ++run;
    const TerminalRun utf8 = run_on_terminal(c.program, c.args, dir.path(), "ja_JP.UTF-8");
    EXPECT_EQ(utf8.status, c.status);
    EXPECT_EQ(utf8.shown.substr(0, c.utf8.size()), c.utf8);
    const TerminalRun plain = run_on_terminal(c.program, c.args, dir.path(), "C");
    EXPECT_EQ(plain.status, c.status);
    EXPECT_EQ(plain.shown.substr(0, zaftest::sjis(c.utf8).size()), zaftest::sjis(c.utf8));
    EXPECT_EQ(plain.shown.size() > zaftest::sjis(c.utf8).size(), c.status == 0);
  }
  if (run == 0) GTEST_SKIP() << "none of the converters is part of this build";
}

}  // namespace
