// The converters' messages: Shift_JIS bytes into files and pipes, UTF-8 on a UTF-8 terminal.
#include "console/console_text.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/messages.h"
#include "tests/support/sjis.h"

namespace {

TEST(ConsoleText, Utf8LocaleNames) {
  struct Case {
    const char* locale;
    bool utf8;
  };
  // The charset is what follows the dot, in either case, with or without the hyphen, and a
  // modifier such as "@euro" may come after it. A bare "UTF-8" has no dot and so names no charset.
  const Case cases[] = {
      {"ja_JP.UTF-8", true}, {"C.utf8", true},     {"en_GB.UTF-8@euro", true},
      {"C.UTF8", true},      {"ja_JP.SJIS", false}, {"C", false},
      {"POSIX", false},      {"", false},           {"UTF-8", false},
  };
  for (const Case& c : cases) EXPECT_EQ(zaf::names_utf8_charset(c.locale), c.utf8) << c.locale;
}

// The first variable that is set and not empty decides, as for the C library's own locale.
TEST(ConsoleText, LocaleVariablesInOrder) {
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    bool utf8;
  };
  // In the order LC_ALL, LC_CTYPE, LANG: "C" in LC_ALL beats a UTF-8 LANG, an empty LC_ALL passes
  // the choice on to LC_CTYPE, and with nothing set the answer is false.
  const Case cases[] = {
      {nullptr, nullptr, "ja_JP.UTF-8", true}, {"C", nullptr, "ja_JP.UTF-8", false},
      {"", "C.UTF-8", "C", true},              {nullptr, "C", "C.UTF-8", false},
      {nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    const char* values[] = {c.lc_all, c.lc_ctype, c.lang};
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (int i = 0; i < 3; ++i) {
      // Null stands for unset, a different case from an empty string; unsetting also clears what
      // the row before had set.
      if (values[i] == nullptr)
        unsetenv(names[i]);
      else
        setenv(names[i], values[i], 1);
    }
    EXPECT_EQ(zaf::locale_is_utf8(), c.utf8) << c.lc_all << "/" << c.lc_ctype << "/" << c.lang;
  }
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  unsetenv("LANG");
}

TEST(ConsoleText, ConvertsEveryShiftJisText) {
  std::string out;
  ASSERT_TRUE(zaf::sjis_to_utf8(zaf::kNotKom3, out));
  EXPECT_EQ(out, "このファイルは KOM3 形式ではありません。");
  ASSERT_TRUE(zaf::sjis_to_utf8(zaf::kSourceOpenError, out));
  // Converting back must give the same Shift_JIS bytes, so nothing was lost on the way.
  EXPECT_EQ(zaftest::sjis(out), zaf::kSourceOpenError);
  ASSERT_TRUE(zaf::sjis_to_utf8("file not found.", out));
  EXPECT_EQ(out, "file not found.");
  EXPECT_FALSE(zaf::sjis_to_utf8("\x82", out));  // a lead byte with nothing after it
}

// Reads what a pseudo-terminal's other side shows, the output processing turned off so
// that the bytes arrive as written.
std::string shown_on_terminal(const char* text, const char* lang) {
  int master = -1, slave = -1;
  termios raw{};
  cfmakeraw(&raw);
  if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) return "(no pseudo-terminal)";
  setenv("LANG", lang, 1);
  std::FILE* stream = fdopen(slave, "w");
  zaf::write_console_text(stream, text);
  // Flushes the text and closes the slave side with it. The loop below then reads what the
  // terminal still holds, and after that an error or end of file ends it.
  std::fclose(stream);
  unsetenv("LANG");
  std::string shown;
  char buf[256];
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) shown.append(buf, size_t(n));
  close(master);
  return shown;
}

TEST(ConsoleText, TerminalsWithUtf8GetUtf8AndEverythingElseTheBytes) {
  // These two outrank LANG, the only variable the helper sets.
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  EXPECT_EQ(shown_on_terminal(zaf::kNotZaf4, "ja_JP.UTF-8"),
            "このファイルは ZAF4 形式ではありません。");
  EXPECT_EQ(shown_on_terminal(zaf::kNotZaf4, "C"), zaf::kNotZaf4);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The locale asks for UTF-8 here, so Shift_JIS bytes in the pipe show that the stream not being
  // a terminal decides.
  setenv("LANG", "ja_JP.UTF-8", 1);
  std::FILE* stream = fdopen(fds[1], "w");
  zaf::write_console_text(stream, zaf::kNotZaf4);
  // Closes the last write end; without that the read loop would wait for more bytes forever.
  std::fclose(stream);
  unsetenv("LANG");
  std::string piped;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) piped.append(buf, size_t(n));
  close(fds[0]);
  EXPECT_EQ(piped, zaf::kNotZaf4);
}

}  // namespace
