// zafmake under the output rule and stop signals, run as a user runs it: no input is ever
// replaced, no clip is lost to another of the same name, pipes are checked and capped,
// a stop reaches the running step and leaves nothing behind, and a rerun makes only what
// is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/small_tmpfs.h"

namespace {

namespace fs = std::filesystem;
using zaftest::Bytes;
using zaftest::read_file;
using zaftest::run_program;
using zaftest::RunResult;
using zaftest::TempDir;

constexpr int kBoundMs = 30000;  // a generous bound for what happens at once

void make_capture(const std::string& dir, const std::string& name, int frames) {
  const RunResult r = run_program("komgen", {"-n", std::to_string(frames), "-o", name}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
}

// Polls until ready() holds, within the bound.
bool wait_until(const std::function<bool()>& ready) {
  for (int waited = 0; waited < kBoundMs; waited += 5) {
    if (ready()) return true;
    zaftest::sleep_ms(5);
  }
  return ready();
}

std::string shell_in(const std::string& dir, const std::string& line, int& status) {
  return zaftest::shell_output("cd '" + dir + "' && " + line, &status);
}

std::string zafmake_command() { return "'" + zaftest::bin_dir() + "/zafmake'"; }

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The host name as scratch folders carry it.
std::string host_field() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  std::string host = name;
  for (char& c : host)
    if (c == '/' || c == '-') c = '_';
  return host;
}

TEST(ZafmakeOutputRule, NoInputIsEverReplaced) {
  TempDir dir;
  make_capture(dir.path(), "take.kom", 20);
  const Bytes take = read_file(dir.file("take.kom"));
  int status = -1;
  // The capture on standard input, its own file named as the output, with --force.
  const std::string err =
      shell_in(dir.path(),
               zafmake_command() + " -y --stage kom --end 9 -o take.kom - < take.kom 2>&1", status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("zafmake: standard input: take.kom is an input of this run; name another "
                     "output with -o\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(read_file(dir.file("take.kom")), take);

  // clip.zaf is a media input of the batch and the output of clip.kom.
  fs::copy_file(dir.file("take.kom"), dir.file("clip.kom"));
  zaftest::write_file(dir.file("clip.zaf"), zaftest::bytes_of("....ftypisom a movie"));
  const RunResult r = run_program("zafmake", {"-y", "clip.kom", "clip.zaf"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(
                "zafmake: clip.kom: clip.zaf is the input clip.zaf; name another output with -o\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(read_file(dir.file("clip.zaf")), zaftest::bytes_of("....ftypisom a movie"));
}

// d/a.kom and l/a.KOM (l a link to d) are two captures with one output d/a.zaf.
TEST(ZafmakeOutputRule, TwoInputsOfOneOutputNeverLoseAClip) {
  TempDir dir;
  fs::create_directory(dir.file("d"));
  fs::create_directory_symlink("d", dir.file("l"));
  make_capture(dir.path(), "d/a.kom", 20);
  make_capture(dir.path(), "d/a.KOM", 24);
  const RunResult r = run_program("zafmake", {"d/a.kom", "l/a.KOM"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("zafmake: l/a.KOM: l/a.zaf is the output of d/a.kom already\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("1 of 2 made, 1 failed\n"), std::string::npos) << r.out;
  EXPECT_EQ(names_in(dir.file("d")), (std::vector<std::string>{"a.KOM", "a.kom", "a.zaf"}));
}

// Two runs at once onto one name, each from its own capture: exactly one clip lands, whole,
// and the other run says it was not made.
TEST(ZafmakeOutputRule, TwoRunsAtOnceNeverLoseAClipSilently) {
  TempDir dir;
  make_capture(dir.path(), "a.kom", 20);
  make_capture(dir.path(), "b.kom", 24);
  ASSERT_EQ(run_program("zafmake", {"-q", "-o", "a-alone.zaf", "a.kom"}, dir.path()).status, 0);
  ASSERT_EQ(run_program("zafmake", {"-q", "-o", "b-alone.zaf", "b.kom"}, dir.path()).status, 0);
  int status = -1;
  const std::string statuses =
      shell_in(dir.path(),
               "{ (" + zafmake_command() + " -q -o x.zaf a.kom 2>/dev/null; echo a $?) & (" +
                   zafmake_command() + " -q -o x.zaf b.kom 2>/dev/null; echo b $?) & wait; }",
               status);
  const bool a_made = statuses.find("a 0") != std::string::npos;
  const bool b_made = statuses.find("b 0") != std::string::npos;
  EXPECT_NE(a_made, b_made) << statuses;
  EXPECT_EQ(read_file(dir.file("x.zaf")),
            read_file(dir.file(a_made ? "a-alone.zaf" : "b-alone.zaf")));
}

TEST(ZafmakeOutputRule, AnOutputFolderThatCannotBeWrittenStopsTheRunFirst) {
  TempDir dir;
  make_capture(dir.path(), "take.kom", 20);
  zaftest::write_file(dir.file("file"), zaftest::bytes_of("x"));
  const RunResult not_folder = run_program("zafmake", {"-o", "file/sub/", "take.kom"}, dir.path());
  EXPECT_EQ(not_folder.status, 1);
  EXPECT_EQ(not_folder.err, "zafmake: -o file/sub/: Not a directory\n");
  EXPECT_EQ(not_folder.out, "");
  if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into any folder";
  fs::create_directory(dir.file("readonly"));
  chmod(dir.file("readonly").c_str(), 0555);
  const RunResult readonly =
      run_program("zafmake", {"-o", "readonly/sub/", "take.kom"}, dir.path());
  chmod(dir.file("readonly").c_str(), 0755);
  EXPECT_EQ(readonly.status, 1);
  EXPECT_EQ(readonly.err, "zafmake: -o readonly/sub/: Permission denied\n");
}

// An output file in a folder that is not there: the message names the folder and the way to
// have it made, and nothing is made; a name ending in '/' has the folder made.
TEST(ZafmakeOutputRule, AnOutputInAMissingFolderNamesTheFolder) {
  TempDir dir;
  make_capture(dir.path(), "take.kom", 20);
  zaftest::write_file(dir.file("file"), zaftest::bytes_of("x"));
  const struct {
    const char* output;
    const char* message;
  } cases[] = {
      {"opt/x.zaf", "the folder 'opt' does not exist (make it, or give -o opt/ to have zafmake make it)"},
      {"a/b/x.zaf", "the folder 'a/b' does not exist (make it, or give -o a/b/ to have zafmake make it)"},
      {"file/x.zaf", "Not a directory"},  // there, but no folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const RunResult r = run_program("zafmake", {"-o", c.output, "take.kom"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("zafmake: -o ") + c.output + ": " + c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"file", "take.kom"}));
  ASSERT_EQ(run_program("zafmake", {"-q", "-o", "opt/", "take.kom"}, dir.path()).status, 0);
  EXPECT_FALSE(read_file(dir.file("opt/take.zaf")).empty());
}

// An output that does not fit: the message gives the system's reason, and nothing is left
// on the disk. The clip is larger than a stream's buffer, so the copy itself fails.
TEST(ZafmakeOutputRule, AFullDiskIsNamedWithItsReason) {
  TempDir dir;
  make_capture(dir.path(), "take.kom", 40);
  fs::create_symlink("/dev/full", dir.file("full"));
  const RunResult device =
      run_program("zafmake", {"-q", "-y", "-o", "full", "take.kom"}, dir.path());
  EXPECT_EQ(device.status, 1);
  EXPECT_EQ(device.err, "zafmake: take.kom: full: write error: No space left on device\n");
  zaftest::SmallTmpfs disk(dir.file("disk"), 16384);
  if (!disk.mounted()) GTEST_SKIP() << "no right to mount a file system";
  const RunResult full = run_program("zafmake", {"-q", "-o", "disk/x.zaf", "take.kom"}, dir.path());
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "zafmake: take.kom: disk/x.zaf: write error: No space left on device\n");
  EXPECT_TRUE(fs::is_empty(dir.file("disk")));
}

// Standard input that is no capture or media stops before a byte is copied; one larger
// than the cap stops at the cap.
TEST(ZafmakePipes, CheckedFirstAndCapped) {
  TempDir dir;
  fs::create_directory(dir.file("tmp"));
  make_capture(dir.path(), "take.kom", 20);
  struct Case {
    const char* what;
    std::string line;
    std::string message;
  };
  const Case cases[] = {
      {"endless zeros", "-o x.zaf - < /dev/zero",
       "zafmake: standard input: standard input holds neither a KOM capture nor a media file "
       "kommake reads\n"},
      {"text", "-o x.zaf - < file",
       "zafmake: standard input: standard input holds neither a KOM capture "
       "nor a media file kommake reads\n"},
      {"over the cap", "--max-input-size=2K -o x.zaf - < take.kom",
       "zafmake: standard input: standard input brings more than 2 KiB (--max-input-size raises "
       "the cap)\n"},
      {"a capture by a pipe, over the cap", "--max-input-size 1K -o x.zaf <(cat take.kom)",
       "the pipe brings more than 1 KiB (--max-input-size raises the cap)\n"},
  };
  zaftest::write_file(dir.file("file"), zaftest::bytes_of("just some text, long enough to tell\n"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int status = -1;
    const std::string err =
        shell_in(dir.path(),
                 "TMPDIR=tmp bash -c \"" + zafmake_command() + " -q " + c.line + "\" 2>&1", status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
    EXPECT_FALSE(fs::exists(dir.file("x.zaf")));
  }
  int status = -1;
  shell_in(dir.path(), zafmake_command() + " -q --max-input-size=1M -o ok.zaf - < take.kom",
           status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(read_file(dir.file("ok.zaf")).empty());
}

struct StopRun {
  TempDir dir;
  zaftest::Child child;
  std::string tmp() const { return dir.file("tmp"); }
};

// zafmake started on args in dir, its scratch folders under dir/tmp.
void start_zafmake(StopRun& run, const std::string& program, const std::vector<std::string>& args,
                   std::vector<std::string> env = {}) {
  fs::create_directory(run.tmp());
  zaftest::ChildSetup setup;
  setup.path = program;
  setup.args = args;
  setup.cwd = run.dir.path();
  env.push_back("TMPDIR=" + run.tmp());
  setup.env_set = env;
  run.child = zaftest::start_child(setup, run.dir.file("out.txt"), run.dir.file("err.txt"));
  ASSERT_GT(run.child.pid, 0);
}

// A stop while zafmake waits on a pipe whose writer sends nothing: it ends at once, says
// the input was interrupted, and leaves no scratch folder.
TEST(ZafmakeStop, ASilentPipeDoesNotHoldAStop) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    StopRun run;
    ASSERT_EQ(mkfifo(run.dir.file("pipe").c_str(), 0600), 0);
    const int writer = open(run.dir.file("pipe").c_str(), O_RDWR);  // open, and silent
    start_zafmake(run, zaftest::bin_dir() + "/zafmake", {"-o", "x.zaf", "pipe"});
    ASSERT_TRUE(wait_until([&] { return !fs::is_empty(run.tmp()); }));
    kill(run.child.pid, signal_number);
    const zaftest::ChildResult r = zaftest::wait_child(run.child, kBoundMs);
    close(writer);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 128 + signal_number);
    EXPECT_NE(r.err.find("zafmake: pipe: interrupted\n"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(run.tmp()));
    EXPECT_FALSE(fs::exists(run.dir.file("x.zaf")));
  }
}

// zafmake beside a stand-in kommake that announces itself and then runs until stopped,
// noting the signal that reached it (or, with STAND_IN=exit130, ends as if Ctrl-C had
// reached it alone).
std::string stand_in_tools(const TempDir& dir) {
  const std::string bin = dir.file("bin");
  fs::create_directory(bin);
  fs::copy_file(zaftest::bin_dir() + "/zafmake", bin + "/zafmake");
  zaftest::write_file(bin + "/kommake",
                      zaftest::bytes_of("#!/bin/sh\n"
                                        "[ \"$STAND_IN\" = exit130 ] && exit 130\n"
                                        "trap 'echo TERM > \"$MARK\"; exit 143' TERM\n"
                                        "touch \"$MARK.started\"\n"
                                        "while :; do sleep 0.05; done\n"));
  fs::permissions(bin + "/kommake", fs::perms::owner_all);
  zaftest::write_file(dir.file("movie.mp4"), zaftest::bytes_of("....ftypisom a movie"));
  return bin + "/zafmake";
}

TEST(ZafmakeStop, TheRunningStepGetsTheSignalAndTheInputIsInterrupted) {
  StopRun run;
  const std::string mark = run.dir.file("mark");
  start_zafmake(run, stand_in_tools(run.dir), {"movie.mp4"}, {"MARK=" + mark});
  ASSERT_TRUE(wait_until([&] { return fs::exists(mark + ".started"); }));
  kill(run.child.pid, SIGTERM);
  const zaftest::ChildResult r = zaftest::wait_child(run.child, kBoundMs);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 128 + SIGTERM);
  EXPECT_EQ(read_file(mark), zaftest::bytes_of("TERM\n"));
  EXPECT_NE(r.err.find("zafmake: movie.mp4: interrupted\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("exit status"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_empty(run.tmp()));
  EXPECT_FALSE(fs::exists(run.dir.file("movie.zaf")));
}

TEST(ZafmakeStop, AStepEndedByCtrlCIsInterruptedNotFailed) {
  StopRun run;
  start_zafmake(run, stand_in_tools(run.dir), {"movie.mp4"},
                {"STAND_IN=exit130", "MARK=/dev/null"});
  const zaftest::ChildResult r = zaftest::wait_child(run.child, kBoundMs);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("zafmake: movie.mp4: interrupted\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("exit status 130"), std::string::npos) << r.err;
}

// Scratch folders of ended processes on this host go; a live process's, and another
// host's, stay.
TEST(ZafmakeStop, ALaterRunRemovesScratchFoldersOfEndedRuns) {
  TempDir dir;
  fs::create_directory(dir.file("tmp"));
  make_capture(dir.path(), "take.kom", 20);
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::string host = host_field();
  const std::string dead = "zafmake-" + host + "-" + std::to_string(ended) + "-abc123";
  const std::string live = "zafmake-" + host + "-" + std::to_string(getpid()) + "-def456";
  const std::string other = "zafmake-elsewhere-" + std::to_string(ended) + "-ghi789";
  for (const std::string& name : {dead, live, other}) {
    fs::create_directory(dir.file("tmp/" + name));
    zaftest::write_file(dir.file("tmp/" + name + "/chain.zaf3"), zaftest::bytes_of("partial"));
  }
  int status = -1;
  shell_in(dir.path(), "TMPDIR=tmp " + zafmake_command() + " -q take.kom", status);
  EXPECT_EQ(status, 0);
  std::vector<std::string> expected = {live, other};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(dir.file("tmp")), expected);
}

// After an interruption the rerun makes only what is missing; what the first run made is
// kept and counts as made. A foreign file under an output's name still stops its input.
TEST(ZafmakeRerun, MakesOnlyWhatIsMissing) {
  TempDir dir;
  make_capture(dir.path(), "a.kom", 20);
  make_capture(dir.path(), "b.kom", 24);
  ASSERT_EQ(run_program("zafmake", {"-q", "a.kom"}, dir.path()).status, 0);
  struct stat before {};
  ASSERT_EQ(stat(dir.file("a.zaf").c_str(), &before), 0);
  const RunResult r = run_program("zafmake", {"a.kom", "b.kom"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("a.kom -> a.zaf: kept, made by an earlier run ("), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("b.kom -> b.zaf: 24 frames"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2 of 2 made\n"), std::string::npos) << r.out;
  struct stat after {};
  ASSERT_EQ(stat(dir.file("a.zaf").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // not made again

  // Other options, another input's clip, a foreign file, a changed input: not this work.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string refused;
  };
  zaftest::write_file(dir.file("b.zaf3"), zaftest::bytes_of("not a clip"));
  const Case cases[] = {
      {"other options", {"--filter=average", "a.kom"}, "a.zaf"},
      {"another input's clip", {"-o", "a.zaf", "b.kom"}, "a.zaf"},
      {"a foreign file", {"--stage=zaf3", "b.kom"}, "b.zaf3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult other = run_program("zafmake", args, dir.path());
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(other.err,
              "zafmake: " + c.args.back() + ": " + c.refused + " exists (--force replaces it)\n");
  }
  const Bytes b = read_file(dir.file("b.kom"));
  fs::remove(dir.file("b.kom"));
  zaftest::write_file(dir.file("b.kom"), b);  // the same bytes, but written again
  EXPECT_EQ(run_program("zafmake", {"-q", "b.kom"}, dir.path()).status, 1);
}

// A folder of the toolkit's programs beside a copy of zafmake (which runs those beside it),
// with some of them replaced by the shell scripts given; returns the copy's path.
std::string fake_tools(const TempDir& dir,
                       const std::vector<std::pair<std::string, std::string>>& scripts) {
  const std::string bin = dir.file("fake-bin");
  fs::create_directory(bin);
  fs::copy_file(zaftest::bin_dir() + "/zafmake", bin + "/zafmake");
  for (const auto& e : fs::directory_iterator(zaftest::bin_dir())) {
    const std::string name = e.path().filename().string();
    if (name != "zafmake") fs::create_symlink(e.path(), bin + "/" + name);
  }
  for (const auto& [program, script] : scripts) {
    fs::remove(bin + "/" + program);
    zaftest::write_file(bin + "/" + program, zaftest::bytes_of("#!/bin/sh\n" + script));
    fs::permissions(bin + "/" + program, fs::perms::owner_all);
  }
  return bin + "/zafmake";
}

// Whether a process has ended (a zombie, not yet reaped by whoever took it over, has).
bool process_gone(pid_t pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (f == nullptr) return true;
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  const char* close = read ? std::strrchr(line, ')') : nullptr;
  return close == nullptr || close[1] == '\0' || close[2] == 'Z' || close[2] == 'X';
}

// The process numbers the stand-ins wrote into a folder, one file each.
std::vector<pid_t> pids_in(const std::string& folder) {
  std::vector<pid_t> pids;
  for (const auto& e : fs::directory_iterator(folder))
    pids.push_back(pid_t(std::stol(e.path().filename().string())));
  return pids;
}

// zafmake killed outright while two inputs are being made at once: the programs it started
// (one from each worker) end with it, and the next run removes the scratch folders it left.
TEST(ZafmakeStop, NoProgramOutlivesZafmakeKilledOutright) {
  StopRun run;
  fs::create_directories(run.dir.file("in"));
  fs::create_directories(run.dir.file("pids"));
  for (const char* name : {"in/a.mp4", "in/b.mp4"})
    zaftest::write_file(run.dir.file(name), zaftest::bytes_of("....ftypisom a movie"));
  make_capture(run.dir.path(), "take.kom", 20);
  const std::string zafmake =
      fake_tools(run.dir, {{"kommake", "echo $$ > \"$PIDS/$$\"\nexec sleep 600\n"}});
  start_zafmake(run, zafmake, {"-j", "2", "-o", "out/", "in"}, {"PIDS=" + run.dir.file("pids")});
  ASSERT_TRUE(wait_until([&] { return pids_in(run.dir.file("pids")).size() == 2; }));
  const std::vector<pid_t> programs = pids_in(run.dir.file("pids"));
  kill(run.child.pid, SIGKILL);
  const zaftest::ChildResult r = zaftest::wait_child(run.child, kBoundMs);
  EXPECT_EQ(r.status, 128 + SIGKILL);
  for (const pid_t pid : programs) {
    EXPECT_TRUE(wait_until([&] { return process_gone(pid); })) << "kommake " << pid << " runs on";
    if (!process_gone(pid)) kill(pid, SIGKILL);
  }
  EXPECT_EQ(names_in(run.tmp()).size(), 2u);  // left by the killed run
  int status = -1;
  shell_in(run.dir.path(), "TMPDIR=tmp " + zafmake_command() + " -q take.kom", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::is_empty(run.tmp()));
}

// A scratch folder goes only when its lock can be taken: a live run's stays while another
// run comes and goes, and that run then finishes; the lock, not the process number in the
// name, decides.
TEST(ZafmakeStop, ALiveRunsScratchFolderIsNotRemoved) {
  StopRun run;
  make_capture(run.dir.path(), "take.kom", 20);
  zaftest::write_file(run.dir.file("movie.mp4"), zaftest::bytes_of("....ftypisom a movie"));
  // A kommake that waits for its cue, then gives a capture.
  const std::string zafmake = fake_tools(
      run.dir, {{"kommake", "touch \"$CUE.waiting\"\n"
                            "while [ ! -e \"$CUE\" ]; do sleep 0.05; done\n"
                            "for last; do :; done\n"
                            "cp \"$CAPTURE\" \"$last\"\n"}});
  const std::string cue = run.dir.file("cue");
  start_zafmake(run, zafmake, {"-q", "movie.mp4"},
                {"CUE=" + cue, "CAPTURE=" + run.dir.file("take.kom")});
  ASSERT_TRUE(wait_until([&] { return fs::exists(cue + ".waiting"); }));
  const std::vector<std::string> live = names_in(run.tmp());
  ASSERT_EQ(live.size(), 1u);

  // Beside it: one whose name gives a process that has ended but whose lock is held (a run
  // in another process namespace), and one of a live process number whose lock is free.
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::string held = "zafmake-" + host_field() + "-" + std::to_string(ended) + "-held00";
  const std::string free = "zafmake-" + host_field() + "-" + std::to_string(getpid()) + "-free00";
  for (const std::string& name : {held, free}) {
    fs::create_directory(run.tmp() + "/" + name);
    zaftest::write_file(run.tmp() + "/" + name + "/lock", {});
  }
  const int lock = open((run.tmp() + "/" + held + "/lock").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);

  int status = -1;
  shell_in(run.dir.path(), "TMPDIR=tmp " + zafmake_command() + " -q -o other.zaf take.kom",
           status);
  EXPECT_EQ(status, 0);
  std::vector<std::string> expected = {live[0], held};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(run.tmp()), expected);
  close(lock);

  zaftest::write_file(cue, {});
  const zaftest::ChildResult r = zaftest::wait_child(run.child, kBoundMs);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(read_file(run.dir.file("movie.zaf")).empty());
}

// A program that ends with status 0 and writes nothing (as on a usage text) fails its input
// with a message naming it, whichever step it is; no other program's complaint, no abort.
TEST(ZafmakeFakeTools, AStepThatMakesNothingIsNamed) {
  for (const char* program : {"kom2zaf", "zafcv", "pcmlift", "adpdec", "zafpls"}) {
    SCOPED_TRACE(program);
    StopRun run;
    make_capture(run.dir.path(), "take.kom", 20);
    start_zafmake(run, fake_tools(run.dir, {{program, "exit 0\n"}}), {"-q", "take.kom"});
    const zaftest::ChildResult r = zaftest::wait_child(run.child, kBoundMs);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("zafmake: take.kom: ") + program + ": made no output\n");
    EXPECT_FALSE(fs::exists(run.dir.file("take.zaf")));
    EXPECT_TRUE(fs::is_empty(run.tmp()));
  }
}

// kommake refusing its command line says why and then points to its help: zafmake shows
// every line of the why, on standard error, in the summary and in --json, without the hint
// (the options are zafmake's). Once as kommake says it when given an option it refuses, once
// from a stand-in that says two lines.
TEST(ZafmakeFakeTools, KommakesOwnReasonsReachTheUserWhole) {
  const struct {
    const char* script;
    std::vector<std::string> lines;
  } cases[] = {
      {"exec \"$REAL\" --fps=300 \"$@\"\n", {"--fps: '300' is not a number from 1 to 255"}},
      {"echo 'kommake: --fill: the first reason' >&2\n"
       "echo 'kommake: media.mp4: and the second, about the file' >&2\n"
       "echo \"Try 'kommake --help'.\" >&2\nexit 1\n",
       {"--fill: the first reason", "movie.mp4: and the second, about the file"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    TempDir dir;
    zaftest::write_file(dir.file("movie.mp4"), zaftest::bytes_of("....ftypisom a movie"));
    const std::string zafmake = fake_tools(dir, {{"kommake", c.script}});
    zaftest::ChildSetup setup;
    setup.path = zafmake;
    setup.cwd = dir.path();
    setup.env_set = {"REAL=" + zaftest::bin_dir() + "/kommake"};
    setup.args = {"movie.mp4"};
    const zaftest::ChildResult r = zaftest::run_child(setup, dir.path());
    EXPECT_EQ(r.status, 1);
    std::string err, summary;
    for (const std::string& line : c.lines) {
      err += "zafmake: movie.mp4: kommake: " + line + "\n";
      summary += "movie.mp4: failed: kommake: " + line + "\n";
    }
    EXPECT_EQ(r.err, err);
    EXPECT_EQ(r.out, summary + "0 of 1 made, 1 failed\n");

    setup.args = {"--json", "movie.mp4"};
    const zaftest::ChildResult json = zaftest::run_child(setup, dir.path());
    EXPECT_EQ(json.status, 1);
    std::string message;
    for (const std::string& line : c.lines) message += (message.empty() ? "" : "\\u000a") + line;
    EXPECT_NE(json.out.find("\"ok\": false, \"program\": \"kommake\", \"message\": \"" + message +
                            "\"}"),
              std::string::npos)
        << json.out;
    EXPECT_FALSE(fs::exists(dir.file("movie.zaf")));
  }
}

// Another clip lands under the output's name while this one is being made: it stays, and
// the input fails saying so.
TEST(ZafmakeFakeTools, AClipThatAppearsMeanwhileIsNotReplaced) {
  StopRun run;
  make_capture(run.dir.path(), "take.kom", 20);
  const std::string zafmake = fake_tools(
      run.dir, {{"zafpls", "echo theirs > \"$THEIRS\"\nexec \"$REAL\" \"$@\"\n"}});
  start_zafmake(run, zafmake, {"-q", "take.kom"},
                {"THEIRS=" + run.dir.file("take.zaf"), "REAL=" + zaftest::bin_dir() + "/zafpls"});
  const zaftest::ChildResult r = zaftest::wait_child(run.child, kBoundMs);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "zafmake: take.kom: take.zaf: appeared while this was being made; not replaced\n");
  EXPECT_EQ(read_file(run.dir.file("take.zaf")), zaftest::bytes_of("theirs\n"));
  EXPECT_TRUE(fs::is_empty(run.tmp()));
}

// A still picture states no length: the message names what zafmake takes for one, which
// then makes the clip.
TEST(ZafmakeMediaMessages, AStillPictureAsksForEnd) {
  for (const char* program : {"kommake", "zafplay"})
    if (!zaftest::file_exists(zaftest::bin_dir() + "/" + program))
      GTEST_SKIP() << program << " is not built";
  TempDir dir;
  make_capture(dir.path(), "take.kom", 4);
  ASSERT_EQ(run_program("zafplay", {"--sheet=still.png", "take.kom"}, dir.path()).status, 0);
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"--start", "0"}}) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-q", "still.png"});
    const RunResult r = run_program("zafmake", args, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zafmake: still.png: kommake: still.png: does not say how long it lasts; "
                     "give --duration or --end (such as --duration 1s)\n");
  }
  EXPECT_EQ(run_program("zafmake", {"-q", "--end", "1s", "still.png"}, dir.path()).status, 0);
  EXPECT_FALSE(read_file(dir.file("still.zaf")).empty());
  // --duration is the clip's length: the clip of --end at that time, or that many frames.
  for (const char* length : {"1s", "0:01", "25"}) {
    SCOPED_TRACE(length);
    EXPECT_EQ(run_program("zafmake", {"-q", "--duration", length, "-o", "long.zaf", "-y", "still.png"},
                          dir.path()).status,
              0);
    EXPECT_EQ(read_file(dir.file("long.zaf")), read_file(dir.file("still.zaf")));
  }
}

}  // namespace
