// The bad-input matrix of the sound decoders: adpdec, adpthin and adpthin-plain. They read
// a raw stream with no header, so the rows are about the files themselves. /dev/zero, an
// endless source, has no place here: it decodes for as long as the output takes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/badinput/matrix.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/sjis.h"

namespace {

using badinput::Holds;
using badinput::Row;
using badinput::Stream;

// What program makes of good.adp, as the reference for the FIFO row.
zaftest::Bytes decoded(const std::string& program) {
  zaftest::TempDir dir;
  zaftest::write_file(dir.file("in"), badinput::standard_file("good.adp"));
  EXPECT_EQ(zaftest::run_program(program, {"in", "out"}, dir.path()).status, 0);
  return zaftest::read_file(dir.file("out"));
}

std::vector<Row> sound_rows(const std::string& program) {
  const std::string not_open = zaftest::sjis("読み込むファイルがオープンできません。");
  const std::string cannot_create = zaftest::sjis("書き込むファイルがオープンできません。");
  const std::string same = "Source and destination are the same file.";
  return {
      {"empty source", {"empty", "o.pcm"}, 0, "", {"o.pcm", Holds::empty}},
      {"missing source", {"missing", "o.pcm"}, 1, not_open, {"o.pcm", Holds::nothing}},
      {"source is a folder", {"dir", "o.pcm"}, 1, not_open, {"o.pcm", Holds::nothing}},
      {"source is a FIFO", {"fifo", "o.pcm"}, 0, "", {"o.pcm", Holds::same_as, "ref.pcm"},
       {{"ref.pcm", decoded(program)}}, {}, "good.adp"},
      {"destination under a regular file", {"good.adp", "file/x"}, 1, cannot_create},
      {"destination is a folder", {"good.adp", "dir"}, 1, cannot_create},
      {"destination on a full disk", {"good.adp", "full"}, 1, "file write error."},
      {"destination is the source by name", {"good.adp", "good.adp"}, 1, same},
      {"destination is a symlink to the source", {"good.adp", "lnk"}, 1, same, {}, {},
       {{"lnk", "good.adp"}}},
      {"destination is a hard link to the source", {"good.adp", "hard"}, 1, same, {}, {},
       {{"hard", "good.adp", true}}},
  };
}

TEST(BadInput, Adpdec) { badinput::run_rows("adpdec", Stream::out, sound_rows("adpdec")); }

TEST(BadInput, Adpthin) {
  for (const char* program : {"adpthin", "adpthin-plain"})
    badinput::run_rows(program, Stream::out, sound_rows(program));
}

}  // namespace
