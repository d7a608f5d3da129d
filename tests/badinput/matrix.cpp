/*
 * Runs each row's program on bad input in a fresh folder and reports every broken expectation as a
 * non-fatal test failure, so later rows still run. run_rows drives a row: prepare and mount_disk
 * set up the folder, an optional feeder child supplies a FIFO, the program runs as another child,
 * and the check functions compare what it left with the row. The standard inputs are built on
 * first use and shared read-only by all rows. The checks need the program to have ended, so they
 * come after wait_child.
 */
#include "tests/badinput/matrix.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "tests/support/child_process.h"
#include "tests/support/process.h"
#include "tests/support/small_tmpfs.h"

namespace badinput {

namespace {

constexpr int kTimeLimitMs = 20000;  // a run that takes longer counts as a hang
constexpr int kPollMs = 10;
constexpr size_t kDiskBytes = 64 * 1024;


// Makes the standard inputs with the programs, once.
Files make_standard_files() {
  zaftest::TempDir dir;
  auto step = [&](const std::string& program, const std::vector<std::string>& args) {
    const zaftest::RunResult r = zaftest::run_program(program, args, dir.path());
    // ADD_FAILURE does not stop the chain, so one broken program also shows up as failures of the
    // steps that need its output.
    if (r.status != 0) ADD_FAILURE() << program << " failed: " << r.out << r.err;
  };
  step("komgen", {"-n", "3", "-b", "104", "-o", "good.kom"});
  step("kom2zaf", {"good.kom"});
  // The rename has to come before zafcv, which reads the file under its new name.
  if (rename(dir.file("good.ZAF").c_str(), dir.file("good.z3").c_str()) != 0)
    ADD_FAILURE() << "no ZAF3 made";
  step("zafcv", {"-M2", "good.z3", "good.z4"});
  // The sound branch starts again from the capture; zafpls then joins it with the picture branch,
  // so it must run last.
  step("pcmlift", {"good.kom", "good.adp"});
  step("adpdec", {"good.adp", "good.pcm"});
  step("zafpls", {"good.z4", "good.pcm", "good.z5"});
  Files files;
  for (const char* name : {"good.kom", "good.z3", "good.z4", "good.adp", "good.pcm", "good.z5"})
    files[name] = zaftest::read_file(dir.file(name));
  files["empty"] = {};
  files["file"] = {'x'};
  return files;
}

const Files& standard_files() {
  // A function-local static is built once, by the first caller, so a failure in the chain is
  // reported in whichever test asks first.
  static const Files files = make_standard_files();
  return files;
}

// Fills a fresh folder with the standard set and the row's own inputs, links and folders;
// false when one of them cannot be made.
bool prepare(const zaftest::TempDir& dir, const Row& row) {
  for (const auto& [name, bytes] : standard_files()) zaftest::write_file(dir.file(name), bytes);
  for (const auto& [name, bytes] : row.files) zaftest::write_file(dir.file(name), bytes);
  // These links give the devices plain names inside the folder, so rows can pass "zero" and "full"
  // like any other file.
  bool made = mkdir(dir.file("dir").c_str(), 0755) == 0 && mkdir(dir.file("tmp").c_str(), 0755) == 0 &&
              symlink("/dev/zero", dir.file("zero").c_str()) == 0 &&
              symlink("/dev/full", dir.file("full").c_str()) == 0;
  // mkdir makes no parent folders, so a row must list a parent before its child.
  for (const std::string& d : row.dirs) made = made && mkdir(dir.file(d).c_str(), 0755) == 0;
  // link() needs an existing target and resolves it from the test's own working folder, hence the
  // full path. A symlink stores its target text as given, and that is resolved from the link's
  // folder, so the bare name works there.
  for (const Link& l : row.links)
    made = made && (l.hard ? link(dir.file(l.target).c_str(), dir.file(l.name).c_str())
                           : symlink(l.target.c_str(), dir.file(l.name).c_str())) == 0;
  return made;
}

// Drops one final newline, then keeps what follows the last line feed or carriage return, so
// progress text rewritten in place does not count: "10%\r20%\rdone\n" gives "done".
std::string last_line(const std::string& text) {
  if (text.empty()) return "";
  std::string t = text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
  const size_t cut = t.find_last_of("\n\r");
  return cut == std::string::npos ? t : t.substr(cut + 1);
}

void check_message(const std::string& stream, const std::string& message) {
  if (message.empty()) {
    EXPECT_EQ(stream, "") << "nothing expected on the message stream";
    return;
  }
  EXPECT_FALSE(stream.empty()) << "no message";
  EXPECT_EQ(stream.back(), '\n') << "a message ends its line";
  const std::string line = last_line(stream);
  // For "zafplay: full: *" only the first 15 characters are compared. substr stops at the end of a
  // shorter line, which then simply fails to match.
  if (message.back() == '*')
    EXPECT_EQ(line.substr(0, message.size() - 1), message.substr(0, message.size() - 1));
  else
    EXPECT_EQ(line, message);
}

void check_output(const zaftest::TempDir& dir, const Row& row, int status) {
  const Output& o = row.output;
  if (o.holds == Holds::anything) return;
  const std::string path = dir.file(o.name);
  if (o.holds == Holds::whole_or_nothing && status != 0) {
    // lstat does not follow links, so even a dangling symlink under the output's name counts as a
    // file that exists.
    struct stat st {};
    EXPECT_NE(lstat(path.c_str(), &st), 0) << o.name << " was left after a failure";
    return;
  }
  if (o.holds == Holds::nothing) {
    struct stat st {};
    EXPECT_NE(lstat(path.c_str(), &st), 0) << o.name << " was created";
    return;
  }
  if (!zaftest::file_exists(path)) {
    ADD_FAILURE() << o.name << " is missing";
    return;
  }
  const Bytes got = zaftest::read_file(path);
  Bytes reference;
  // The reference is looked up only for the kinds that use it, because standard_file reports a
  // failure for an unknown name and other rows may leave it empty. The row's own files are
  // searched first.
  if (o.holds == Holds::same_as || o.holds == Holds::start_of || o.holds == Holds::whole_or_nothing) {
    auto extra = std::find_if(row.files.begin(), row.files.end(),
                              [&](const auto& f) { return f.first == o.reference; });
    reference = extra != row.files.end() ? extra->second : standard_file(o.reference);
  }
  switch (o.holds) {
    case Holds::empty: EXPECT_TRUE(got.empty()) << o.name << " holds " << got.size(); break;
    case Holds::same_as: EXPECT_TRUE(got == reference) << o.name << " is not " << o.reference; break;
    case Holds::start_of:
      // The output must be strictly shorter than the reference; an empty one passes as a start of
      // it.
      EXPECT_LT(got.size(), reference.size()) << o.name;
      EXPECT_TRUE(std::equal(got.begin(), got.end(), reference.begin()))
          << o.name << " is not a start of " << o.reference;
      break;
    case Holds::size: EXPECT_EQ(got.size(), o.size) << o.name; break;
    case Holds::whole_or_nothing:
      // Only the size is compared, since damaged input may decode to other bytes. Status is 0
      // here; the other case returned above.
      EXPECT_EQ(got.size(), reference.size()) << o.name << " is not all there";
      break;
    default: break;
  }
}

// The inputs of the row, byte for byte as they were before it ran.
void check_inputs_unchanged(const zaftest::TempDir& dir, const Row& row) {
  // Both lists are compared by name, so an extra file needs a name of its own: one that reused a
  // standard name could not match two different contents.
  for (const auto& [name, bytes] : standard_files())
    EXPECT_TRUE(zaftest::read_file(dir.file(name)) == bytes) << name << " changed";
  for (const auto& [name, bytes] : row.files)
    EXPECT_TRUE(zaftest::read_file(dir.file(name)) == bytes) << name << " changed";
}


// Temporary files (".NAME.tmp-XXXXXX" and the like) and scratch folders ("zafmake-...") left
// anywhere in the folder, its TMPDIR included; the disk's own filler is not one.
std::vector<std::string> leftovers(const zaftest::TempDir& dir) {
  namespace fs = std::filesystem;
  // Errors go into ec instead of being thrown, and end the walk with what was found so far. That
  // matters because wait_for_mid_run walks the folder while the program may be changing it.
  std::vector<std::string> found;
  std::error_code ec;
  for (auto e = fs::recursive_directory_iterator(dir.path(), ec); !ec && e != fs::end(e);
       e.increment(ec)) {
    const std::string name = e->path().filename().string();
    const bool in_tmp = e->path().parent_path() == fs::path(dir.file("tmp"));
    // The rfind call is a starts-with test. Entries directly inside "tmp" count whatever their
    // name is.
    if (name.find(".tmp") != std::string::npos || name.rfind("zafmake-", 0) == 0 || in_tmp)
      found.push_back(fs::relative(e->path(), dir.path()).string());
  }
  return found;
}

// Fills the disk to the last byte.
void fill(const std::string& disk) {
  std::FILE* f = std::fopen((disk + "/filler").c_str(), "wb");
  if (f == nullptr) return;
  const std::vector<char> block(4096, 0);
  // fwrite alone may only reach stdio's buffer; the flush after each block makes a full disk show
  // up as an error, which ends the loop.
  while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
  }
  std::fclose(f);
}

// Mounts the row's disk; false where that is refused.
bool mount_disk(const zaftest::TempDir& dir, const Row& row,
                std::optional<zaftest::SmallTmpfs>& disk) {
  if (row.disk == Disk::none) return true;
  disk.emplace(dir.file("disk"), kDiskBytes);
  if (!disk->mounted()) return false;
  if (row.disk == Disk::full) fill(dir.file("disk"));
  // Only a read-only disk is mounted a second time; a remount ignores the source and type, so they
  // are null. If it is refused, the row is skipped like one whose first mount failed.
  return row.disk != Disk::read_only ||
         mount(nullptr, dir.file("disk").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Waits until the feeder has written its part and, where the row says so, a temporary file
// or scratch folder exists; false when the program ends or the time runs out first.
bool wait_for_mid_run(zaftest::Child& program, const zaftest::TempDir& dir,
                      const std::string& fed, const Row& row) {
  // Makes at most 20000 / 10 = 2000 polls.
  for (int waited = 0; waited < kTimeLimitMs; waited += kPollMs) {
    if (!zaftest::child_running(program)) return false;
    if (zaftest::file_exists(fed) && (!row.wait_for_temporary || !leftovers(dir).empty()))
      return true;
    zaftest::sleep_ms(kPollMs);
  }
  return false;
}

}  // namespace

const Bytes& file_in(const Files& files, const std::string& name) {
  const auto f = files.find(name);
  if (f == files.end()) {
    ADD_FAILURE() << "no file " << name << " among the prepared ones";
    // Static, because the caller receives a reference that must outlive this call.
    static const Bytes none;
    return none;
  }
  return f->second;
}

const Bytes& standard_file(const std::string& name) { return file_in(standard_files(), name); }

void run_rows(const std::string& program, Stream messages, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(program + ": " + row.what);
    // The captured streams and the feeder's marker live in scratch, outside dir, so they cannot be
    // taken for leftovers of the program.
    zaftest::TempDir dir, scratch;
    std::optional<zaftest::SmallTmpfs> disk;  // unmounted before dir goes
    if (row.read_only && running_as_root()) continue;
    if (!prepare(dir, row)) {
      ADD_FAILURE() << "the row's files cannot be made";
      continue;
    }
    if (!mount_disk(dir, row, disk)) {
      std::printf("[  SKIPPED ROW ] %s: %s: no right to mount a file system\n", program.c_str(),
                  row.what.c_str());
      continue;
    }
    // Write permission goes only after the folder is filled. The FIFO is made later in the same
    // folder, so a row cannot combine read_only with fifo_from.
    if (row.read_only) chmod(dir.path().c_str(), 0555);

    zaftest::Child writer;
    const std::string fed = scratch.file("fed");
    if (!row.fifo_from.empty()) {
      if (mkfifo(dir.file("fifo").c_str(), 0644) != 0) {
        ADD_FAILURE() << "no FIFO";
        continue;
      }
      // Without a signal, cat ends after the file and the reader sees the end of input. With one,
      // descriptor 3 stays open through the sleep, so the reader blocks after fifo_bytes, and the
      // marker file appears only once those are written. exec keeps the feeder under writer.pid,
      // so the later SIGKILL reaches the sleep itself. fifo_from enters the shell text unquoted
      // and must be a plain name.
      zaftest::ChildSetup feed;
      feed.path = "/bin/sh";
      // With a signal to come, the feeder writes part of the file and keeps the FIFO open.
      feed.args = {"-c", row.signal == 0 ? "exec cat " + row.fifo_from + " > fifo"
                                         : "exec 3> fifo; head -c " + std::to_string(row.fifo_bytes) +
                                               " " + row.fifo_from + " >&3; : > " + fed +
                                               "; exec sleep 60"};
      feed.cwd = dir.path();
      writer = zaftest::start_child(feed, scratch.file("feed-out"), scratch.file("feed-err"));
    }
    zaftest::ChildSetup setup;
    setup.path = zaftest::bin_dir() + "/" + program;
    setup.args = row.args;
    setup.cwd = dir.path();
    setup.input_path = row.stdin_from;
    setup.env_set = {"TMPDIR=" + dir.file("tmp")};
    zaftest::Child child = zaftest::start_child(setup, scratch.file("stdout"), scratch.file("stderr"));
    if (row.signal != 0) {
      EXPECT_TRUE(wait_for_mid_run(child, dir, fed, row)) << "the run did not get under way";
      kill(child.pid, row.signal);
    }
    const zaftest::ChildResult r = zaftest::wait_child(child, kTimeLimitMs);
    if (!row.fifo_from.empty()) {
      // The feeder would otherwise sleep on for up to 60 seconds, and the wait below would use up
      // its whole limit.
      if (row.signal != 0) kill(writer.pid, SIGKILL);
      (void)zaftest::wait_child(writer, 1000);
    }

    if (r.timed_out) {
      ADD_FAILURE() << "hung: stopped after " << kTimeLimitMs << " ms";
      continue;
    }
    if (row.signal == 0) {
      // A status of 128 or more stands for an end by signal, as in a shell, where SIGSEGV gives
      // 139. Rows that send a signal are exempt and state their expected end in row.status.
      EXPECT_LT(r.status, 128) << "ended by a signal";
    }
    const std::string& stream = messages == Stream::err ? r.err : r.out;
    if (row.status == kZeroOrOne) {
      EXPECT_TRUE(r.status == 0 || r.status == 1) << "status " << r.status;
    } else {
      EXPECT_EQ(r.status, row.status);
    }
    // With kZeroOrOne, row.message describes the failing outcome, so it is not applied to a run
    // that ended with 0.
    if (row.status != kZeroOrOne || r.status != 0) check_message(stream, row.message);
    if (!row.mentions.empty()) {
      EXPECT_NE(last_line(stream).find(row.mentions), std::string::npos)
          << "the message does not name " << row.mentions;
    }
    check_output(dir, row, r.status);
    check_inputs_unchanged(dir, row);
    for (const std::string& name : leftovers(dir)) ADD_FAILURE() << "left behind: " << name;
    if (row.read_only) chmod(dir.path().c_str(), 0755);  // so that it can be removed
  }
}

bool running_as_root() { return geteuid() == 0; }

// A count beyond the end is lowered to the file's size and gives the whole file.
Bytes cut(const std::string& name, std::size_t count) {
  const Bytes& b = standard_file(name);
  return Bytes(b.begin(), b.begin() + std::ptrdiff_t(std::min(count, b.size())));
}

// Overwrites in place and never grows the copy, so offset plus the number of new bytes must fit in
// the file.
Bytes patched(const std::string& name, std::size_t offset, const Bytes& bytes) {
  Bytes b = standard_file(name);
  std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(offset));
  return b;
}

// The part before the first 0x1A byte may vary in length, so the mark is searched for: at index 40
// the header is 40 + 1 + 6 = 47 bytes. good.kom must contain the mark.
std::size_t kom_header_bytes() {
  const Bytes& kom = standard_file("good.kom");
  const auto mark = std::find(kom.begin(), kom.end(), uint8_t(0x1A));
  return std::size_t(mark - kom.begin()) + 1 + 6;  // the mark, count, block, rate, reserved
}

}  // namespace badinput
