// The bad-input matrix of zafmake (run with -q, so that its last line is the error): inputs
// missing, not captures, cut or damaged, by name, FIFO or standard input; outputs that are
// an input by name, link or standard input, that cannot be made or do not fit; signals
// while a capture comes in.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/badinput/matrix.h"
#include "tests/badinput/media_files.h"

namespace {

using badinput::Bytes;
using badinput::cut;
using badinput::Disk;
using badinput::Holds;
using badinput::media_file;
using badinput::patched;
using badinput::Row;
using badinput::Stream;
using badinput::standard_file;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kFrameBytes = 9216, kBlockBytes = 104;  // of good.kom

std::vector<std::pair<std::string, Bytes>> reference() { return {{"good.zaf", media_file("good.zaf")}}; }

TEST(BadInput, ZafmakeInputs) {
  std::vector<Row> rows = {
      {"missing input", {"-q", "-o", "o.zaf", "missing"}, 1,
       "zafmake: missing: No such file or directory", {"o.zaf", Holds::nothing}},
      {"empty file", {"-q", "-o", "o.zaf", "empty"}, 1, "zafmake: empty: *", {"o.zaf", Holds::nothing}},
      {"a folder without captures or media", {"-q", "-o", "o.zaf", "dir"}, 1,
       "zafmake: dir: no captures or media files in this folder", {"o.zaf", Holds::nothing}},
      {"input is /dev/zero", {"-q", "-o", "o.zaf", "zero"}, 1, "zafmake: zero: *",
       {"o.zaf", Holds::nothing}},
      {"a clip, not a capture", {"-q", "-o", "o.zaf", "good.z3"}, 1,
       "zafmake: good.z3: a ZAF clip already, not a capture", {"o.zaf", Holds::nothing}},
      {"nothing on standard input", {"-q", "-o", "o.zaf", "-"}, 1, "zafmake: standard input: *",
       {"o.zaf", Holds::nothing}},
      {"capture on standard input", {"-q", "-o", "o.zaf", "-"}, 0, "",
       {"o.zaf", Holds::same_as, "good.zaf"}, reference()},
      {"capture from a FIFO", {"-q", "-o", "o.zaf", "fifo"}, 0, "",
       {"o.zaf", Holds::same_as, "good.zaf"}, reference(), {}, "good.kom"},
      {"capture from a FIFO on standard input", {"-q", "-o", "o.zaf", "-"}, 0, "",
       {"o.zaf", Holds::same_as, "good.zaf"}, reference(), {}, "good.kom"},
  };
  rows[5].stdin_from = "empty";
  rows[6].stdin_from = "good.kom";
  rows[8].stdin_from = "fifo";
  badinput::run_rows("zafmake", Stream::err, rows);
}

// An endless input is stopped by the size cap, or before, by its first bytes.
TEST(BadInput, ZafmakeEndlessInput) {
  std::vector<Row> rows = {{"/dev/zero on standard input", {"-q", "-o", "o.zaf", "-"}, 1,
                            "zafmake: standard input: *", {"o.zaf", Holds::nothing}}};
  rows[0].stdin_from = "zero";
  badinput::run_rows("zafmake", Stream::err, rows);
}

// good.kom cut inside its header, its frames and its sound area, by name and on standard
// input: refused every time, nothing made.
TEST(BadInput, ZafmakeCutCaptures) {
  const size_t h = badinput::kom_header_bytes(), sound = h + 3 * kFrameBytes;
  const size_t size = standard_file("good.kom").size();
  std::vector<Row> rows;
  for (const size_t n : {size_t(3), size_t(10), h - 1, h, h + 100, h + kFrameBytes, sound - 1,
                         sound, sound + kBlockBytes, size - 1})
    for (const bool on_stdin : {false, true}) {
      rows.push_back({"cut to " + std::to_string(n) + " bytes" + (on_stdin ? " on standard input" : ""),
                      {"-q", "-o", "o.zaf", on_stdin ? "-" : "c.kom"}, 1,
                      on_stdin ? "zafmake: standard input: *" : "zafmake: c.kom: *",
                      {"o.zaf", Holds::nothing}, {{"c.kom", cut("good.kom", n)}}});
      if (on_stdin) rows.back().stdin_from = "c.kom";
    }
  badinput::run_rows("zafmake", Stream::err, rows);
}

TEST(BadInput, ZafmakeDamagedCaptures) {
  const size_t count_at = badinput::kom_header_bytes() - 6;
  const std::vector<Row> rows = {
      {"frame count above the frames", {"-q", "-o", "o.zaf", "c.kom"}, 1, "zafmake: c.kom: *",
       {"o.zaf", Holds::nothing}, {{"c.kom", patched("good.kom", count_at, {0, 9})}}},
      {"frame count 0", {"-q", "-o", "o.zaf", "c.kom"}, 1,
       "zafmake: c.kom: the capture holds no frames", {"o.zaf", Holds::nothing},
       {{"c.kom", patched("good.kom", count_at, {0, 0})}}},
      {"frame count 65535", {"-q", "-o", "o.zaf", "c.kom"}, 1,
       "zafmake: c.kom: the frame count is above 32767", {"o.zaf", Holds::nothing},
       {{"c.kom", patched("good.kom", count_at, {0xFF, 0xFF})}}},
      {"block size 0", {"-q", "-o", "o.zaf", "c.kom"}, 1,
       "zafmake: c.kom: the clip frame rate is 0 (block size 0 at 15600 Hz)",
       {"o.zaf", Holds::nothing}, {{"c.kom", patched("good.kom", count_at + 2, {0, 0})}}},
      {"rate code 9", {"-q", "-o", "o.zaf", "c.kom"}, 1,
       "zafmake: c.kom: rate code 9 gives no sample rate (2, 3 and 4 are 7800, 10400 and 15600 Hz)",
       {"o.zaf", Holds::nothing}, {{"c.kom", patched("good.kom", count_at + 4, {9})}}},
      {"magic in lower case", {"-q", "-o", "o.zaf", "c.kom"}, 1, "zafmake: c.kom: *",
       {"o.zaf", Holds::nothing}, {{"c.kom", patched("good.kom", 0, {'k', 'o', 'm'})}}},
  };
  badinput::run_rows("zafmake", Stream::err, rows);
}

TEST(BadInput, ZafmakeOutputIsAnInput) {
  const std::string itself = "is the input itself; name another output with -o";
  std::vector<Row> rows = {
      {"the same name", {"-q", "-y", "-o", "good.kom", "good.kom"}, 1,
       "zafmake: good.kom: good.kom " + itself},
      {"a symlink to it", {"-q", "-y", "-o", "alias", "good.kom"}, 1,
       "zafmake: good.kom: alias " + itself, {}, {}, {{"alias", "good.kom"}}},
      {"a hard link to it", {"-q", "-y", "-o", "alias", "good.kom"}, 1,
       "zafmake: good.kom: alias " + itself, {}, {}, {{"alias", "good.kom", true}}},
      {"the same input twice", {"-q", "-o", "out/", "good.kom", "./good.kom"}, 1, "zafmake: *",
       {"out/good.zaf", Holds::same_as, "good.zaf"}, reference()},
  };
  badinput::run_rows("zafmake", Stream::err, rows);
}

// Outputs that are an input in ways only a check by device and inode finds.
TEST(BadInput, ZafmakeOutputIsAnInputUnderAnotherName) {
  std::vector<Row> rows = {
      {"the capture on standard input", {"-q", "-y", "--stage", "kom", "--end", "1", "-o", "good.kom", "-"},
       1, "zafmake: *", {}},
      {"another input of the batch", {"-q", "-y", "clip.kom", "clip.zaf"}, 1, "zafmake: *", {},
       {{"clip.kom", standard_file("good.kom")}, {"clip.zaf", media_file("long.mp4")}}},
  };
  rows[0].stdin_from = "good.kom";
  badinput::run_rows("zafmake", Stream::err, rows);
}

TEST(BadInput, ZafmakeOutputs) {
  std::vector<Row> rows = {
      {"output under a regular file", {"-q", "-o", "file/x", "good.kom"}, 1, "zafmake: *",
       {"file", Holds::same_as, "file"}},
      {"output is /dev/full", {"-q", "-y", "-o", "full", "good.kom"}, 1,
       "zafmake: good.kom: full: write error: No space left on device"},
      {"output on a full disk", {"-q", "-o", "disk/o.zaf", "good.kom"}, 1,
       "zafmake: good.kom: disk/o.zaf: write error: No space left on device",
       {"disk/o.zaf", Holds::nothing}},
      {"output on a read-only disk", {"-q", "-o", "disk/o.zaf", "good.kom"}, 1, "zafmake: *",
       {"disk/o.zaf", Holds::nothing}},
      {"outputs in a folder on a read-only disk", {"-q", "-o", "disk/", "good.kom"}, 1,
       "zafmake: *", {"disk/good.zaf", Holds::nothing}},
  };
  rows[0].mentions = "file/x";
  rows[1].mentions = "full";
  for (Row* row : {&rows[2], &rows[3], &rows[4]}) row->mentions = "disk/";
  rows[2].disk = Disk::full;
  rows[3].disk = Disk::read_only;
  rows[4].disk = Disk::read_only;
  badinput::run_rows("zafmake", Stream::err, rows);
}

// A signal while a capture comes through a FIFO on standard input, half of it given: the
// input is reported interrupted and, after its clean-up, the run ends by that signal (status
// 128 + its number), with neither an output nor a scratch folder left.
TEST(BadInput, ZafmakeSignals) {
  std::vector<Row> rows;
  for (const int signal : kSignals) {
    rows.push_back({std::string("signal ") + strsignal(signal), {"-q", "-o", "o.zaf", "-"},
                    128 + signal, "zafmake: standard input: interrupted", {"o.zaf", Holds::nothing},
                    {}, {}, "good.kom"});
    rows.back().stdin_from = "fifo";
    rows.back().signal = signal;
    rows.back().fifo_bytes = standard_file("good.kom").size() / 2;
    rows.back().wait_for_temporary = true;
  }
  badinput::run_rows("zafmake", Stream::err, rows);
}

}  // namespace
