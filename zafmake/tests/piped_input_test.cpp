// What a pipe may bring into zafmake: told by its first bytes, within a size cap, and
// given up at once on a stop.
#include "zafmake/piped_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "tests/support/files.h"
#include "zafmake/command_line.h"

namespace {

using zafmake::StreamKind;

// Three parts are tested separately: telling a stream's kind from bytes in memory, copying from a
// real pipe into a file, and reading sizes as typed by the user. The copy tests write to the pipe
// first and then call copy_pipe on the same thread, so whether the writer's end is still open at
// that moment is part of each case: closed, the copy can reach the end of the input; open, it has
// to finish for another reason.
StreamKind kind(std::string_view bytes) {
  return zafmake::kind_of_start(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(PipedInput, KindFromTheFirstBytes) {
  struct Case {
    std::string_view bytes;
    StreamKind kind;
  };
  using std::string_view_literals::operator""sv;
  // The sv suffix keeps the zero bytes, at which a plain literal would be cut short. The "ftyp"
  // literal is split because its 'f' would otherwise be read as another digit of \x20. RIFF alone
  // does not decide: the two RIFF cases differ from the ninth byte on, and just the AVI one is
  // media.
  const Case cases[] = {
      {"KOM3\x1a rest", StreamKind::capture},
      {"\0\0\0\x20"
       "ftypisom"sv,
       StreamKind::media},
      {"\x1a\x45\xdf\xa3\x01\0\0\0"sv, StreamKind::media},
      {"RIFF\x10\0\0\0"
       "AVI LIST"sv,
       StreamKind::media},
      {"RIFF\x10\0\0\0"
       "CDXA"sv,
       StreamKind::unknown},
      {"OggS\0\x02"sv, StreamKind::media},
      {"GIF89a", StreamKind::media},
      {"\x47\x40\x00\x10"sv, StreamKind::media},
      {"\0\0\0\0\0\0\0\0\0\0\0\0"sv, StreamKind::unknown},
      {"ZAF5\x1a", StreamKind::unknown},
      {"plain text here", StreamKind::unknown},
      {"", StreamKind::unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(kind(c.bytes), c.kind) << c.bytes;
}

// Owns both ends of a pipe, ends[0] for reading and ends[1] for writing; -1 marks an end that is
// not open, which the destructor leaves alone.
struct Piped {
  int ends[2] = {-1, -1};
  Piped() { EXPECT_EQ(pipe(ends), 0); }
  ~Piped() {
    for (int fd : ends)
      if (fd >= 0) close(fd);
  }
  // Nothing reads yet when this runs, so the bytes must fit the pipe's buffer or the write would
  // block for good.
  void send(std::string_view bytes) {
    EXPECT_EQ(write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void close_writer() {
    close(ends[1]);
    // Without this the destructor would close the same number again, which may by then belong to
    // another file.
    ends[1] = -1;
  }
};

TEST(PipedInput, CopiesWithinTheCapAndStopsOnRequest) {
  zaftest::TempDir dir;
  const std::string copy = dir.file("copy");
  const auto never = [] { return false; };
  {
    Piped p;
    p.send("KOM3 a short capture");
    p.close_writer();
    // The text is exactly 20 bytes long, so a stream that just fills the cap is accepted. The next
    // case sends 26 bytes against a cap of 25.
    const zafmake::PipeCopy c = zafmake::copy_pipe(p.ends[0], copy, 20, never);
    EXPECT_EQ(c.end, zafmake::CopyEnd::done);
    EXPECT_EQ(c.kind, StreamKind::capture);
    EXPECT_EQ(zaftest::read_file(copy), zaftest::bytes_of("KOM3 a short capture"));
  }
  {
    Piped p;
    p.send("KOM3 one byte over the cap");
    p.close_writer();
    EXPECT_EQ(zafmake::copy_pipe(p.ends[0], dir.file("over"), 25, never).end,
              zafmake::CopyEnd::too_large);
  }
  {
    Piped p;
    p.send("what is this?");
    EXPECT_EQ(zafmake::copy_pipe(p.ends[0], dir.file("text"), 1000, never).end,
              zafmake::CopyEnd::unknown_kind);  // told before the writer ends
    EXPECT_FALSE(zaftest::file_exists(dir.file("text")));
  }
  {
    Piped p;  // a writer that stays silent
    int asked = 0;
    // The writer's end stays open and no bytes come, so the copy can end only if it keeps asking
    // while it waits. The answer is true on the third call alone, so that one must be enough.
    const auto third_time = [&asked] { return ++asked == 3; };
    EXPECT_EQ(zafmake::copy_pipe(p.ends[0], dir.file("silent"), 1000, third_time).end,
              zafmake::CopyEnd::stopped);
  }
}

TEST(PipedInput, SizesOnTheCommandLine) {
  using zafmake::SizeRead;
  struct Case {
    const char* text;
    SizeRead read;
    int64_t bytes;
  };
  // The limit is 2^62 bytes, which is 4194304T (2^22 times 2^40). Size is judged by value and not
  // by the number of digits, so 40 zeros before "1K" still give 1024. A wrong unit outranks an
  // excessive number: twenty nines and an X are not a size.
  const Case cases[] = {
      {"4G", SizeRead::ok, int64_t(4) << 30},
      {"500M", SizeRead::ok, int64_t(500) << 20},
      {"1K", SizeRead::ok, 1024},
      {"12345", SizeRead::ok, 12345},
      {"2T", SizeRead::ok, int64_t(2) << 40},
      {"0", SizeRead::not_a_size, 0},
      {"", SizeRead::not_a_size, 0},
      {"4g", SizeRead::not_a_size, 0},
      {"4GB", SizeRead::not_a_size, 0},
      {"-1", SizeRead::not_a_size, 0},
      {"0x10", SizeRead::not_a_size, 0},
      {"99999999999T", SizeRead::too_large, 0},
      // The largest size, by its digits and with a unit, and one past it.
      {"4611686018427387904", SizeRead::ok, zafmake::kMaxInputBytes},
      {"4194304T", SizeRead::ok, zafmake::kMaxInputBytes},
      {"4611686018427387905", SizeRead::too_large, 0},
      {"4194305T", SizeRead::too_large, 0},
      {"4398046511105M", SizeRead::too_large, 0},
      // Digits that would pass what 64 bits hold, with a unit, and with no unit that is one.
      {"99999999999999999999", SizeRead::too_large, 0},
      {"99999999999999999999999999999999999999999K", SizeRead::too_large, 0},
      {"00000000000000000000000000000000000000001K", SizeRead::ok, 1024},
      {"99999999999999999999X", SizeRead::not_a_size, 0},
  };
  for (const Case& c : cases) {
    // The -1 shows whether the result was touched: a refused text must leave it as it was.
    int64_t bytes = -1;
    EXPECT_EQ(zafmake::read_size(c.text, bytes), c.read) << c.text;
    EXPECT_EQ(bytes, c.read == SizeRead::ok ? c.bytes : -1) << c.text;
  }
  EXPECT_EQ(zafmake::size_text(zafmake::kDefaultMaxInputBytes), "4 GiB");
  EXPECT_EQ(zafmake::size_text(1000), "1000 bytes");
}

}  // namespace
