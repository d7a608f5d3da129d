// zafplay run as a user runs it: summaries, broken clips, exports and command-line mistakes,
// captures and several clips at once with JSON summaries, pipes for "-", clips that are not
// regular files, outputs that would overwrite the clip, and --play where no display can
// show it; comparing standard output, standard error, exit status and the files written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "zafplay/tests/clips.h"
#include "zafplay/command_line.h"
#include "zafplay/tests/media.h"
#include "tests/support/child_process.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"

namespace {

using namespace zafplay_test;
using zaftest::run_program;
using zaftest::TempDir;

// Runs the program with dir as its working directory, so the tests name clips and outputs by
// relative paths and the expected messages can repeat those names exactly.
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
  // The ZAF5 figures follow from the sample: 10400 Hz over 12 samples a block is 866.67 frames a
  // second, and records of 2252, 44 and 2252 bytes average 1516.0. ZAF4 records lack the 6-byte
  // sound block, hence 2246 and 38. A header rate of 0 reads as unknown and drops the duration
  // line, while a clip of no frames with a rate still gets a duration of 0.00 s.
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
    // Each case overwrites the same file, so the name in the output never depends on the case.
    zaftest::write_file(dir.file("clip"), c.clip);
    const zaftest::RunResult r = zafplay(dir, {"clip"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

// A broken clip must give status 1, nothing on standard output and one exact message. Frames are
// numbered from 0 in the messages, so the last of three is frame 2.
TEST(ZafplayRun, BrokenClipsAreRejected) {
  const SampleClip sample = sample_zaf5();
  const Bytes frame = sample.frames[0];
  // Header, sound block, length bytes and payload of frame 0: 2271 bytes in all. Cutting 3 bytes
  // further on lands inside the 6-byte sound block of frame 1.
  const size_t first_frame_end = 19 + 6 + 2 + 2244;
  struct Case {
    const char* name;
    Bytes clip;
    std::string err;
  };
  // The cases go from the outside in: magic, header, record, sound block, then payloads that
  // disagree with the frame size. A frame is 2208 bytes, and the longest payload accepted is twice
  // that, 4416; two bytes of 0xFF make a length of 65535.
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
      // Looked for after the plain run too, where no export was asked for; the second set of
      // arguments is the one that could leave these files behind.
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
  // The header is 19 bytes, so 18 cuts its last byte and 19 leaves it whole with no record. 22
  // falls in the sound block, 25 just after it, 26 between the two length bytes and 27 before the
  // first payload byte. 2270 is one byte short of frame 0's end, 2271 ends exactly there, and 2272
  // holds one byte of frame 1.
  for (size_t n : {0, 3, 4, 5, 7, 18, 19, 22, 25, 26, 27, 1000, 2270, 2271, 2272}) {
    SCOPED_TRACE(n);
    zaftest::write_file(dir.file("clip"), Bytes(sample.bytes.begin(), sample.bytes.begin() + long(n)));
    const zaftest::RunResult r = zafplay(dir, {"clip"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Only the start of the message is compared, since the rest differs with the place of the cut.
    EXPECT_EQ(r.err.rfind("zafplay: clip: ", 0), 0u) << r.err;
  }
}

TEST(ZafplayRun, ExportsWithTheSummary) {
  const SampleClip sample = sample_zaf5();
  TempDir dir;
  zaftest::write_file(dir.file("clip.zaf"), sample.bytes);
  // Mixes the ways an option can take its value: a separate word, a short option and an equals
  // sign.
  const zaftest::RunResult r =
      zafplay(dir, {"--sheet", "sheet.png", "-w", "sound.wav", "--frames-dir=frames",
                    "--columns=2", "clip.zaf"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The summary comes first, then a line for each export in a fixed order: frames, sheet, sound.
  // That is not the order of the options, which name the sheet first and the frames last.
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
  // Three frames in two columns take two rows. Two frames of 96 pixels across and two of 92 down
  // leave 12 pixels each way for spacing: 192 + 12 = 204 and 184 + 12 = 196.
  EXPECT_EQ(sheet.width, 204);
  EXPECT_EQ(sheet.height, 196);
  EXPECT_TRUE(read_png(dir.file("frames/frame-0002.png")).ok);
  const WavSound wav = read_wav(dir.file("sound.wav"));
  ASSERT_TRUE(wav.ok);
  // Three blocks of 6 bytes hold two 4-bit samples a byte, 36 in all, each stored in the WAV as
  // one byte.
  EXPECT_EQ(wav.samples.size(), 36u);
}

TEST(ZafplayRun, RefusedExportsAndPlayback) {
  TempDir dir;
  // A rate of 0 leaves this clip without a frame rate, which the playback check below relies on;
  // the clip of no frames does have a rate.
  zaftest::write_file(dir.file("four"), make_zaf4(0, {copy_payload()}));
  zaftest::write_file(dir.file("none"), zaf_header("ZAF4", 0, 15));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // These refusals come before the summary, so standard output stays empty. The last case names a
  // folder, which gets the same message as a clip that does not exist.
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
  // The first two outputs lie in a folder that does not exist, and the missing folders are not
  // made for them. The third asks for a folder where the clip, a regular file, already stands, so
  // the system's own error is reported.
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
    // Unlike the refusals that depend on the clip's contents, a failure to create an output shows
    // only after the summary has been printed, so both streams carry text.
    EXPECT_EQ(r.out.rfind("kind: ZAF5", 0), 0u);  // the check passed and was reported
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(ZafplayRun, WarnsOfBytesAfterTheLastFrame) {
  TempDir dir;
  // The three extra bytes follow a complete last record. They bring a warning on standard error
  // but leave the status at 0, so scripts still see the clip as good.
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
    // Compared with the function the program's own sources provide, so a change of wording there
    // needs no change here.
    EXPECT_EQ(r.out, zafplay::help_text());
    EXPECT_EQ(r.err, "");
  }
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // No file called clip exists in this folder, yet the messages are about the options: the command
  // line is checked in full before a clip is opened. The misspelt option is deliberate.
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

// A capture of two frames at 10400 Hz, 650-byte blocks (8 frames a second).
Bytes small_capture() {
  // The count, the frames and the sound must agree: two frames need two blocks of 650 bytes. A
  // block holds 1300 samples of 4 bits, and 10400 / 1300 gives 8 frames a second.
  zaftest::KomCapture c;
  c.frame_count = 2;
  c.block_size = 650;
  c.rate_code = 3;
  c.frames.resize(2);
  c.sound = zaftest::varied_bytes(2 * 650);
  return zaftest::make_kom(c);
}

// What the program prints for small_capture(), shared by the tests below so that they must change
// together with it. Two frames at 8 a second last 0.25 s, and 9216 picture bytes with 650 of sound
// make 9866 a frame.
const char* const kCaptureSummary =
    "kind: KOM capture (palette frames with ADPCM sound)\n"
    "frames: 2\n"
    "frame rate: 8 per second (8.00 from the sound)\n"
    "sound: 10400 Hz, 650-byte blocks (1300 samples of 4-bit ADPCM)\n"
    "duration: 0.25 s\n"
    "bytes per frame: 9866 (9216 picture, 650 sound)\n";

// A shell command run in dir with zafplay's full path in $Z.
std::string shell(const TempDir& dir, const std::string& command, int& status) {
  // The single quotes keep spaces in the paths intact, but a path holding a single quote would
  // break the command. Z is a plain shell variable and is not exported, so commands expand it
  // themselves as "$Z", and a shell they start has to be handed the path. The status is that of
  // the last command run.
  return zaftest::shell_output("cd '" + dir.path() + "' && Z='" + zaftest::bin_dir() +
                                   "/zafplay' && " + command,
                               &status);
}

TEST(ZafplayClips, CaptureSummaryWhateverTheName) {
  TempDir dir;
  // A capture under a clip's extension: the kind is told from the contents, not from the name.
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
  // The header promises two frames and nothing follows it, so the clip breaks off in the record of
  // frame 0.
  zaftest::write_file(dir.file("bad"), zaf_header("ZAF4", 2, 15));
  const zaftest::RunResult good = zafplay(dir, {"a.kom", "b.zaf"});
  EXPECT_EQ(good.status, 0);
  // With several clips named, a "clip:" line goes before each summary; a run with one clip has
  // none.
  EXPECT_EQ(good.out, std::string("clip: a.kom\n") + kCaptureSummary +
                          "clip: b.zaf\n"
                          "kind: ZAF4 (run-coded frames)\n"
                          "frames: 1\n"
                          "frame rate: 15 per second\n"
                          "sound: none\n"
                          "duration: 0.07 s\n"
                          "bytes per frame: 38\n");
  const zaftest::RunResult mixed = zafplay(dir, {"bad", "missing", "a.kom"});
  EXPECT_EQ(mixed.status, 1);
  // The broken and the missing clip come first, which shows that the run carries on past them. The
  // "clip:" line stays although only one summary is printed, since it depends on how many clips
  // were named.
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
  // One broken clip is enough for status 1, but with --json its problem is told inside its own
  // object and standard error stays empty.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  // One line a clip, in the order named. A field is null when the clip could not supply it: "bad"
  // still has what its header says, with a duration of 2 / 15 = 0.133333, while "text" has nothing
  // but its problem. The sizes add up as 2 x 9866 = 19732 and 2252 + 44 + 2252 = 4548. Only the
  // capture has the kom2zaf_frame_rate field.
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

// Names are bytes: one that is not UTF-8 still makes a valid JSON document.
TEST(ZafplayClips, JsonOfANameThatIsNotUtf8) {
  TempDir dir;
  // Holds a byte that can never occur in UTF-8 and two double quotes, which JSON has to escape.
  const std::string name = "clip\xff\"q\".zaf";
  zaftest::write_file(dir.file(name), sample_zaf5().bytes);
  const zaftest::RunResult r = zafplay(dir, {"--json", name});
  EXPECT_EQ(r.status, 0) << r.err;
  // The stray byte becomes the three bytes of U+FFFD, the replacement character, and each quote
  // gets a backslash. Only the printed name changes: status 0 shows that the file was still opened
  // by its real name.
  EXPECT_EQ(r.out.rfind("{\"clip\": \"clip\xef\xbf\xbd\\\"q\\\".zaf\", ", 0), 0u) << r.out;
}

// "-" reads the clip from standard input and writes an export to standard output, which
// then holds the export alone: the summary goes to standard error.
TEST(ZafplayClips, DashIsStandardInputAndStandardOutput) {
  TempDir dir;
  zaftest::write_file(dir.file("a.kom"), small_capture());
  zaftest::write_file(dir.file("five"), sample_zaf5().bytes);
  // Exports to named files first, as the reference the piped ones must match byte for byte.
  ASSERT_EQ(zafplay(dir, {"--wav=file.wav", "--sheet=file.png", "a.kom"}).status, 0);
  int status = -1;
  // The order of the redirections matters: 2>&1 first sends standard error into the pipe, then
  // >piped.wav moves standard output to the file. The other way round, the summary would land in
  // the WAV. The status is that of the second run alone, since a pipeline reports its last
  // command, here cat.
  const std::string err = shell(
      dir, "cat a.kom | \"$Z\" --wav=- - 2>&1 >piped.wav | cat; \"$Z\" --sheet=- a.kom >piped.png 2>/dev/null",
      status);
  EXPECT_EQ(status, 0);
  // Two blocks of 1300 samples make 2600. An exact match also shows that the summary went to
  // standard error and not into the export.
  EXPECT_EQ(err, std::string(kCaptureSummary) + "wrote sound: - (2600 samples at 10400 Hz)\n");
  EXPECT_EQ(zaftest::read_file(dir.file("piped.wav")), zaftest::read_file(dir.file("file.wav")));
  EXPECT_EQ(zaftest::read_file(dir.file("piped.png")), zaftest::read_file(dir.file("file.png")));
  EXPECT_TRUE(read_wav(dir.file("piped.wav")).ok);
  // A dash must not be taken as the name of a file to create.
  EXPECT_FALSE(zaftest::file_exists(dir.file("-")));

  // The WAV through a pipe: made in memory, since a pipe cannot seek back to its header.
  const std::string through = shell(dir, "\"$Z\" --wav=- five 2>/dev/null | cat | wc -c", status);
  // A 44-byte header and the sample's 36 one-byte samples. stoi skips any blanks that wc puts
  // before the number.
  EXPECT_EQ(std::stoi(through), 44 + 36);
}

// A FIFO or a pipe from the shell can be read once only: it is read into memory, so an
// export from one neither hangs nor fails.
TEST(ZafplayClips, ClipsThatAreNotRegularFilesAreReadOnce) {
  TempDir dir;
  zaftest::write_file(dir.file("five"), sample_zaf5().bytes);
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  int status = -1;
  // Opening a FIFO for writing waits for a reader, so cat runs in the background. timeout turns a
  // hang into a failing status, and && lets "done" appear only if both runs succeed. The <( ) form
  // belongs to bash, so bash is started by name and gets the program's path as its $0.
  const std::string out = shell(
      dir, "(cat five > fifo &) ; timeout 20 \"$Z\" --sheet=s1.png fifo >/dev/null && "
           "timeout 20 bash -c '\"$0\" --wav=s2.wav <(cat five)' \"$Z\" && echo done",
      status);
  EXPECT_EQ(status, 0);
  // The second run's summary comes before "done", so only the last five characters are compared;
  // the size test keeps substr in range when the output is shorter.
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
  // The same clip under other names: a symbolic link, a hard link, and a hard link placed where
  // the frame export would write its third PNG. Comparing names alone would miss these.
  ASSERT_EQ(symlink("c.zaf", dir.file("link.wav").c_str()), 0);
  ASSERT_EQ(link(dir.file("c.zaf").c_str(), dir.file("hard.png").c_str()), 0);
  ASSERT_EQ(mkdir(dir.file("frames").c_str(), 0755), 0);
  ASSERT_EQ(link(dir.file("c.zaf").c_str(), dir.file("frames/frame-0002.png").c_str()), 0);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // In the last case the clip is itself one of the frame PNGs to be written, and the last of the
  // three. Every output name therefore has to be checked before the first is written, or s.png and
  // frame-0000.png would already exist.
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
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  int status = -1;
  // Read from standard input the clip has no name to compare, so it must be recognised by the open
  // file itself.
  const std::string err = shell(dir, "\"$Z\" --wav=c.zaf - < c.zaf 2>&1", status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "zafplay: c.zaf: this output is the clip itself; nothing written\n");
  // The clip must come through all the refused runs unchanged, and the sheet and first frame of
  // the last case must not have been made.
  EXPECT_EQ(zaftest::read_file(dir.file("c.zaf")), clip);
  EXPECT_FALSE(zaftest::file_exists(dir.file("s.png")));
  EXPECT_FALSE(zaftest::file_exists(dir.file("frames/frame-0000.png")));
}

// Two outputs of one run that are one file, by name, by a link to their folder or to the
// file, or as one of the frame PNGs: refused before anything is written.
TEST(ZafplayClips, OneFileNamedByTwoOutputsIsRefused) {
  TempDir dir;
  zaftest::write_file(dir.file("c.zaf"), sample_zaf5().bytes);
  ASSERT_EQ(mkdir(dir.file("real").c_str(), 0755), 0);
  // Gives one folder two names, while the hard link below gives one existing file two names.
  ASSERT_EQ(symlink("real", dir.file("alias").c_str()), 0);
  zaftest::write_file(dir.file("real/a.png"), {1, 2, 3});
  ASSERT_EQ(link(dir.file("real/a.png").c_str(), dir.file("real/b.wav").c_str()), 0);
  struct Case {
    std::vector<std::string> args;
    std::string named;  // the output refused
  };
  // Most of these outputs do not exist yet, so they cannot be matched as files on disk: fd/../fd
  // has to be worked out from the path, and alias/s.png by following its folder. The sample has
  // three frames, so frame-0000 and frame-0002 are the first and last names that --frames-dir
  // claims.
  const Case cases[] = {
      {{"--sheet=out", "--wav=out"}, "out"},
      {{"--frames-dir=fd", "--sheet=fd/frame-0000.png"}, "fd/frame-0000.png"},
      {{"--frames-dir=fd/", "--wav=./fd/../fd/frame-0002.png"}, "fd/frame-0002.png"},
      {{"--video=v.mp4", "--sheet=v.mp4"}, "v.mp4"},
      {{"--sheet=real/s.png", "--wav=alias/s.png"}, "alias/s.png"},
      {{"--sheet=real/a.png", "--wav=real/b.wav"}, "real/b.wav"},  // one file, two names
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("c.zaf");
    const zaftest::RunResult r = zafplay(dir, args);
    EXPECT_EQ(r.status, 1) << c.named;
    EXPECT_EQ(r.out, "") << c.named;
    EXPECT_EQ(r.err, "zafplay: " + c.named + ": named twice as an output of the run; nothing written\n");
  }
  for (const char* made : {"out", "fd", "v.mp4", "real/s.png"})
    EXPECT_FALSE(zaftest::file_exists(dir.file(made))) << made;
  // This file stood there before the runs, so its three bytes show that it was not overwritten.
  EXPECT_EQ(zaftest::read_file(dir.file("real/a.png")), (Bytes{1, 2, 3}));
  // Distinct names still export together.
  const zaftest::RunResult r = zafplay(dir, {"--sheet=real/s.png", "--wav=alias/s.wav", "c.zaf"});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(ZafplayClips, VersionAndPlayWithoutADisplay) {
  TempDir dir, scratch;
  const zaftest::RunResult v = zafplay(dir, {"--version"});
  EXPECT_EQ(v.status, 0);
  // Only the fixed start is compared, so that a new version number does not break the test.
  EXPECT_EQ(v.out.rfind("zafplay (zaftools) ", 0), 0u) << v.out;

  zaftest::write_file(dir.file("five"), sample_zaf5().bytes);
  struct Case {
    std::vector<std::string> env;
    std::string err;
  };
  // The last two cases set a driver that SDL offers but that shows nothing on a screen; the
  // message then names the driver instead of the missing variables.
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
    // Cleared so that the result does not depend on the desktop the tests run from.
    // SDL_VIDEODRIVER may be set again by the case, so the setting has to win over the removal.
    setup.env_unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    setup.env_set = c.env;
    const zaftest::ChildResult r = zaftest::run_child(setup, scratch.path(), 20000);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // A build without SDL2 refuses with a message of its own; the status and the empty standard
    // output are required of both builds.
    if (r.err.find("built without SDL2") == std::string::npos) {
      EXPECT_EQ(r.err, c.err);
    }
  }
}

}  // namespace
