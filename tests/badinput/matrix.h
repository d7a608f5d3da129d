// The bad-input matrix: each row runs one built program in a fresh folder that holds a
// standard set of inputs made by the chain itself, and checks how the run ends (status and
// message, within a time limit), that no input changed, what the output holds, and that no
// temporary file or scratch folder is left (in the folder, or in TMPDIR, which is the
// folder's "tmp").
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace badinput {

using zaftest::Bytes;
using Files = std::map<std::string, Bytes>;

// Every row's folder holds these, made once by the programs from one komgen capture:
//   good.kom  capture (3 frames, 104-byte blocks)   good.z3  kom2zaf's ZAF3 of it
//   good.z4   zafcv's ZAF4 of good.z3                good.adp pcmlift's sound of good.kom
//   good.pcm  adpdec's 8-bit PCM of good.adp         good.z5  zafpls's ZAF5 of good.z4, good.pcm
//   empty (0 bytes), file (one byte), dir/ (a folder), zero -> /dev/zero, full -> /dev/full
// and never "missing".
const Bytes& standard_file(const std::string& name);

// The bytes of name in files: a test failure, and no bytes, when it is not there.
const Bytes& file_in(const Files& files, const std::string& name);

// What a row expects of a file after the run.
enum class Holds {
  anything,  // not checked
  nothing,   // the file does not exist
  empty,     // it exists and is empty
  same_as,   // it holds exactly the standard file (or extra file) named by reference
  start_of,  // it holds a shorter start of that file: what was written before a failure
  size,      // it holds this many bytes
  // A damaged input that a program may read through: with status 0 the file is as large
  // as the reference (all there), with status 1 it does not exist (see kZeroOrOne).
  whole_or_nothing,
};

// A row's status for such a damage: 0 or 1, the message checked only with 1.
constexpr int kZeroOrOne = -1;

struct Output {
  std::string name = {};
  Holds holds = Holds::anything;
  std::string reference = {};
  std::size_t size = 0;
};

struct Link {
  std::string name, target;
  bool hard = false;  // a hard link, else a symlink
};

// The folder "disk" as a small file system of its own: full (a file takes all of it) or
// read-only (refused even to root). A row that needs one is left out where mounting is.
enum class Disk { none, full, read_only };

struct Row {
  std::string what = {};
  std::vector<std::string> args = {};
  int status = 0;
  // The last line on the program's message stream; "" when that stream must stay empty. A
  // text ending in '*' only has to start the line (for texts made by libraries).
  std::string message = {};
  Output output = {};
  std::vector<std::pair<std::string, Bytes>> files = {};  // extra inputs for this row
  std::vector<Link> links = {};
  std::string fifo_from = {};  // a FIFO named "fifo", fed with this file while the row runs
  std::vector<std::string> dirs = {};  // extra folders
  // The folder is made read-only once it is filled; skipped as root, where that stops nothing.
  bool read_only = false;
  std::string stdin_from = {};  // a file of the folder ("fifo" too) on standard input
  // Once the feeder has put fifo_bytes of fifo_from into the FIFO (and holds it open, so the
  // program waits for more), and a temporary file or scratch folder exists where
  // wait_for_temporary says so, this signal goes to the program (status: how it ends then).
  int signal = 0;
  std::size_t fifo_bytes = 0;
  bool wait_for_temporary = false;
  Disk disk = Disk::none;
  std::string mentions = {};  // a name the message's line must hold
};

enum class Stream { out, err };

// Runs each row with program, whose messages go to the given stream, and checks it.
void run_rows(const std::string& program, Stream messages, const std::vector<Row>& rows);

// Whether the tests run as root, where file permissions do not stop writes.
bool running_as_root();

// The bytes of the standard file name, first count of them.
Bytes cut(const std::string& name, std::size_t count);

// A copy of the standard file name with bytes at offset replaced by the given ones.
Bytes patched(const std::string& name, std::size_t offset, const Bytes& bytes);

// The length of the KOM header of good.kom (up to and including its reserved byte).
std::size_t kom_header_bytes();

}  // namespace badinput
