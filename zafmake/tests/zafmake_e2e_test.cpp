// zafmake run as a user runs it, against the chain run by hand on the same captures: the
// same bytes for every sound route, filter and option; trimmed clips of exactly the chosen
// frames; refusals and failures that name the input and the program; batches whose good
// inputs finish; parallel runs, GNU parallel and JSON.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "capture/exact_timing.h"
#include "cli/json_text.h"
#include "formats/kom.h"
#include "formats/zaf.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using zaftest::Bytes;
using zaftest::read_file;
using zaftest::RunResult;
using zaftest::run_program;
using zaftest::TempDir;

constexpr int kFrames = 24;

void run_ok(const std::string& program, const std::vector<std::string>& args,
            const std::string& cwd) {
  const RunResult r = run_program(program, args, cwd);
  ASSERT_EQ(r.status, 0) << program << ": " << r.out << r.err;
}

// komgen's capture in dir/name.
void make_capture(const std::string& dir, const std::string& name, int frames, int rate_code,
                  int block_size) {
  run_ok("komgen", {"-n", std::to_string(frames), "-r", std::to_string(rate_code), "-b",
                    std::to_string(block_size), "-o", name},
         dir);
}

struct HandChain {
  std::vector<std::string> kom2zaf, zafcv;
  std::string decoder;
  std::vector<std::string> decoder_options;
  std::string muxer;
};

// The chain typed by hand in a folder of its own, on a copy of the capture: the ZAF5 bytes.
Bytes run_by_hand(const std::string& capture, const HandChain& c) {
  TempDir dir;
  fs::copy_file(capture, dir.file("take.kom"));
  std::vector<std::string> args = c.kom2zaf;
  args.push_back("take.kom");
  run_ok("kom2zaf", args, dir.path());
  args = c.zafcv;
  args.insert(args.end(), {"take", "clip4"});
  run_ok("zafcv", args, dir.path());
  run_ok("pcmlift", {"take.kom"}, dir.path());
  args = c.decoder_options;
  args.insert(args.end(), {"take.PCM", "take.raw"});
  run_ok(c.decoder, args, dir.path());
  run_ok(c.muxer, {"clip4.ZAF", "take.raw", "final"}, dir.path());
  return read_file(dir.file("final.ZAF"));
}

unsigned le16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }

struct Route {
  const char* name;
  int rate_code, block_size;
  std::vector<std::string> options;
  HandChain hand;
  unsigned clip_rate;
};

class ZafmakeRoute : public testing::TestWithParam<Route> {};

// 15 frames a second at each rate: 260 bytes at 7800 Hz, 347 at 10400, 520 at 15600.
INSTANTIATE_TEST_SUITE_P(
    Routes, ZafmakeRoute,
    testing::Values(
        Route{"r7800_to_10400", 2, 260, {}, {{}, {}, "adpdec", {"-I7.8", "-F10.4"}, "zafpls"}, 10400},
        Route{"r7800_to_15600_flicker", 2, 260, {"--rate", "15600", "--filter", "flicker"},
              {{}, {"-M1"}, "adpdec", {"-I7.8", "-F15.6"}, "zafpls-15600"}, 15600},
        Route{"r10400_kept_average", 3, 347, {"--filter=average"},
              {{}, {"-M2"}, "adpdec", {}, "zafpls"}, 10400},
        Route{"r10400_to_15600", 3, 347, {"--rate=15600"},
              {{}, {}, "adpdec", {"-I10.4", "-F15.6"}, "zafpls-15600"}, 15600},
        Route{"r15600_to_10400_flicker", 4, 520, {"--filter=flicker"},
              {{}, {"-M1"}, "adpdec", {"-I15.6", "-F10.4"}, "zafpls"}, 10400},
        Route{"r15600_thinned_average", 4, 520, {"--thin", "--filter=average"},
              {{}, {"-M2"}, "adpthin", {}, "zafpls"}, 10400},
        Route{"r15600_kept", 4, 520, {"--rate=15600", "--filter=none"},
              {{}, {}, "adpdec", {}, "zafpls-15600"}, 15600},
        // 540-byte blocks: 14.4 frames a second, taken as 14; every setting passed on.
        Route{"r15600_every_option", 4, 540,
              {"--weights=8,16,4", "--black=3", "--white=5", "--filter=flicker", "--level=2",
               "--volume=1.5", "--no-drift"},
              {{"-g8", "-r16", "-b4", "-k3", "-w5"}, {"-M1", "-L2"}, "adpdec",
               {"-I15.6", "-F10.4", "-V1.5", "-C"}, "zafpls"}, 10400}),
    [](const testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

TEST_P(ZafmakeRoute, SameBytesAsTheChainByHand) {
  const Route& route = GetParam();
  TempDir dir;
  make_capture(dir.path(), "take.kom", kFrames, route.rate_code, route.block_size);
  std::vector<std::string> args = route.options;
  args.insert(args.end(), {"-q", "take.kom"});
  const RunResult r = run_program("zafmake", args, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  const Bytes made = read_file(dir.file("take.zaf"));
  ASSERT_GE(made.size(), 19u);
  EXPECT_EQ(made, run_by_hand(dir.file("take.kom"), route.hand));
  // The clip carries the rate its sound was made for: no mismatch can slip through.
  const unsigned fps = (route.block_size + zaf::kom_sample_rate(int16_t(route.rate_code))) / (2 * route.block_size);
  EXPECT_EQ(le16(made, 14), route.clip_rate);
  EXPECT_EQ(le16(made, 16), route.clip_rate / fps / 2);
}

// The capture of frames first..last of a komgen capture, laid out by hand: a header with the
// kept count, those frames, their sound blocks.
Bytes trimmed_by_hand(const Bytes& kom, int first, int last) {
  size_t e = 4;
  while (kom[e] != 0x1A) ++e;
  ++e;  // count(2) block(2) rate(1) reserved(1), then the frames
  const int count = (kom[e] << 8) | kom[e + 1], block = (kom[e + 2] << 8) | kom[e + 3];
  const int kept = last - first + 1;
  Bytes cut = {'K', 'O', 'M', '3', 0x1A, uint8_t(kept >> 8), uint8_t(kept), kom[e + 2], kom[e + 3],
               kom[e + 4], 0x00};
  const size_t frames_at = e + 6, sound_at = frames_at + size_t(count) * 9216;
  cut.insert(cut.end(), kom.begin() + long(frames_at + size_t(first) * 9216),
             kom.begin() + long(frames_at + size_t(last + 1) * 9216));
  cut.insert(cut.end(), kom.begin() + long(sound_at + size_t(first) * block),
             kom.begin() + long(sound_at + size_t(last + 1) * block));
  return cut;
}

TEST(ZafmakeTrim, ClipOfExactlyTheChosenFramesAndTheirSound) {
  TempDir dir;
  make_capture(dir.path(), "take.kom", 40, 4, 520);
  const RunResult r =
      run_program("zafmake", {"--start", "5", "--end", "14", "-o", "cut.zaf", "take.kom"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const Bytes cut = read_file(dir.file("cut.zaf"));
  zaftest::write_file(dir.file("hand.kom"), trimmed_by_hand(read_file(dir.file("take.kom")), 5, 14));
  EXPECT_EQ(cut, run_by_hand(dir.file("hand.kom"), {{}, {}, "adpdec", {"-I15.6", "-F10.4"}, "zafpls"}));
  EXPECT_EQ(le16(cut, 5), 10u);

  const RunResult play = run_program("zafplay", {"cut.zaf"}, dir.path());
  EXPECT_EQ(play.status, 0) << play.err;
  EXPECT_NE(play.out.find("frames: 10\n"), std::string::npos) << play.out;

  // Times pick the same frames as their numbers: one second from 1s at 15 frames a second.
  ASSERT_EQ(run_program("zafmake", {"--start=1s", "--end=2s", "-o", "t.zaf", "take.kom"}, dir.path()).status, 0);
  ASSERT_EQ(run_program("zafmake", {"--start=15", "--end=29", "-o", "n.zaf", "take.kom"}, dir.path()).status, 0);
  EXPECT_EQ(read_file(dir.file("t.zaf")), read_file(dir.file("n.zaf")));
  EXPECT_EQ(le16(read_file(dir.file("t.zaf")), 5), 15u);
  // An end at a time keeps the frames that start before it: from 0.5s to 0.5s, the frame
  // shown at 0.5 s (it starts at 0.467 s); from 1s to 1s, none.
  ASSERT_EQ(run_program("zafmake", {"--start=0.5s", "--end=0.5s", "-o", "one.zaf", "take.kom"}, dir.path()).status, 0);
  EXPECT_EQ(le16(read_file(dir.file("one.zaf")), 5), 1u);
  const RunResult empty = run_program("zafmake", {"--start=1s", "--end=1s", "-o", "none.zaf", "take.kom"}, dir.path());
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("take.kom: the piece from 1.00 s to 1.00 s holds no frame\n"), std::string::npos)
      << empty.err;
  EXPECT_FALSE(fs::exists(dir.file("none.zaf")));

  // --end names the last frame kept: from 5 to 5 is the one frame 5, with its sound.
  const RunResult one =
      run_program("zafmake", {"--start", "5", "--end", "5", "-o", "five.zaf", "take.kom"}, dir.path());
  ASSERT_EQ(one.status, 0) << one.err;
  zaftest::write_file(dir.file("one.kom"), trimmed_by_hand(read_file(dir.file("take.kom")), 5, 5));
  EXPECT_EQ(read_file(dir.file("five.zaf")),
            run_by_hand(dir.file("one.kom"), {{}, {}, "adpdec", {"-I15.6", "-F10.4"}, "zafpls"}));
  EXPECT_EQ(le16(read_file(dir.file("five.zaf")), 5), 1u);

  // --stage kom writes the trimmed capture itself; --keep leaves every step's file.
  ASSERT_EQ(run_program("zafmake", {"--start=5", "--end=14", "--stage=kom", "-o", "cut.kom", "take.kom"}, dir.path()).status, 0);
  EXPECT_EQ(read_file(dir.file("cut.kom")), trimmed_by_hand(read_file(dir.file("take.kom")), 5, 14));
  ASSERT_EQ(run_program("zafmake", {"--start=5", "--end=14", "--keep", "-o", "k/kept.zaf", "take.kom"}, dir.path()).status, 1);
  fs::create_directory(dir.file("k"));
  const RunResult kept = run_program("zafmake", {"--start=5", "--end=14", "--keep", "--json", "-o", "k/kept.zaf", "take.kom"}, dir.path());
  ASSERT_EQ(kept.status, 0) << kept.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.file("k"))) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"kept.adpcm", "kept.kom", "kept.pcm", "kept.zaf",
                                             "kept.zaf3", "kept.zaf4"}));
  EXPECT_EQ(read_file(dir.file("k/kept.zaf")), cut);
}

// One way to write a time, and --duration for the end: on a capture at 15 frames a second,
// every form of one second from 1 s picks frames 15 to 29.
TEST(ZafmakeTrim, ClockTimesAndADuration) {
  TempDir dir;
  make_capture(dir.path(), "take.kom", 40, 4, 520);
  ASSERT_EQ(run_program("zafmake", {"-q", "--start=15", "--end=29", "-o", "n.zaf", "take.kom"}, dir.path()).status, 0);
  const std::vector<std::string> forms[] = {
      {"--start=0:01", "--end=0:02"},     {"--start=0:01", "--duration=1s"},
      {"--start=15", "--duration=15"},    {"--start=1s", "--duration=00:00:01"},
      {"--start=0:00:01.0", "--duration=15"},
  };
  for (const std::vector<std::string>& form : forms) {
    SCOPED_TRACE(form[0] + " " + form[1]);
    const RunResult r = run_program("zafmake", {"-q", "-y", form[0], form[1], "-o", "t.zaf", "take.kom"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("t.zaf")), read_file(dir.file("n.zaf")));
  }
  // A duration alone starts at the first frame; one past the end stops at the last.
  ASSERT_EQ(run_program("zafmake", {"-q", "--duration=5", "--stage=kom", "-o", "five.kom", "take.kom"}, dir.path()).status, 0);
  EXPECT_EQ(read_file(dir.file("five.kom")), trimmed_by_hand(read_file(dir.file("take.kom")), 0, 4));
  ASSERT_EQ(run_program("zafmake", {"-q", "--start=30", "--duration=1:00", "--stage=kom", "-o", "rest.kom", "take.kom"},
                        dir.path()).status,
            0);
  EXPECT_EQ(read_file(dir.file("rest.kom")), trimmed_by_hand(read_file(dir.file("take.kom")), 30, 39));
}

// A capture laid out in code, with a header that the chain cannot make a clip of.
Bytes header_capture(uint16_t block, uint8_t rate_code) {
  zaftest::KomCapture c;
  c.frame_count = 2;
  c.block_size = block;
  c.rate_code = rate_code;
  c.frames.resize(2);
  c.sound.resize(size_t(2) * block);
  return zaftest::make_kom(c);
}

TEST(ZafmakeBatch, FailedInputsLeaveNothingAndTheOthersFinish) {
  TempDir dir;
  make_capture(dir.path(), "a.kom", 20, 4, 520);
  make_capture(dir.path(), "z.kom", 20, 3, 347);
  Bytes cut = read_file(dir.file("a.kom"));
  cut.resize(cut.size() / 2);  // ends inside the frames
  zaftest::write_file(dir.file("cut.kom"), cut);
  zaftest::write_file(dir.file("code0.kom"), header_capture(520, 0));
  zaftest::write_file(dir.file("code1.kom"), header_capture(520, 1));
  zaftest::write_file(dir.file("code5.kom"), header_capture(520, 5));
  zaftest::write_file(dir.file("rate0.kom"), header_capture(0, 4));
  zaftest::write_file(dir.file("old.zaf"), zaftest::bytes_of("keep me"));
  zaftest::write_file(dir.file("clip.zaf"), zaftest::bytes_of("ZAF5\x1a"));
  fs::copy_file(dir.file("z.kom"), dir.file("old.kom"));

  const RunResult r = run_program(
      "zafmake", {"-j", "2", "a.kom", "cut.kom", "code0.kom", "code1.kom", "code5.kom", "rate0.kom",
                  "missing.kom", "old.kom", "clip.zaf", "z.kom"},
      dir.path());
  EXPECT_EQ(r.status, 1);
  for (const char* line : {
           "zafmake: cut.kom: kom2zaf: input file too short.\n",
           "zafmake: code0.kom: rate code 0 gives no sample rate (2, 3 and 4 are 7800, 10400 and 15600 Hz)\n",
           "zafmake: code1.kom: rate code 1 gives no sample rate (2, 3 and 4 are 7800, 10400 and 15600 Hz)\n",
           "zafmake: code5.kom: rate code 5 gives no sample rate (2, 3 and 4 are 7800, 10400 and 15600 Hz)\n",
           "zafmake: rate0.kom: the clip frame rate is 0 (block size 0 at 15600 Hz)\n",
           "zafmake: missing.kom: No such file or directory\n",
           "zafmake: old.kom: old.zaf exists (--force replaces it)\n",
           "zafmake: clip.zaf: a ZAF clip already, not a capture\n",
       })
    EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;
  EXPECT_NE(r.out.find("2 of 10 made, 8 failed\n"), std::string::npos) << r.out;

  // Only the good inputs' clips, nothing under a failed input's name, no temporary file.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().extension() != ".kom") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.zaf", "clip.zaf", "old.zaf", "z.zaf"}));
  EXPECT_EQ(read_file(dir.file("old.zaf")), zaftest::bytes_of("keep me"));
  EXPECT_EQ(read_file(dir.file("a.zaf")),
            run_by_hand(dir.file("a.kom"), {{}, {}, "adpdec", {"-I15.6", "-F10.4"}, "zafpls"}));

  // --force (or -y) replaces it, but never the input itself.
  ASSERT_EQ(run_program("zafmake", {"-y", "-q", "old.kom"}, dir.path()).status, 0);
  EXPECT_EQ(read_file(dir.file("old.zaf")), read_file(dir.file("z.zaf")));
  const Bytes input = read_file(dir.file("z.kom"));
  const RunResult self = run_program("zafmake", {"-y", "-q", "-o", "z.kom", "z.kom"}, dir.path());
  EXPECT_EQ(self.status, 1);
  EXPECT_EQ(self.err, "zafmake: z.kom: z.kom is the input itself; name another output with -o\n");
  EXPECT_EQ(read_file(dir.file("z.kom")), input);
}

TEST(ZafmakeBatch, ParallelRunsGiveTheSerialBytes) {
  TempDir dir;
  const int frames[] = {20, 24, 28, 32, 22};
  const int codes[] = {2, 3, 4, 4, 3};
  const int blocks[] = {260, 347, 520, 540, 650};
  std::vector<std::string> inputs;
  for (int i = 0; i < 5; ++i) {
    const std::string name = "c" + std::to_string(i) + ".kom";
    make_capture(dir.path(), name, frames[i], codes[i], blocks[i]);
    inputs.push_back(name);
  }
  for (const char* jobs : {"1", "4"}) {
    std::vector<std::string> args = {"-q", "--filter=average", "-j", jobs, "-o", std::string("j") + jobs + "/"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    ASSERT_EQ(run_program("zafmake", args, dir.path()).status, 0);
  }
  for (int i = 0; i < 5; ++i) {
    const std::string name = "c" + std::to_string(i) + ".zaf";
    EXPECT_FALSE(read_file(dir.file("j1/" + name)).empty()) << name;
    EXPECT_EQ(read_file(dir.file("j1/" + name)), read_file(dir.file("j4/" + name))) << name;
  }
}

// Its messages going into a pipe nobody reads any more: the run stops as on Ctrl-C, and
// nothing is left behind, neither scratch folders nor temporary outputs.
TEST(ZafmakeBatch, ClosedMessagePipeLeavesNothing) {
  TempDir dir;
  fs::create_directory(dir.file("tmp"));
  make_capture(dir.path(), "a.kom", 20, 4, 520);
  make_capture(dir.path(), "b.kom", 20, 3, 347);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  close(pipe_ends[0]);
  const std::string zafmake = zaftest::bin_dir() + "/zafmake";
  const std::string tmpdir = "TMPDIR=" + dir.file("tmp");
  std::vector<char*> env = {const_cast<char*>(tmpdir.c_str())};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind("TMPDIR=", 0) != 0) env.push_back(*e);
  env.push_back(nullptr);
  const char* const argv[] = {"zafmake", "-j", "2", "-o", "out/", "a.kom", "b.kom", nullptr};
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(pipe_ends[1], 1);
    dup2(pipe_ends[1], 2);
    if (chdir(dir.path().c_str()) == 0)
      execve(zafmake.c_str(), const_cast<char* const*>(argv), env.data());
    _exit(127);
  }
  close(pipe_ends[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
  EXPECT_TRUE(!fs::exists(dir.file("out")) || fs::is_empty(dir.file("out")));
}

TEST(ZafmakeBatch, PrintedJobsRunThroughGnuParallel) {
  const std::string parallel = zaftest::find_program("parallel");
  if (parallel.empty()) GTEST_SKIP() << "GNU parallel is not installed";
  TempDir dir;
  make_capture(dir.path(), "one.kom", 20, 4, 520);
  make_capture(dir.path(), "it's two.kom", 24, 3, 347);
  const RunResult jobs =
      run_program("zafmake", {"--print-jobs", "--rate=15600", "-o", "out/", "one.kom", "it's two.kom"}, dir.path());
  ASSERT_EQ(jobs.status, 0) << jobs.err;
  const std::string bin = zaftest::bin_dir();
  EXPECT_EQ(jobs.out, bin + "/zafmake --rate=15600 -o " + dir.path() + "/out/ -- " + dir.path() +
                          "/one.kom\n" + bin + "/zafmake --rate=15600 -o " + dir.path() +
                          "/out/ -- '" + dir.path() + "/it'\\''s two.kom'\n");
  zaftest::write_file(dir.file("jobs.txt"), zaftest::bytes_of(jobs.out));
  int status = -1;
  zaftest::shell_output("cd /tmp && " + parallel + " --will-cite -j 2 < '" + dir.file("jobs.txt") +
                            "' >/dev/null 2>&1",
                        &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(run_program("zafmake", {"-q", "--rate=15600", "-o", "direct/", "one.kom", "it's two.kom"}, dir.path()).status, 0);
  for (const char* name : {"one.zaf", "it's two.zaf"}) {
    EXPECT_FALSE(read_file(dir.file(std::string("out/") + name)).empty()) << name;
    EXPECT_EQ(read_file(dir.file(std::string("out/") + name)),
              read_file(dir.file(std::string("direct/") + name)))
        << name;
  }
}

TEST(ZafmakeBatch, JobCommandsOnlyForWhatOneLineCanHold) {
  TempDir dir;
  make_capture(dir.path(), "one.kom", 20, 4, 520);
  fs::copy_file(dir.file("one.kom"), dir.file("two\nlines.kom"));
  const RunResult r =
      run_program("zafmake", {"--print-jobs", "one.kom", "two\nlines.kom", "-", "gone.kom"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, zaftest::bin_dir() + "/zafmake -o " + dir.path() + "/one.zaf -- " + dir.path() +
                       "/one.kom\n");
  EXPECT_EQ(r.err,
            "zafmake: two\nlines.kom: a name with a line break cannot go into a job command\n"
            "zafmake: standard input: standard input needs -o FILE for its output\n"
            "zafmake: gone.kom: No such file or directory\n");
}

TEST(ZafmakeReport, JsonAndLogLines) {
  TempDir dir;
  make_capture(dir.path(), "take.kom", 20, 4, 520);
  // A name that is not UTF-8 (Shift_JIS) must still give valid JSON.
  const RunResult r = run_program("zafmake", {"--json", "take.kom", "\x82\xa0.kom"}, dir.path());
  EXPECT_EQ(r.status, 1);
  zaftest::write_file(dir.file("summary.json"), zaftest::bytes_of(r.out));
  const std::string python = zaftest::find_program("python3");
  if (!python.empty()) {
    int status = -1;
    zaftest::shell_output(python + " -m json.tool '" + dir.file("summary.json") + "' >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 0) << r.out;
  }
  // The finished clip's figures: 10400 / 15 = 693 samples a frame, of which the muxer keeps
  // 692, so 20 frames last 1.331 s and play at 15.03 a second.
  EXPECT_NE(r.out.find("{\"input\": \"take.kom\", \"output\": \"take.zaf\", \"ok\": true, "
                       "\"frames\": 20, \"frame_rate\": 15, \"sound_rate\": 10400, "
                       "\"capture_rate\": 15600, \"duration\": 1.331, \"bytes\": "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"played_frame_rate\": 15.0289, \"kept\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"ok\": false, \"program\": \"zafmake\", \"message\": "
                       "\"No such file or directory\"}"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("], \"made\": 1, \"failed\": 1}\n"), std::string::npos) << r.out;

  // Not on a terminal: one line per finished step on standard error, a summary on standard output.
  const RunResult log = run_program("zafmake", {"-y", "take.kom"}, dir.path());
  ASSERT_EQ(log.status, 0);
  for (const char* step : {"take.kom: step 1/6: kom2zaf chain.kom: ok (",
                           "take.kom: step 2/6: zafcv chain.ZAF chain4.ZAF: ok (",
                           "take.kom: step 3/6: pcmlift chain.kom chain.adp: ok (",
                           "take.kom: step 4/6: adpdec -I15.6 -F10.4 chain.adp chain.pcm: ok (",
                           "take.kom: step 5/6: zafpls chain4.ZAF chain.pcm chain5.ZAF: ok (",
                           "take.kom: step 6/6: output take.zaf: ok ("})
    EXPECT_NE(log.err.find(step), std::string::npos) << step << log.err;
  const std::string summary = "take.kom -> take.zaf: 20 frames, 15.03 fps, 10400 Hz sound (from 15600 Hz), 1.33 s, ";
  EXPECT_EQ(log.out.substr(0, summary.size()), summary);
  EXPECT_NE(log.out.find("\n1 of 1 made\n"), std::string::npos) << log.out;
}

TEST(ZafmakeInputs, StandardInputFoldersAndAbsolutePaths) {
  TempDir dir;
  fs::create_directories(dir.file("caps/sub"));
  make_capture(dir.path(), "caps/A.KOM", 20, 4, 520);
  make_capture(dir.path(), "caps/sub/b.kom", 20, 3, 347);
  zaftest::write_file(dir.file("caps/notes.txt"), zaftest::bytes_of("not a capture"));

  ASSERT_EQ(run_program("zafmake", {"-q", "caps", "-o", "flat/"}, dir.path()).status, 0);
  EXPECT_TRUE(zaftest::file_exists(dir.file("flat/A.zaf")));
  EXPECT_FALSE(zaftest::file_exists(dir.file("flat/b.zaf")));
  ASSERT_EQ(run_program("zafmake", {"-q", "-r", dir.file("caps"), "-o", dir.file("tree")}, "/").status, 1)
      << "two inputs need an -o folder that exists or ends in '/'";
  ASSERT_EQ(run_program("zafmake", {"-q", "-r", dir.file("caps"), "-o", dir.file("tree/")}, "/").status, 0);
  EXPECT_EQ(read_file(dir.file("tree/A.zaf")), read_file(dir.file("flat/A.zaf")));
  EXPECT_FALSE(read_file(dir.file("tree/sub/b.zaf")).empty());

  // Absolute paths that begin with '/' (an option to the converters) and a name with '-'.
  fs::copy_file(dir.file("caps/A.KOM"), dir.file("-take.kom"));
  ASSERT_EQ(run_program("zafmake", {"-q", "--", dir.file("-take.kom")}, "/").status, 0);
  EXPECT_EQ(read_file(dir.file("-take.zaf")), read_file(dir.file("flat/A.zaf")));

  int status = -1;
  zaftest::shell_output("cd '" + dir.path() + "' && '" + zaftest::bin_dir() +
                            "/zafmake' -q -o piped.zaf - < caps/A.KOM",
                        &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(dir.file("piped.zaf")), read_file(dir.file("flat/A.zaf")));
  // A pipe by name, and a name that means another file in each process.
  const std::string zafmake = "'" + zaftest::bin_dir() + "/zafmake'";
  for (const std::string& run : {"cat caps/A.KOM | " + zafmake + " -q -o fifo.zaf /dev/stdin",
                                 zafmake + " -q -o named.zaf /dev/stdin < caps/A.KOM"}) {
    zaftest::shell_output("cd '" + dir.path() + "' && " + run, &status);
    EXPECT_EQ(status, 0) << run;
  }
  EXPECT_EQ(read_file(dir.file("fifo.zaf")), read_file(dir.file("flat/A.zaf")));
  EXPECT_EQ(read_file(dir.file("named.zaf")), read_file(dir.file("flat/A.zaf")));
  const RunResult no_output = run_program("zafmake", {"-"}, dir.path());
  EXPECT_EQ(no_output.status, 1);
  EXPECT_NE(no_output.err.find("zafmake: standard input: standard input needs -o FILE for its output\n"),
            std::string::npos);
  // Standard output carries the summary, so no clip goes there (under any of its names).
  for (const char* name : {"-", "/dev/stdout"}) {
    const RunResult to_stdout = run_program("zafmake", {"-o", name, "caps/A.KOM"}, dir.path());
    EXPECT_EQ(to_stdout.status, 1);
    EXPECT_EQ(to_stdout.out, "");
    EXPECT_EQ(to_stdout.err, std::string("zafmake: -o ") + name +
                                 ": standard output carries the summary; name a file\n");
  }
}

// zafmake runs the programs that lie beside it, and says which one is missing.
TEST(ZafmakeInputs, MissingProgramsAreNamed) {
  TempDir dir;
  fs::create_directory(dir.file("bin"));
  for (const char* program : {"zafmake", "kom2zaf"})
    fs::copy_file(zaftest::bin_dir() + "/" + program, dir.file(std::string("bin/") + program));
  fs::permissions(dir.file("bin/zafmake"), fs::perms::owner_all, fs::perm_options::add);
  make_capture(dir.path(), "take.kom", 20, 4, 520);
  zaftest::write_file(dir.file("movie.mp4"), zaftest::bytes_of("....ftypisom not a capture"));
  zaftest::ChildSetup setup;
  setup.path = dir.file("bin/zafmake");
  setup.args = {"take.kom", "movie.mp4"};
  setup.cwd = dir.path();
  const zaftest::ChildResult r = zaftest::run_child(setup, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("zafmake: take.kom: zafcv: cannot run " + dir.file("bin/zafcv") +
                       ": No such file or directory\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("zafmake: movie.mp4: kommake is not installed\n"), std::string::npos) << r.err;
  EXPECT_FALSE(zaftest::file_exists(dir.file("take.zaf")));
  EXPECT_FALSE(zaftest::file_exists(dir.file("movie.zaf")));
}

// The test movies come from the media unit's own maker, built beside the tests.
std::string movie_maker() { return zaftest::bin_dir() + "/../tests/make_synthetic_media"; }

bool media_tools_built() {
  return zaftest::file_exists(zaftest::bin_dir() + "/kommake") && zaftest::file_exists(movie_maker());
}

// A synthetic movie in dir/name (the maker's options: --seconds, --fps, --size, ...).
void make_movie(const std::string& dir, const std::string& name, const std::string& options) {
  int status = -1;
  const std::string out = zaftest::shell_output(
      "cd '" + dir + "' && '" + movie_maker() + "' " + options + " '" + name + "' 2>&1", &status);
  ASSERT_EQ(status, 0) << name << ": " << out;
}

// A media file goes through kommake first, at the clip's rate; tested where kommake is built.
TEST(ZafmakeInputs, MediaFileThroughKommake) {
  if (!media_tools_built()) GTEST_SKIP() << "kommake (or the test movie maker) is not built";
  TempDir dir;
  make_movie(dir.path(), "movie.mp4", "--seconds=1.5 --fps=15 --size=160x120 --tone=440");
  const RunResult r = run_program("zafmake", {"-q", "movie.mp4"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  // zafmake asks kommake for a capture made for the clip: its rate, 10400 Hz here.
  run_ok("kommake", {"--clip-rate", "10400", "--rate", "10400", "movie.mp4", "movie.kom"}, dir.path());
  EXPECT_EQ(read_file(dir.file("movie.zaf")),
            run_by_hand(dir.file("movie.kom"), {{}, {}, "adpdec", {}, "zafpls"}));
  // --keep leaves the capture kommake made beside the clip.
  ASSERT_EQ(run_program("zafmake", {"-q", "--keep", "-o", "kept/", "movie.mp4"}, dir.path()).status, 0);
  EXPECT_EQ(read_file(dir.file("kept/movie.kom")), read_file(dir.file("movie.kom")));

  // kommake's own message, naming the input as the user gave it.
  zaftest::write_file(dir.file("bad.mp4"), zaftest::bytes_of("not a movie at all"));
  const RunResult bad = run_program("zafmake", {"-q", "bad.mp4"}, dir.path());
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("zafmake: bad.mp4: kommake: bad.mp4: ", 0), 0u) << bad.err;
  EXPECT_FALSE(zaftest::file_exists(dir.file("bad.zaf")));
}

// The picture options of a media file: kommake's four greys with their levels, its dither,
// or its 256-colour capture with kom2zaf's levels; each clip as the programs make it by hand.
TEST(ZafmakeInputs, MediaPictureOptions) {
  const std::string maker = zaftest::bin_dir() + "/../tests/make_synthetic_media";
  if (!zaftest::file_exists(zaftest::bin_dir() + "/kommake") || !zaftest::file_exists(maker))
    GTEST_SKIP() << "kommake (or the test movie maker) is not built";
  TempDir dir;
  int status = -1;
  zaftest::shell_output("cd '" + dir.path() + "' && '" + maker + "' --seconds=1 --fps=15 movie.mp4", &status);
  ASSERT_EQ(status, 0);
  struct Case {
    std::vector<std::string> zafmake, kommake, kom2zaf;
  };
  const Case cases[] = {
      {{"--black=2", "--white=6", "--weights=1,1,1"}, {"--black=2", "--white=6", "--weights=1,1,1"}, {}},
      {{"--dither"}, {"--dither"}, {}},
      {{"--colour"}, {"--colour"}, {"-k0", "-w0"}},
      {{"--colour", "--black=4", "--white=4"}, {"--colour"}, {"-k4", "-w4"}},  // the earlier picture
      {{"--gamma=1.8", "--brightness=0.05", "--contrast=1.3", "--dither"},
       {"--gamma=1.8", "--brightness=0.05", "--contrast=1.3", "--dither"}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.zafmake;
    args.insert(args.end(), {"-q", "-y", "-o", "movie.zaf", "movie.mp4"});
    const RunResult r = run_program("zafmake", args, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    args = c.kommake;
    args.insert(args.end(), {"--clip-rate", "10400", "--rate", "10400", "movie.mp4", "movie.kom"});
    run_ok("kommake", args, dir.path());
    EXPECT_EQ(read_file(dir.file("movie.zaf")),
              run_by_hand(dir.file("movie.kom"), {c.kom2zaf, {}, "adpdec", {}, "zafpls"}))
        << c.zafmake[0];
  }
  // The tone's neutral values give the clip of no tone options, byte for byte.
  ASSERT_EQ(run_program("zafmake", {"-q", "-y", "-o", "plain.zaf", "movie.mp4"}, dir.path()).status, 0);
  ASSERT_EQ(run_program("zafmake", {"-q", "-y", "--gamma=1", "--brightness=0", "--contrast=1", "-o",
                                    "neutral.zaf", "movie.mp4"},
                        dir.path()).status,
            0);
  EXPECT_EQ(read_file(dir.file("neutral.zaf")), read_file(dir.file("plain.zaf")));
  // Levels that leave no range between them for the luma, refused before kommake runs.
  const RunResult bad = run_program("zafmake", {"-q", "-y", "--black=9", "--white=6", "movie.mp4"}, dir.path());
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "zafmake: movie.mp4: black level + white level is 15: a media file's luma needs at "
                     "most 14, a range between them\n");
}

// A folder of videos and captures is made in parallel to the bytes of one input at a time;
// its other files are skipped with a note; a capture and a video of one stem clash.
TEST(ZafmakeMedia, FoldersOfVideosAndCapturesInParallel) {
  if (!media_tools_built()) GTEST_SKIP() << "kommake (or the test movie maker) is not built";
  TempDir dir;
  fs::create_directory(dir.file("in"));
  make_movie(dir.path(), "in/movie.mp4", "--seconds=1.5 --fps=15 --size=160x120");
  make_movie(dir.path(), "in/clip.MKV", "--seconds=1 --fps=25 --no-sound");
  make_movie(dir.path(), "in/loop.gif", "--seconds=0.6 --fps=10");
  make_capture(dir.path(), "in/take.kom", 20, 4, 520);
  zaftest::write_file(dir.file("in/notes.txt"), zaftest::bytes_of("not an input"));

  const RunResult r = run_program("zafmake", {"-j", "4", "-o", "out/", "in"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("zafmake: in/notes.txt: skipped: neither a capture (.kom) nor a media "
                       "file by its name\n"),
            std::string::npos) << r.err;
  EXPECT_NE(r.out.find("\n4 of 4 made\n"), std::string::npos) << r.out;
  for (const char* name : {"movie.mp4", "clip.MKV", "loop.gif", "take.kom"}) {
    SCOPED_TRACE(name);
    const std::string stem = fs::path(name).stem().string();
    ASSERT_EQ(run_program("zafmake", {"-q", "-o", "one/", std::string("in/") + name}, dir.path()).status,
              0);
    EXPECT_EQ(read_file(dir.file("out/" + stem + ".zaf")), read_file(dir.file("one/" + stem + ".zaf")));
  }

  fs::copy_file(dir.file("in/movie.mp4"), dir.file("in/take.mp4"));
  const RunResult clash =
      run_program("zafmake", {"-q", "-y", "-j", "2", "-o", "out/", "in"}, dir.path());
  EXPECT_EQ(clash.status, 1);
  EXPECT_NE(clash.err.find("zafmake: in/take.mp4: out/take.zaf is the output of in/take.kom already\n"),
            std::string::npos) << clash.err;
  EXPECT_EQ(read_file(dir.file("out/take.zaf")), read_file(dir.file("one/take.zaf")));
}

// kommake's picture options reach it; --start and --end on a video cut the piece in kommake,
// counting frames at the clip's rate, so the piece holds those frames of the whole clip.
TEST(ZafmakeMedia, KommakeOptionsAndPiecesOfAVideo) {
  if (!media_tools_built()) GTEST_SKIP() << "kommake (or the test movie maker) is not built";
  TempDir dir;
  make_movie(dir.path(), "wide.mp4", "--seconds=4 --fps=10 --size=320x180");
  ASSERT_EQ(run_program("zafmake",
                        {"-q", "--fps", "5", "--fill", "--stage", "kom", "-o", "made.kom", "wide.mp4"},
                        dir.path()).status,
            0);
  run_ok("kommake", {"--clip-rate", "10400", "--rate", "10400", "--fps", "5", "--fill", "wide.mp4", "by-hand.kom"},
         dir.path());
  EXPECT_EQ(read_file(dir.file("made.kom")), read_file(dir.file("by-hand.kom")));

  // The nearest grey: a dither that follows the frame before starts a piece afresh.
  ASSERT_EQ(run_program("zafmake", {"-q", "--fps=10", "--no-dither", "--stage=zaf3", "-o", "whole.zaf3", "wide.mp4"},
                        dir.path()).status,
            0);
  const Bytes whole = read_file(dir.file("whole.zaf3"));
  const size_t header = zaf::kZafHeaderBytes, frame = zaf::kGreyFrameBytes;
  ASSERT_EQ(whole.size(), header + 40 * frame);
  // Frames 20 to 29, by number and by time (the first frame due at or after 1.95 s is the
  // one due at 2 s; the last due before 3 s, frame 29).
  const Bytes expected(whole.begin() + long(header + 20 * frame),
                       whole.begin() + long(header + 30 * frame));
  for (const auto& [start, end] : {std::pair{"20", "29"}, std::pair{"1.95s", "3s"}}) {
    SCOPED_TRACE(start);
    const RunResult r = run_program("zafmake",
                                    {"-y", "--fps=10", "--no-dither", "--stage=zaf3", "--start", start, "--end", end,
                                     "-o", "piece.zaf3", "wide.mp4"},
                                    dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(std::string("kommake --rate 10400 --fps 10 --no-dither --first-frame ") + start +
                         " --last-frame " + end),
              std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("trim"), std::string::npos) << "the capture kommake makes is the piece";
    const Bytes piece = read_file(dir.file("piece.zaf3"));
    ASSERT_EQ(piece.size(), header + 10 * frame);
    EXPECT_EQ(Bytes(piece.begin() + long(header), piece.end()), expected);
  }
  const RunResult clip = run_program(
      "zafmake", {"--fps=10", "--start=2s", "--end=3s", "-o", "piece.zaf", "wide.mp4"}, dir.path());
  ASSERT_EQ(clip.status, 0) << clip.err;
  EXPECT_EQ(clip.out.rfind("wide.mp4 -> piece.zaf: 10 frames, 10 fps, 10400 Hz sound", 0), 0u) << clip.out;

  // No frame of the grid is due from 0.5 s to before 0.5 s, though the end does not come
  // before the start.
  const RunResult empty = run_program("zafmake", {"-q", "--start=0.5s", "--end=0.5s", "wide.mp4"}, dir.path());
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("zafmake: wide.mp4: kommake: wide.mp4: the piece from 0.50 s to 0.50 s holds no frame\n"),
            std::string::npos) << empty.err;

  const RunResult past = run_program("zafmake", {"-q", "--start=50", "wide.mp4"}, dir.path());
  EXPECT_EQ(past.status, 1);
  EXPECT_NE(
      past.err.find("zafmake: wide.mp4: kommake: wide.mp4: the piece starts past the last frame (39)\n"),
      std::string::npos) << past.err;
}

// Every --fps makes a clip at either clip rate, at the exact rate kommake picks for it as for a
// source at that rate. Where the clip plays more than 0.5 % off the rate asked for (or the
// video's own), one note says so, on the console and in the JSON, with the --rate that keeps
// it where one does.
TEST(ZafmakeMedia, EveryFrameRateAtEitherClipRate) {
  if (!media_tools_built()) GTEST_SKIP() << "kommake (or the test movie maker) is not built";
  TempDir dir;
  make_movie(dir.path(), "movie.mp4", "--seconds=0.5 --fps=24 --size=64x48 --tone=440");
  struct Case {
    std::vector<std::string> options;
    const char* played;  // frames a second, as the clip's sound plays them
    const char* note;    // "" for none
  };
  const Case cases[] = {
      {{"--fps=24"}, "23.01", "24 fps made at 23.01 fps for a 10400 Hz clip; --rate 15600 keeps 24"},
      {{"--rate=15600", "--fps=24"}, "24", ""},
      {{}, "23.01", "24 fps made at 23.01 fps for a 10400 Hz clip; --rate 15600 keeps 24"},
      {{"--rate=15600"}, "24", ""},
      {{"--thin", "--fps=24"}, "23.01", "24 fps made at 23.01 fps for a 10400 Hz clip; --rate 15600 keeps 24"},
      {{"--fps=255"}, "236.36", "255 fps made at 236.36 fps for a 10400 Hz clip"},
      {{"--rate=15600", "--fps=255"}, "236.36", "255 fps made at 236.36 fps for a 15600 Hz clip"},
      {{"--fps=1"}, "1", ""},
      {{"--rate=15600", "--fps=1"}, "1", ""},
      {{"--fps=16"}, "16", ""},
      {{"--rate=15600", "--fps=16"}, "15", "16 fps made at 15 fps for a 15600 Hz clip; --rate 10400 keeps 16"},
      {{"--rate=15600", "--fps=9"}, "8", "9 fps made at 8 fps for a 15600 Hz clip"},
      {{"--fps=60"}, "59.09", "60 fps made at 59.09 fps for a 10400 Hz clip; --rate 15600 keeps 60"},
      {{"--rate=15600", "--fps=60"}, "60", ""},
      {{"--fps=25"}, "25", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    SCOPED_TRACE(::testing::PrintToString(args));
    args.insert(args.end(), {"-y", "--json", "movie.mp4"});
    const RunResult r = run_program("zafmake", args, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes clip = read_file(dir.file("movie.zaf"));
    ASSERT_GE(clip.size(), size_t(zaf::kZaf5HeaderBytes));
    EXPECT_EQ(zaf::capture::frame_rate_text(double(le16(clip, 14)) / (2 * le16(clip, 16))), c.played);
    EXPECT_GE(le16(clip, 5), 1u);
    const std::string note = std::string("movie.mp4: ") + c.note;
    if (*c.note != '\0') {
      EXPECT_NE(r.err.find("zafmake: note: " + note + "\n"), std::string::npos) << r.err;
      EXPECT_NE(r.out.find("\"notes\": [" + zaf::cli::json_string(note) + "]"), std::string::npos) << r.out;
    }
    // One note at most, and none where the rate keeps.
    EXPECT_EQ(r.err.find("note:"), r.err.rfind("note:")) << r.err;
    if (*c.note == '\0') {
      EXPECT_EQ(r.err.find("note:"), std::string::npos) << r.err;
      EXPECT_EQ(r.out.find("notes"), std::string::npos) << r.out;
    }
  }
  // --quiet keeps the note out of the console, not out of the JSON.
  const RunResult quiet = run_program("zafmake", {"-y", "-q", "--json", "--fps=24", "movie.mp4"}, dir.path());
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_NE(quiet.out.find("\"notes\": [\"movie.mp4: 24 fps made at 23.01 fps"), std::string::npos) << quiet.out;
}

}  // namespace

namespace {

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// On a terminal the kommake step shows the frames made of those planned, and the input's
// percentage, as the video decodes: a line for each hundredth of the frames, not one for
// each frame, and not one figure for the whole decoding.
TEST(ZafmakeMedia, TheDecodingShowsItsFramesOnATerminal) {
  if (!media_tools_built()) GTEST_SKIP() << "kommake (or the test movie maker) is not built";
  TempDir dir;
  make_movie(dir.path(), "movie.mp4", "--seconds=8 --fps=25 --size=160x120");
  zaftest::ChildSetup setup;
  setup.path = zaftest::bin_dir() + "/zafmake";
  setup.args = {"movie.mp4"};
  setup.cwd = dir.path();
  setup.terminal_errors = true;
  const zaftest::ChildResult r = zaftest::run_child(setup, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string line = "\033[2Kmovie.mp4  1/7 kommake  ";
  // Before kommake has opened the video no count is known; then frame 1, every second frame
  // after it, the last (of the seven steps, the first is 14% of the input).
  for (const char* shown : {"0%\n", "frame 1 / 200  0%\n", "frame 2 / 200  0%\n",
                            "frame 100 / 200  7%\n", "frame 198 / 200  14%\n",
                            "frame 200 / 200  14%\n"})
    EXPECT_NE(r.err.find(line + shown), std::string::npos) << shown << r.err;
  EXPECT_EQ(r.err.find(line + "frame 3 / 200"), std::string::npos) << r.err;
  EXPECT_EQ(count_of(r.err, line + "frame "), 101u) << r.err;
  EXPECT_NE(r.err.find("\033[2Kmovie.mp4  2/7 kom2zaf  frame 0 / 200  14%\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("movie.mp4 -> movie.zaf: 200 frames"), std::string::npos) << r.out;
}

// A time on a video in any form, and --duration: the piece kommake cuts holds those frames
// of the whole clip; one second from 0:01 is --start 1s --end 2s.
TEST(ZafmakeMedia, ClockTimesAndADurationOnAVideo) {
  if (!media_tools_built()) GTEST_SKIP() << "kommake (or the test movie maker) is not built";
  TempDir dir;
  make_movie(dir.path(), "wide.mp4", "--seconds=4 --fps=10 --size=320x180");
  const RunResult by_end =
      run_program("zafmake", {"-q", "--fps=10", "--start=1s", "--end=2s", "-o", "end.zaf", "wide.mp4"}, dir.path());
  ASSERT_EQ(by_end.status, 0) << by_end.err;
  const RunResult r = run_program("zafmake", {"--fps=10", "--start", "0:01", "--duration", "1s", "-o",
                                              "duration.zaf", "wide.mp4"},
                                  dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("wide.mp4 -> duration.zaf: 10 frames, 10 fps, 10400 Hz sound, 1.00 s", 0), 0u) << r.out;
  EXPECT_NE(r.err.find("kommake --rate 10400 --fps 10 --first-frame 0:01 --duration 1s"), std::string::npos)
      << r.err;
  EXPECT_EQ(read_file(dir.file("duration.zaf")), read_file(dir.file("end.zaf")));
  for (const auto& [start, duration] : {std::pair{"10", "10"}, std::pair{"0:00:01", "0:01"}}) {
    SCOPED_TRACE(start);
    ASSERT_EQ(run_program("zafmake", {"-q", "-y", "--fps=10", "--start", start, "--duration", duration, "-o",
                                      "duration.zaf", "wide.mp4"},
                          dir.path()).status,
              0);
    EXPECT_EQ(read_file(dir.file("duration.zaf")), read_file(dir.file("end.zaf")));
  }
  // The frames are those of the whole clip.
  ASSERT_EQ(run_program("zafmake", {"-q", "--fps=10", "--stage=zaf3", "-o", "whole.zaf3", "wide.mp4"}, dir.path()).status, 0);
  ASSERT_EQ(run_program("zafmake", {"-q", "--fps=10", "--stage=zaf3", "--duration=0:00.5", "-o", "first.zaf3", "wide.mp4"},
                        dir.path()).status,
            0);
  const Bytes whole = read_file(dir.file("whole.zaf3")), first = read_file(dir.file("first.zaf3"));
  const size_t header = zaf::kZafHeaderBytes, frame = zaf::kGreyFrameBytes;
  ASSERT_EQ(first.size(), header + 5 * frame);
  EXPECT_TRUE(std::equal(first.begin() + long(header), first.end(), whole.begin() + long(header)));
}

// A PNG's width and height, from its header.
std::pair<unsigned, unsigned> png_size(const Bytes& png) {
  const auto be32 = [&](size_t at) {
    return unsigned(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]);
  };
  return png.size() < 24 ? std::pair{0u, 0u} : std::pair{be32(16), be32(20)};
}

// --preview: the frame a clip from --start T begins with, with the picture options given,
// drawn by zafplay as it draws that clip's frame; beside the input as NAME-T.png, at -o's
// name for one input, in -o's folder for several; no clip made.
TEST(ZafmakeMedia, PreviewIsTheClipsFrameAsZafplayDrawsIt) {
  if (!media_tools_built()) GTEST_SKIP() << "kommake (or the test movie maker) is not built";
  TempDir dir;
  make_movie(dir.path(), "wide.mp4", "--seconds=4 --fps=10 --size=320x180");
  make_capture(dir.path(), "take.kom", 40, 4, 520);
  // The reference: the clip's frame at its own stage, drawn by zafplay.
  const auto drawn = [&](const std::vector<std::string>& options, const std::string& input,
                         const std::vector<std::string>& drawing) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-q", "-y", "--stage=zaf3", "-o", "ref.zaf3", input});
    EXPECT_EQ(run_program("zafmake", args, dir.path()).status, 0);
    fs::remove_all(dir.file("ref"));
    args = drawing;
    args.insert(args.end(), {"--frames-dir", "ref", "ref.zaf3"});
    EXPECT_EQ(run_program("zafplay", args, dir.path()).status, 0);
    return read_file(dir.file("ref/frame-0000.png"));
  };
  const RunResult r = run_program("zafmake", {"--fps=10", "--preview", "0:02", "wide.mp4"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("wide.mp4 -> wide-0:02.png: the frame due at 0:02, ", 0), 0u) << r.out;
  EXPECT_NE(r.err.find("kommake --rate 10400 --fps 10 --first-frame 0:02 --frames 1"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.file("wide.zaf")));
  const Bytes preview = read_file(dir.file("wide-0:02.png"));
  EXPECT_EQ(png_size(preview), (std::pair{480u, 368u}));  // 5:4 wide pixels at 4 x
  EXPECT_EQ(preview, drawn({"--fps=10", "--start=2s", "--duration=1"}, "wide.mp4", {"--scale=4", "--aspect=screen"}));

  // The picture options shape it; the drawing's scale and pixel shape are zafplay's.
  const std::vector<std::string> picture = {"--fps=10", "--fill", "--dither", "--gamma=1.6", "--black=2"};
  std::vector<std::string> args = picture;
  args.insert(args.end(), {"-q", "--preview=25", "--scale=2", "--aspect=square", "-o", "shaped.png", "wide.mp4"});
  ASSERT_EQ(run_program("zafmake", args, dir.path()).status, 0);
  std::vector<std::string> clip = picture;
  clip.insert(clip.end(), {"--start=25", "--duration=1"});
  const Bytes shaped = read_file(dir.file("shaped.png"));
  EXPECT_EQ(png_size(shaped), (std::pair{192u, 184u}));
  EXPECT_EQ(shaped, drawn(clip, "wide.mp4", {"--scale=2", "--aspect=square"}));
  EXPECT_NE(shaped, preview);

  // A capture's frame is the one shown at the time; several inputs go into -o's folder; JSON
  // names the preview.
  const RunResult both = run_program("zafmake", {"--json", "--preview=1.5s", "-o", "shots/", "take.kom", "wide.mp4"},
                                     dir.path());
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_NE(both.out.find("{\"input\": \"take.kom\", \"output\": \"shots/take-1.5s.png\", \"ok\": true, "
                          "\"preview\": \"1.5s\", \"bytes\": "),
            std::string::npos) << both.out;
  EXPECT_EQ(read_file(dir.file("shots/take-1.5s.png")),
            drawn({"--start=1.5s", "--duration=1"}, "take.kom", {"--scale=4", "--aspect=screen"}));
  EXPECT_TRUE(fs::exists(dir.file("shots/wide-1.5s.png")));

  // Past the end: the preview names itself.
  const RunResult past = run_program("zafmake", {"-q", "--preview=40", "take.kom"}, dir.path());
  EXPECT_EQ(past.status, 1);
  EXPECT_EQ(past.err, "zafmake: take.kom: --preview is past the last frame (39)\n");
  EXPECT_FALSE(fs::exists(dir.file("take-40.png")));
}

// What kommake takes with a warning reaches zafmake's console, in every mode, and its
// --json: a picture the decoder concealed, a sound frame it dropped, a cut file taken as far
// as it goes on request. The damaged files are made through the ffmpeg program.
TEST(ZafmakeMedia, DamageKommakeTookIsSaid) {
  if (!media_tools_built()) GTEST_SKIP() << "kommake (or the test movie maker) is not built";
  if (zaftest::find_program("ffmpeg").empty()) GTEST_SKIP() << "the ffmpeg program is not installed";
  TempDir dir;
  make_movie(dir.path(), "slice.mp4", "--damage=slice --seconds=2 --size=320x180");
  make_movie(dir.path(), "sound.avi", "--damage=sound-frame --seconds=2");
  make_movie(dir.path(), "whole.mkv", "--seconds=2");
  const Bytes mkv = read_file(dir.file("whole.mkv"));
  zaftest::write_file(dir.file("cut.mkv"), Bytes(mkv.begin(), mkv.begin() + long(mkv.size() / 2)));
  const std::string slice = "zafmake: warning: slice.mp4: 1 of 50 picture packets damaged\n";
  const std::regex sound("zafmake: warning: sound.avi: 1 of [0-9]+ sound frames dropped \\(silence\\)");

  RunResult r = run_program("zafmake", {"-q", "slice.mp4", "sound.avi", "whole.mkv"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(slice), std::string::npos) << r.err;
  EXPECT_TRUE(std::regex_search(r.err, sound)) << r.err;
  EXPECT_EQ(r.err.find("whole.mkv"), std::string::npos) << r.err;
  for (const char* clip : {"slice.zaf", "sound.zaf", "whole.zaf"}) EXPECT_TRUE(zaftest::file_exists(dir.file(clip))) << clip;

  r = run_program("zafmake", {"--json", "-y", "slice.mp4", "whole.mkv"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"kept\": [], \"warnings\": [\"1 of 50 picture packets damaged\"]}"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"kept\": [], \"warnings\": []}"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find(slice), std::string::npos) << r.err;

  // A cut file is refused as kommake refuses it, or taken on request with kommake's word.
  r = run_program("zafmake", {"-q", "cut.mkv"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("zafmake: cut.mkv: kommake: cut.mkv: ", 0), 0u) << r.err;
  r = run_program("zafmake", {"-q", "--accept-damaged", "cut.mkv"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.rfind("zafmake: warning: cut.mkv: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("; taken as far as it goes\n"), std::string::npos) << r.err;
}

}  // namespace
