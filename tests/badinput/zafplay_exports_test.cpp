// The bad-input matrix of zafplay's exports (frame PNGs, contact sheet, WAV, video): clips
// cut or damaged, exports that name the clip or one another, outputs on a full or
// read-only disk, and signals while the clip comes in.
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
using badinput::Row;
using badinput::standard_file;
using badinput::Stream;

constexpr int kCutsPerClip = 10;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Every export that the clip kind has.
std::vector<std::string> all_exports(const std::string& clip) {
  std::vector<std::string> args = {"--sheet=s.png", "--frames-dir=fr"};
  if (clip != "good.z4") args.push_back("--wav=s.wav");
  return args;
}

// Each clip cut at many lengths past its header: refused before any export is written.
TEST(BadInput, ZafplayExportsOfCutClips) {
  std::vector<Row> rows;
  for (const std::string clip : {"good.z4", "good.z5", "good.kom"}) {
    const size_t size = standard_file(clip).size();
    for (int k = 1; k <= kCutsPerClip; ++k) {
      const size_t n = k == kCutsPerClip ? size - 1 : size * size_t(k) / kCutsPerClip;
      for (const bool video : {false, true}) {
        if (video && clip == "good.kom") continue;  // a capture is not made into a video
        std::vector<std::string> args = video ? std::vector<std::string>{"--video=v.mp4"} : all_exports(clip);
        args.push_back("c");
        rows.push_back({clip + " cut to " + std::to_string(n) + " bytes" + (video ? ", video" : ""),
                        args, 1, "zafplay: c: *", {video ? "v.mp4" : "s.png", Holds::nothing},
                        {{"c", cut(clip, n)}}});
      }
    }
  }
  badinput::run_rows("zafplay", Stream::err, rows);
}

// A run of bytes overwritten inside the frames of good.z5: the clip is refused with no WAV,
// or its payloads still decode and the WAV is all there.
TEST(BadInput, ZafplayExportsOfDamagedClips) {
  std::vector<Row> rows;
  const Bytes& good = standard_file("good.z5");
  for (const int percent : {10, 30, 50, 70, 90}) {
    Bytes damaged = good;
    const size_t at = 19 + (damaged.size() - 19 - 16) * size_t(percent) / 100;
    std::fill(damaged.begin() + std::ptrdiff_t(at), damaged.begin() + std::ptrdiff_t(at + 16), 0xFF);
    rows.push_back({"ZAF5 damaged at " + std::to_string(percent) + "%",
                    {"--sheet=s.png", "--frames-dir=fr", "--wav=s.wav", "c"}, badinput::kZeroOrOne,
                    "zafplay: c: *", {"s.wav", Holds::whole_or_nothing, "good.wav"},
                    {{"c", damaged}, {"good.wav", media_file("good.wav")}}});
  }
  badinput::run_rows("zafplay", Stream::err, rows);
}

TEST(BadInput, ZafplayExportIsTheClip) {
  const std::string itself = ": this output is the clip itself; nothing written";
  std::vector<Row> rows = {
      {"sheet by the same name", {"--sheet=good.z5", "good.z5"}, 1, "zafplay: good.z5" + itself},
      {"WAV by a symlink", {"--wav=alias", "good.z5"}, 1, "zafplay: alias" + itself, {}, {}, {{"alias", "good.z5"}}},
      {"sheet by a hard link", {"--sheet=alias", "good.z5"}, 1, "zafplay: alias" + itself, {}, {},
       {{"alias", "good.z5", true}}},
      {"a frame PNG through a linked folder", {"--frames-dir=fr", "frame-0000.png"}, 1,
       "zafplay: fr/frame-0000.png" + itself, {}, {{"frame-0000.png", standard_file("good.z5")}},
       {{"fr", "."}}},
      {"video by the same name", {"--video=good.z5", "good.z5"}, 1, "zafplay: good.z5" + itself},
      {"sheet over the clip on standard input", {"--sheet=good.z5", "-"}, 1, "zafplay: good.z5" + itself},
  };
  rows.back().stdin_from = "good.z5";
  badinput::run_rows("zafplay", Stream::err, rows);
}

TEST(BadInput, ZafplayTwoExportsOnOneName) {
  const std::vector<Row> rows = {
      {"sheet and WAV", {"--sheet=out", "--wav=out", "good.z5"}, 1, "zafplay: *", {"out", Holds::nothing}},
      {"sheet among the frame PNGs", {"--frames-dir=fd", "--sheet=fd/frame-0000.png", "good.z5"}, 1,
       "zafplay: *", {"fd/frame-0000.png", Holds::nothing}},
      {"video and sheet", {"--video=v.mp4", "--sheet=v.mp4", "good.z5"}, 1, "zafplay: *",
       {"v.mp4", Holds::nothing}},
  };
  badinput::run_rows("zafplay", Stream::err, rows);
}

TEST(BadInput, ZafplayExportsOnASmallDisk) {
  struct Export {
    const char* option;
    const char* output;  // the file that must not be left
  };
  const Export exports[] = {{"--sheet=disk/s.png", "disk/s.png"},
                            {"--wav=disk/s.wav", "disk/s.wav"},
                            {"--frames-dir=disk/fr", "disk/fr/frame-0000.png"},
                            {"--video=disk/v.mp4", "disk/v.mp4"}};
  std::vector<Row> rows;
  for (const Export& e : exports)
    for (const Disk disk : {Disk::full, Disk::read_only}) {
      rows.push_back({std::string(e.option) + (disk == Disk::full ? " on a full disk" : " on a read-only disk"),
                      {e.option, "good.z5"}, 1, "zafplay: disk/*", {e.output, Holds::nothing}});
      rows.back().disk = disk;
    }
  badinput::run_rows("zafplay", Stream::err, rows);
}

// A signal while the clip comes through a FIFO that has given half of it: the run ends by
// it, with no export and no temporary file.
TEST(BadInput, ZafplayExportSignals) {
  std::vector<Row> rows;
  for (const int signal : kSignals) {
    rows.push_back({std::string("signal ") + strsignal(signal),
                    {"--sheet=s.png", "--frames-dir=fr", "--wav=s.wav", "fifo"}, 128 + signal, "",
                    {"s.png", Holds::nothing}, {}, {}, "good.z5"});
    rows.back().signal = signal;
    rows.back().fifo_bytes = standard_file("good.z5").size() / 2;
  }
  badinput::run_rows("zafplay", Stream::err, rows);
}

}  // namespace
