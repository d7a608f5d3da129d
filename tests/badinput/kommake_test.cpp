// The bad-input matrix of kommake: media that are missing, not media, cut or damaged, read
// from a name, a FIFO or standard input; outputs that name the media, cannot be made or do
// not fit; and signals while it reads.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/badinput/matrix.h"
#include "tests/badinput/media_files.h"

namespace {

using badinput::Bytes;
using badinput::Disk;
using badinput::Holds;
using badinput::Link;
using badinput::media_file;
using badinput::Row;
using badinput::Stream;

constexpr const char* kNoMedia = "cannot open: Invalid data found when processing input";
constexpr const char* kItself = "this output is the media file itself; nothing written";
constexpr int kCutsPerFile = 12;  // a media file is cut at this many lengths, evenly spread
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The media file and its capture, as extra files of a row.
std::vector<std::pair<std::string, Bytes>> media_and_capture(const std::string& kind) {
  return {{"long." + kind, media_file("long." + kind)},
          {"long-" + kind + ".kom", media_file("long-" + kind + ".kom")}};
}

Bytes first_bytes(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + std::ptrdiff_t(n)); }

// Rows that cut the media file of kind at many lengths: each must be refused, nothing made.
std::vector<Row> cut_rows(const std::string& kind) {
  const Bytes& whole = media_file("long." + kind);
  std::vector<Row> rows;
  for (int k = 0; k <= kCutsPerFile; ++k) {
    const size_t n = k == kCutsPerFile ? whole.size() - 1 : whole.size() * size_t(k) / kCutsPerFile;
    const std::string name = "c." + kind;
    rows.push_back({kind + " cut to " + std::to_string(n) + " of " + std::to_string(whole.size()) +
                        " bytes",
                    {name, "o.kom"}, 1, "kommake: " + name + ": *", {"o.kom", Holds::nothing},
                    {{name, first_bytes(whole, n)}, {"whole.kom", media_file("long-" + kind + ".kom")}}});
  }
  // The last byte belongs to what follows the pictures and the sound (the index of an MP4
  // written at the end, a closing element): with every frame there, the capture may be made,
  // and is then all there.
  rows.back().status = badinput::kZeroOrOne;
  rows.back().output = {"o.kom", Holds::whole_or_nothing, "whole.kom"};
  return rows;
}

TEST(BadInput, KommakeInputs) {
  std::vector<Row> rows = {
      {"missing media", {"missing", "o.kom"}, 1,
       "kommake: missing: cannot open: No such file or directory", {"o.kom", Holds::nothing}},
      {"empty file", {"empty", "o.kom"}, 1, std::string("kommake: empty: ") + kNoMedia,
       {"o.kom", Holds::nothing}},
      {"media is a folder", {"dir", "o.kom"}, 1, "kommake: dir: cannot open: Is a directory",
       {"o.kom", Holds::nothing}},
      {"media is /dev/zero", {"zero", "o.kom"}, 1, "kommake: zero: cannot open: *",
       {"o.kom", Holds::nothing}},
      {"a capture, not media", {"good.kom", "o.kom"}, 1, "kommake: good.kom: cannot open: *",
       {"o.kom", Holds::nothing}},
      {"a clip, not media", {"good.z5", "o.kom"}, 1, "kommake: good.z5: cannot open: *",
       {"o.kom", Holds::nothing}},
  };
  // The same capture from a name, standard input and a FIFO (MP4 wants to seek: a file on
  // standard input can; Matroska streams).
  rows.push_back({"media on standard input", {"-", "o.kom"}, 0, "",
                  {"o.kom", Holds::same_as, "long-mp4.kom"}, media_and_capture("mp4")});
  rows.back().stdin_from = "long.mp4";
  rows.push_back({"media from a FIFO", {"fifo", "o.kom"}, 0, "",
                  {"o.kom", Holds::same_as, "long-mkv.kom"}, media_and_capture("mkv"), {},
                  "long.mkv"});
  rows.push_back({"media from a FIFO on standard input", {"-", "o.kom"}, 0, "",
                  {"o.kom", Holds::same_as, "long-mkv.kom"}, media_and_capture("mkv"), {},
                  "long.mkv"});
  rows.back().stdin_from = "fifo";
  badinput::run_rows("kommake", Stream::err, rows);
}

TEST(BadInput, KommakeOutputIsTheMedia) {
  const std::string itself = std::string(": ") + kItself;
  std::vector<Row> rows = {
      {"the same name", {"long.mp4", "long.mp4"}, 1, "kommake: long.mp4" + itself},
      {"another spelling", {"long.mp4", "./long.mp4"}, 1, "kommake: ./long.mp4" + itself},
      {"a symlink to it", {"long.mp4", "alias"}, 1, "kommake: alias" + itself, {}, {},
       {{"alias", "long.mp4"}}},
      {"a hard link to it", {"long.mp4", "alias"}, 1, "kommake: alias" + itself, {}, {},
       {{"alias", "long.mp4", true}}},
      {"the file on standard input", {"-", "long.mp4"}, 1, "kommake: long.mp4" + itself},
  };
  for (Row& row : rows) row.files = media_and_capture("mp4");
  rows.back().stdin_from = "long.mp4";
  badinput::run_rows("kommake", Stream::err, rows);
}

TEST(BadInput, KommakeOutputs) {
  std::vector<Row> rows = {
      {"output under a regular file", {"long.mp4", "file/x"}, 1,
       "kommake: file/x: cannot create: Not a directory"},
      {"output in a missing folder", {"long.mp4", "missing/x"}, 1,
       "kommake: missing/x: cannot create: No such file or directory"},
      {"output is a folder", {"long.mp4", "dir"}, 1, "kommake: dir: cannot create: Is a directory"},
      {"output is /dev/full", {"long.mp4", "full"}, 1, "kommake: full: write error"},
      {"output on a full disk", {"long.mp4", "disk/o.kom"}, 1, "kommake: disk/o.kom: *",
       {"disk/o.kom", Holds::nothing}},
      {"output on a read-only disk", {"long.mp4", "disk/o.kom"}, 1,
       "kommake: disk/o.kom: cannot create: Read-only file system", {"disk/o.kom", Holds::nothing}},
  };
  for (Row& row : rows) row.files = media_and_capture("mp4");
  rows[4].disk = Disk::full;
  rows[5].disk = Disk::read_only;
  badinput::run_rows("kommake", Stream::err, rows);
}

// MP4 keeps its index at the end and WebM states its clusters' sizes, so the libraries
// refuse a cut or stop the read; a cut Matroska or GIF reads without a fault, and only
// kommake's count of what it decoded against what the file states finds it short.
TEST(BadInput, KommakeCutMedia) {
  for (const std::string kind : badinput::kMediaKinds)
    badinput::run_rows("kommake", Stream::err, cut_rows(kind));
}

// --accept-damaged takes a cut file as far as it goes, and says so.
TEST(BadInput, KommakeAcceptsDamagedOnRequest) {
  std::vector<Row> rows;
  for (const std::string kind : {"mkv", "gif"}) {
    const std::string name = "c." + kind;
    rows.push_back({kind + " cut in half", {"--accept-damaged", name, "o.kom"}, 0,
                    "kommake: warning: " + name + ": *", {},
                    {{name, first_bytes(media_file("long." + kind), media_file("long." + kind).size() / 2)}}});
  }
  badinput::run_rows("kommake", Stream::err, rows);
}

// A run of bytes overwritten inside the file: the media either fail to read, with nothing
// made, or read through to a capture of the full length.
TEST(BadInput, KommakeDamagedMedia) {
  std::vector<Row> rows;
  for (const std::string kind : badinput::kMediaKinds)
    for (const int percent : {20, 50, 80}) {
      Bytes damaged = media_file("long." + kind);
      const size_t at = damaged.size() * size_t(percent) / 100;
      std::fill(damaged.begin() + std::ptrdiff_t(at), damaged.begin() + std::ptrdiff_t(at + 64), 0xFF);
      const std::string name = "d." + kind;
      rows.push_back({kind + " damaged at " + std::to_string(percent) + "%", {name, "o.kom"},
                      badinput::kZeroOrOne, "kommake: " + name + ": *",
                      {"o.kom", Holds::whole_or_nothing, "long-" + kind + ".kom"},
                      media_and_capture(kind)});
      rows.back().files.emplace_back(name, damaged);
    }
  badinput::run_rows("kommake", Stream::err, rows);
}

// A signal while the media come from a FIFO that has given half of them: the run ends by
// it, with neither the capture nor its temporary file left.
TEST(BadInput, KommakeSignals) {
  std::vector<Row> rows;
  for (const int signal : kSignals) {
    rows.push_back({std::string("signal ") + strsignal(signal), {"fifo", "o.kom"}, 128 + signal,
                    "", {"o.kom", Holds::nothing}, media_and_capture("mkv"), {}, "long.mkv"});
    rows.back().signal = signal;
    rows.back().fifo_bytes = media_file("long.mkv").size() / 2;
    rows.back().wait_for_temporary = true;
  }
  badinput::run_rows("kommake", Stream::err, rows);
}

}  // namespace
