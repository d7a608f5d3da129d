// zafplay on captures and on several clips at once, with JSON summaries, pipes for "-",
// clips that are not regular files, outputs that would overwrite the clip, and --play
// where no display can show it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "clips.h"
#include "media.h"
#include "tests/support/child_process.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"

namespace {

using namespace zafplay_test;
using zaftest::run_program;
using zaftest::TempDir;

// Runs in dir, so clips and outputs are given by bare names and messages can be compared without
// the temporary path.
zaftest::RunResult zafplay(const TempDir& dir, const std::vector<std::string>& args) {
  return run_program("zafplay", args, dir.path());
}

// A capture of two frames at 10400 Hz, 650-byte blocks (8 frames a second).
Bytes small_capture() {
  zaftest::KomCapture c;
  c.frame_count = 2;
  c.block_size = 650;
  c.rate_code = 3;
  c.frames.resize(2);
  // One 650-byte block for each of the two frames; the sound has to grow with frame_count.
  c.sound = zaftest::varied_bytes(2 * 650);
  return zaftest::make_kom(c);
}

// The figures follow from small_capture: 650 bytes hold 1300 four-bit samples, 10400 / 1300 gives
// 8 frames a second, and 2 frames last 0.25 s. Each frame takes 9216 + 650 = 9866 bytes.
const char* const kCaptureSummary =
    "kind: KOM capture (palette frames with ADPCM sound)\n"
    "frames: 2\n"
    "frame rate: 8 per second (8.00 from the sound)\n"
    "sound: 10400 Hz, 650-byte blocks (1300 samples of 4-bit ADPCM)\n"
    "duration: 0.25 s\n"
    "bytes per frame: 9866 (9216 picture, 650 sound)\n";

// A shell command run in dir with zafplay's full path in $Z.
std::string shell(const TempDir& dir, const std::string& command, int& status) {
  // The cd comes first so that command can use bare file names. status receives the shell's exit
  // status, which for a pipeline or a list is that of its last command.
  return zaftest::shell_output("cd '" + dir.path() + "' && Z='" + zaftest::bin_dir() +
                                   "/zafplay' && " + command,
                               &status);
}

TEST(ZafplayClips, CaptureSummaryWhateverTheName) {
  TempDir dir;
  // A capture under a .zaf name: the kind has to come from the bytes, not from the extension.
  zaftest::write_file(dir.file("take1.zaf"), small_capture());
  const zaftest::RunResult r = zafplay(dir, {"take1.zaf"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kCaptureSummary);
}

TEST(ZafplayClips, SeveralClipsASummaryEachAndStatusOneIfAnyIsBroken) {
  TempDir dir;
  zaftest::write_file(dir.file("a.kom"), small_capture());
  zaftest::write_file(dir.file("b.zaf"), make_zaf4(15, {copy_payload()}));
  // A header that promises two frames with no record after it, so reading fails at frame 0.
  zaftest::write_file(dir.file("bad"), zaf_header("ZAF4", 2, 15));
  const zaftest::RunResult good = zafplay(dir, {"a.kom", "b.zaf"});
  EXPECT_EQ(good.status, 0);
  // With more than one clip a "clip:" line precedes each summary. One frame at 15 a second lasts
  // 0.0667 s, printed as 0.07.
  EXPECT_EQ(good.out, std::string("clip: a.kom\n") + kCaptureSummary +
                          "clip: b.zaf\n"
                          "kind: ZAF4 (run-coded frames)\n"
                          "frames: 1\n"
                          "frame rate: 15 per second\n"
                          "sound: none\n"
                          "duration: 0.07 s\n"
                          "bytes per frame: 38\n");
  // The broken clips come first, so the summary of a.kom shows that a failure does not end the
  // run. They leave nothing on standard output, not even their "clip:" line.
  const zaftest::RunResult mixed = zafplay(dir, {"bad", "missing", "a.kom"});
  EXPECT_EQ(mixed.status, 1);
  EXPECT_EQ(mixed.out, std::string("clip: a.kom\n") + kCaptureSummary);
  EXPECT_EQ(mixed.err,
            "zafplay: bad: the clip ends inside the record of frame 0; the header says 2 "
            "frames\n"
            "zafplay: missing: cannot open the clip\n");
}

TEST(ZafplayClips, JsonObjectPerClip) {
  TempDir dir;
  zaftest::write_file(dir.file("a.kom"), small_capture());
  zaftest::write_file(dir.file("five"), sample_zaf5().bytes);
  zaftest::write_file(dir.file("bad"), zaf_header("ZAF4", 2, 15));
  zaftest::write_file(dir.file("text"), zaftest::bytes_of("hello"));
  const zaftest::RunResult r = zafplay(dir, {"--json", "a.kom", "five", "bad", "text"});
  EXPECT_EQ(r.status, 1);
  // With --json a clip's problem goes into its own object and standard error stays empty; the exit
  // status is still 1.
  EXPECT_EQ(r.err, "");
  // For "five", 12 samples a block give 10400 / 12 = 866.667 frames a second, and 3 frames last
  // 0.00346154 s. "bad" still reports the header's count and rate, hence 2 / 15 = 0.133333 s,
  // while what needs the records is null. "text" has no kind, so all but its name and problem are
  // null.
  EXPECT_EQ(r.out,
            "{\"clip\": \"a.kom\", \"kind\": \"KOM\", \"frames\": 2, \"frame_rate\": 8, "
            "\"kom2zaf_frame_rate\": 8, \"sample_rate\": 10400, \"block_length\": 650, "
            "\"duration\": 0.25, \"frame_bytes\": {\"total\": 19732, \"min\": 9866, \"max\": "
            "9866}, \"trailing_bytes\": 0, \"problem\": null}\n"
            "{\"clip\": \"five\", \"kind\": \"ZAF5\", \"frames\": 3, \"frame_rate\": 866.667, "
            "\"sample_rate\": 10400, \"block_length\": 6, \"duration\": 0.00346154, "
            "\"frame_bytes\": {\"total\": 4548, \"min\": 44, \"max\": 2252}, "
            "\"trailing_bytes\": 0, \"problem\": null}\n"
            "{\"clip\": \"bad\", \"kind\": \"ZAF4\", \"frames\": 2, \"frame_rate\": 15, "
            "\"sample_rate\": null, \"block_length\": null, \"duration\": 0.133333, "
            "\"frame_bytes\": null, \"trailing_bytes\": null, \"problem\": \"the clip ends "
            "inside the record of frame 0; the header says 2 frames\"}\n"
            "{\"clip\": \"text\", \"kind\": null, \"frames\": null, \"frame_rate\": null, "
            "\"sample_rate\": null, \"block_length\": null, \"duration\": null, "
            "\"frame_bytes\": null, \"trailing_bytes\": null, \"problem\": \"not a KOM capture "
            "or a ZAF3, ZAF4 or ZAF5 clip\"}\n");
}

// "-" reads the clip from standard input and writes an export to standard output, which
// then holds the export alone: the summary goes to standard error.
TEST(ZafplayClips, DashIsStandardInputAndStandardOutput) {
  TempDir dir;
  zaftest::write_file(dir.file("a.kom"), small_capture());
  zaftest::write_file(dir.file("five"), sample_zaf5().bytes);
  // Exports to named files give the bytes that the piped ones are compared with.
  ASSERT_EQ(zafplay(dir, {"--wav=file.wav", "--sheet=file.png", "a.kom"}).status, 0);
  int status = -1;
  // The order of the redirections matters: 2>&1 first sends standard error into the pipe, then
  // >piped.wav moves standard output alone to the file. The other way round both would land in the
  // WAV. The sheet run discards its messages, so err holds those of the first run only.
  const std::string err = shell(
      dir, "cat a.kom | \"$Z\" --wav=- - 2>&1 >piped.wav | cat; \"$Z\" --sheet=- a.kom >piped.png 2>/dev/null",
      status);
  // This is the status of the sheet run, the last command; the WAV run is checked by its output.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(err, std::string(kCaptureSummary) + "wrote sound: - (2600 samples at 10400 Hz)\n");
  EXPECT_EQ(zaftest::read_file(dir.file("piped.wav")), zaftest::read_file(dir.file("file.wav")));
  EXPECT_EQ(zaftest::read_file(dir.file("piped.png")), zaftest::read_file(dir.file("file.png")));
  // Equal bytes could still be two equally broken files, so the WAV is also decoded.
  EXPECT_TRUE(read_wav(dir.file("piped.wav")).ok);
  // A "-" taken as an ordinary name would have left a file called that in dir.
  EXPECT_FALSE(zaftest::file_exists(dir.file("-")));

  // The WAV through a pipe: made in memory, since a pipe cannot seek back to its header.
  const std::string through = shell(dir, "\"$Z\" --wav=- five 2>/dev/null | cat | wc -c", status);
  // A 44-byte header, then three blocks of 12 samples at one byte each: 36 bytes.
  EXPECT_EQ(std::stoi(through), 44 + 36);
}

// A FIFO or a pipe from the shell can be read once only: it is read into memory, so an
// export from one neither hangs nor fails.
TEST(ZafplayClips, ClipsThatAreNotRegularFilesAreReadOnce) {
  TempDir dir;
  zaftest::write_file(dir.file("five"), sample_zaf5().bytes);
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  int status = -1;
  // The writer runs in the background because opening a FIFO blocks until the other end is open
  // too. A second open by zafplay would wait for a writer that has gone; timeout turns that into a
  // failure, and the && chain then never prints "done". bash is called by name for its <( )
  // syntax, with zafplay's path passed as $0.
  const std::string out = shell(
      dir, "(cat five > fifo &) ; timeout 20 \"$Z\" --sheet=s1.png fifo >/dev/null && "
           "timeout 20 bash -c '\"$0\" --wav=s2.wav <(cat five)' \"$Z\" && echo done",
      status);
  EXPECT_EQ(status, 0);
  // The second run's summary comes before "done", so only the last five characters are compared.
  // The size test keeps the unsigned subtraction from wrapping when out is shorter.
  EXPECT_EQ(out.substr(out.size() >= 5 ? out.size() - 5 : 0), "done\n") << out;
  EXPECT_TRUE(read_png(dir.file("s1.png")).ok);
  EXPECT_TRUE(read_wav(dir.file("s2.wav")).ok);
  // Endless bytes that are not a clip are refused from their first ones.
  const zaftest::RunResult zero = zafplay(dir, {"/dev/zero"});
  EXPECT_EQ(zero.status, 1);
  EXPECT_EQ(zero.err, "zafplay: /dev/zero: not a KOM capture or a ZAF3, ZAF4 or ZAF5 clip\n");
}

// No output may be the clip itself, by any name: each is refused before anything is made.
TEST(ZafplayClips, OutputsThatAreTheClipAreRefused) {
  TempDir dir;
  const Bytes clip = sample_zaf5().bytes;
  zaftest::write_file(dir.file("c.zaf"), clip);
  ASSERT_EQ(symlink("c.zaf", dir.file("link.wav").c_str()), 0);
  // A hard link has a path of its own and no target to resolve, so comparing names cannot reveal
  // that it is the clip.
  ASSERT_EQ(link(dir.file("c.zaf").c_str(), dir.file("hard.png").c_str()), 0);
  ASSERT_EQ(mkdir(dir.file("frames").c_str(), 0755), 0);
  // The sample has three frames, numbered from 0000, so 0002 is the last picture that --frames-dir
  // would write.
  ASSERT_EQ(link(dir.file("c.zaf").c_str(), dir.file("frames/frame-0002.png").c_str()), 0);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--sheet=c.zaf", "c.zaf"}, "zafplay: c.zaf: this output is the clip itself; nothing written\n"},
      {{"--wav=./c.zaf", "c.zaf"}, "zafplay: ./c.zaf: this output is the clip itself; nothing written\n"},
      {{"--wav=link.wav", "c.zaf"}, "zafplay: link.wav: this output is the clip itself; nothing written\n"},
      {{"--sheet=hard.png", "c.zaf"}, "zafplay: hard.png: this output is the clip itself; nothing written\n"},
      {{"--sheet=s.png", "--frames-dir=frames", "frames/frame-0002.png"},
       "zafplay: frames/frame-0002.png: this output is the clip itself; nothing written\n"},
  };
  for (const Case& c : cases) {
    const zaftest::RunResult r = zafplay(dir, c.args);
    EXPECT_EQ(r.status, 1);
    // Not even the summary is printed before the refusal.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(zaftest::read_file(dir.file("c.zaf")), clip);
  // In the last case the sheet and the first frames do not clash with the clip; their absence
  // shows that all the outputs are checked before one is written.
  EXPECT_FALSE(zaftest::file_exists(dir.file("s.png")));
  EXPECT_FALSE(zaftest::file_exists(dir.file("frames/frame-0000.png")));
}

TEST(ZafplayClips, VersionAndPlayWithoutADisplay) {
  TempDir dir, scratch;
  const zaftest::RunResult v = zafplay(dir, {"--version"});
  EXPECT_EQ(v.status, 0);
  // rfind with position 0 matches at the start only, which leaves the version after the prefix
  // free to change.
  EXPECT_EQ(v.out.rfind("zafplay (zaftools) ", 0), 0u) << v.out;

  zaftest::write_file(dir.file("five"), sample_zaf5().bytes);
  struct Case {
    std::vector<std::string> env;
    std::string err;
  };
  // The dummy and offscreen drivers would let SDL start with nothing to see, so they count as no
  // display and the message names them.
  const Case cases[] = {
      {{}, "zafplay: no display to play on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n"},
      {{"SDL_VIDEODRIVER=dummy"}, "zafplay: no display to play on (SDL_VIDEODRIVER is 'dummy')\n"},
      {{"SDL_VIDEODRIVER=offscreen"},
       "zafplay: no display to play on (SDL_VIDEODRIVER is 'offscreen')\n"},
  };
  for (const Case& c : cases) {
    zaftest::ChildSetup setup;
    setup.path = zaftest::bin_dir() + "/zafplay";
    setup.args = {"--play", "five"};
    setup.cwd = dir.path();
    // Removes what the test run itself inherited, or a developer's desktop would supply a display.
    // SDL_VIDEODRIVER can be in both lists, and the case's value has to be the one that reaches
    // zafplay.
    setup.env_unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    setup.env_set = c.env;
    const zaftest::ChildResult r = zaftest::run_child(setup, scratch.path(), 20000);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // A build without SDL2 fails with a message of its own, so the text is compared only when SDL2
    // is in; the status and the empty output hold for both.
    if (r.err.find("built without SDL2") == std::string::npos) EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
