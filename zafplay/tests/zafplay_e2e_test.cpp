// zafplay run as a user runs it: summaries, broken clips, exports and command-line mistakes,
// comparing standard output, standard error, exit status and the files written.
#include <gtest/gtest.h>

#include "clips.h"
#include "zafplay/command_line.h"
#include "media.h"
#include "tests/support/process.h"

namespace {

using namespace zafplay_test;
using zaftest::run_program;
using zaftest::TempDir;

zaftest::RunResult zafplay(const TempDir& dir, const std::vector<std::string>& args) {
  return run_program("zafplay", args, dir.path());
}

TEST(ZafplayRun, SummaryOfEachKind) {
  const SampleClip sample = sample_zaf5();
  struct Case {
    const char* name;
    Bytes clip;
    std::string out;
  };
  const Case cases[] = {
      {"ZAF5", sample.bytes,
       "kind: ZAF5 (run-coded frames with sound)\n"
       "frames: 3\n"
       "frame rate: 866.67 per second (from the sound)\n"
       "sound: 10400 Hz, 6-byte blocks (12 samples of 4 bits)\n"
       "duration: 0.00 s\n"
       "bytes per frame: 1516.0 on average, 44 to 2252\n"},
      {"ZAF4", make_zaf4(15, {literal_payload(sample.frames[0]), copy_payload()}),
       "kind: ZAF4 (run-coded frames)\n"
       "frames: 2\n"
       "frame rate: 15 per second\n"
       "sound: none\n"
       "duration: 0.13 s\n"
       "bytes per frame: 1142.0 on average, 38 to 2246\n"},
      {"ZAF3", make_zaf3(0, sample.frames),
       "kind: ZAF3 (plain frames)\n"
       "frames: 3\n"
       "frame rate: unknown\n"
       "sound: none\n"
       "bytes per frame: 2208\n"},
      {"ZAF4 of no frames", zaf_header("ZAF4", 0, 8),
       "kind: ZAF4 (run-coded frames)\n"
       "frames: 0\n"
       "frame rate: 8 per second\n"
       "sound: none\n"
       "duration: 0.00 s\n"
       "bytes per frame: none (no frames)\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zaftest::write_file(dir.file("clip"), c.clip);
    const zaftest::RunResult r = zafplay(dir, {"clip"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(ZafplayRun, BrokenClipsAreRejected) {
  const SampleClip sample = sample_zaf5();
  const Bytes frame = sample.frames[0];
  const size_t first_frame_end = 19 + 6 + 2 + 2244;
  struct Case {
    const char* name;
    Bytes clip;
    std::string err;
  };
  const Case cases[] = {
      {"bad magic", Bytes{'R', 'I', 'F', 'F', 0x1A, 0, 0, 0, 0},
       "zafplay: clip: not a KOM capture or a ZAF3, ZAF4 or ZAF5 clip\n"},
      {"truncated header", Bytes(sample.bytes.begin(), sample.bytes.begin() + 12),
       "zafplay: clip: the header is cut short\n"},
      {"record past the end", Bytes(sample.bytes.begin(), sample.bytes.end() - 1),
       "zafplay: clip: the clip ends inside the record of frame 2; the header says 3 frames\n"},
      {"sound block cut", Bytes(sample.bytes.begin(), sample.bytes.begin() + long(first_frame_end) + 3),
       "zafplay: clip: the clip ends inside the sound block of frame 1; the header says 3 "
       "frames\n"},
      {"payload ends early",
       zaf_header("ZAF4", 1, 15) + record_of(drop_last(literal_payload(frame), 4)),
       "zafplay: clip: frame 0: payload ends before the frame is complete\n"},
      {"payload overruns 2208 bytes",
       zaf_header("ZAF4", 1, 15) + record_of(times(35, 0x7F) + Bytes{0x20}),
       "zafplay: clip: frame 0: payload runs past the end of the frame\n"},
      {"length over 4416", zaf_header("ZAF4", 1, 15) + Bytes{0xFF, 0xFF},
       "zafplay: clip: frame 0: payload length 65535 is over 4416\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zaftest::write_file(dir.file("clip"), c.clip);
    // Exports and playback are refused as well: the check comes before them.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"clip"}, {"--sheet=s.png", "--wav=s.wav", "--play", "clip"}}) {
      const zaftest::RunResult r = zafplay(dir, args);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, c.err);
      EXPECT_FALSE(zaftest::file_exists(dir.file("s.png")));
      EXPECT_FALSE(zaftest::file_exists(dir.file("s.wav")));
    }
  }
}

TEST(ZafplayRun, CutsAtEveryFieldBoundary) {
  // The in-process check cuts at every length; here the program meets a cut in each part
  // of the file: magic, header fields, sound block, length bytes, payload.
  const SampleClip sample = sample_zaf5();
  TempDir dir;
  for (size_t n : {0, 3, 4, 5, 7, 18, 19, 22, 25, 26, 27, 1000, 2270, 2271, 2272}) {
    SCOPED_TRACE(n);
    zaftest::write_file(dir.file("clip"), Bytes(sample.bytes.begin(), sample.bytes.begin() + long(n)));
    const zaftest::RunResult r = zafplay(dir, {"clip"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("zafplay: clip: ", 0), 0u) << r.err;
  }
}

TEST(ZafplayRun, ExportsWithTheSummary) {
  const SampleClip sample = sample_zaf5();
  TempDir dir;
  zaftest::write_file(dir.file("clip.zaf"), sample.bytes);
  const zaftest::RunResult r =
      zafplay(dir, {"--sheet", "sheet.png", "-w", "sound.wav", "--frames-dir=frames",
                    "--columns=2", "clip.zaf"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "kind: ZAF5 (run-coded frames with sound)\n"
            "frames: 3\n"
            "frame rate: 866.67 per second (from the sound)\n"
            "sound: 10400 Hz, 6-byte blocks (12 samples of 4 bits)\n"
            "duration: 0.00 s\n"
            "bytes per frame: 1516.0 on average, 44 to 2252\n"
            "wrote 3 frame PNGs: frames/frame-0000.png to frames/frame-0002.png\n"
            "wrote contact sheet: sheet.png (3 frames, every 1, 204 x 196 pixels)\n"
            "wrote sound: sound.wav (36 samples at 10400 Hz)\n");
  const PngImage sheet = read_png(dir.file("sheet.png"));
  ASSERT_TRUE(sheet.ok);
  EXPECT_EQ(sheet.width, 204);
  EXPECT_EQ(sheet.height, 196);
  EXPECT_TRUE(read_png(dir.file("frames/frame-0002.png")).ok);
  const WavSound wav = read_wav(dir.file("sound.wav"));
  ASSERT_TRUE(wav.ok);
  EXPECT_EQ(wav.samples.size(), 36u);
}

TEST(ZafplayRun, RefusedExportsAndPlayback) {
  TempDir dir;
  zaftest::write_file(dir.file("four"), make_zaf4(0, {copy_payload()}));
  zaftest::write_file(dir.file("none"), zaf_header("ZAF4", 0, 15));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--wav=s.wav", "four"}, "zafplay: four: a ZAF4 clip has no sound; no WAV written\n"},
      {{"--sheet=s.png", "none"}, "zafplay: none: the clip has no frames; no contact sheet written\n"},
      {{"missing"}, "zafplay: missing: cannot open the clip\n"},
      {{"."}, "zafplay: .: cannot open the clip\n"},
  };
  for (const Case& c : cases) {
    const zaftest::RunResult r = zafplay(dir, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  // A clip without a frame rate cannot be played unless one is given; this is found
  // before any window opens (and a build without SDL2 says it cannot play at all).
  const zaftest::RunResult r = zafplay(dir, {"--play", "four"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err == "zafplay: four: the clip has no frame rate; give one with --fps\n" ||
              r.err.find("built without SDL2") != std::string::npos)
      << r.err;
}

TEST(ZafplayRun, ExportThatCannotBeWritten) {
  const SampleClip sample = sample_zaf5();
  TempDir dir;
  zaftest::write_file(dir.file("clip"), sample.bytes);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--sheet=no/such/s.png", "clip"},
       "zafplay: no/such/s.png: cannot create: No such file or directory\n"},
      {{"--wav=no/such/s.wav", "clip"},
       "zafplay: no/such/s.wav: cannot create: No such file or directory\n"},
      {{"--frames-dir=clip", "clip"}, "zafplay: clip: cannot make the folder (Not a directory)\n"},
  };
  for (const Case& c : cases) {
    const zaftest::RunResult r = zafplay(dir, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("kind: ZAF5", 0), 0u);  // the check passed and was reported
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(ZafplayRun, WarnsOfBytesAfterTheLastFrame) {
  TempDir dir;
  zaftest::write_file(dir.file("clip"), make_zaf4(15, {copy_payload()}) + Bytes{0, 0, 0});
  const zaftest::RunResult r = zafplay(dir, {"clip"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "zafplay: warning: clip: 3 bytes after the last frame are ignored\n");
}

TEST(ZafplayRun, HelpAndMistakes) {
  TempDir dir;
  for (const char* h : {"-h", "--help"}) {
    const zaftest::RunResult r = zafplay(dir, {h});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, zafplay::kHelpText);
    EXPECT_EQ(r.err, "");
  }
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{}, "zafplay: no clip named\nTry 'zafplay --help'.\n"},
      {{"--colums=3", "clip"}, "zafplay: unknown option '--colums=3'\nTry 'zafplay --help'.\n"},
      {{"clip", "--scale"}, "zafplay: option '--scale' needs a value\nTry 'zafplay --help'.\n"},
  };
  for (const Case& c : cases) {
    const zaftest::RunResult r = zafplay(dir, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
