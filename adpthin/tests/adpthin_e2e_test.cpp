// Both built programs, adpthin (thinning) and adpthin-plain, on files in a temporary
// folder: output bytes, console text, status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "adpthin/decode.h"
#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"
#include "tests/support/adpcm_streams.h"
#include "tests/support/sjis.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/streams.h"

using adpthin::Variant;
using zaftest::Bytes;
using zaftest::file_exists;
using zaftest::read_file;
using zaftest::sjis;
using zaftest::write_file;

namespace {

// Spelled out here and not taken from adpthin::kUsage, so a change to the program's text fails the
// usage test.
const std::string kUsage = "usage : adpthin <source file> <dest file>\n\n";

// Runs each test once per variant: the parameter picks both the executable and the expected bytes.
// Googletest builds a fresh fixture for every test, so tests do not see each other's files, but
// the cases looped over inside one test share dir_. Names passed to run are relative to that
// folder.
class AdpthinProgram : public testing::TestWithParam<Variant> {
 protected:
  bool thinning() const { return GetParam() == Variant::thinning; }
  zaftest::RunResult run(const std::vector<std::string>& args) {
    return zaftest::run_program(thinning() ? "adpthin" : "adpthin-plain", args, dir_.path());
  }
  std::string file(const std::string& name) const { return dir_.file(name); }

  zaftest::TempDir dir_;
};

// Googletest accepts only letters, digits and underscores in these suffixes, so a program name
// such as adpthin-plain would not do.
INSTANTIATE_TEST_SUITE_P(BothBuilds, AdpthinProgram,
                         testing::Values(Variant::thinning, Variant::plain),
                         [](const auto& info) {
                           return info.param == Variant::thinning ? "thinning" : "plain";
                         });

// Hand-worked bytes, independent of the decoder. Three 0x77 bytes decode to 143, 176, 248, 255,
// 255, 255; thinning keeps 143, (176 + 248) / 2 = 212, 255 and 255. Under -Z the predictor starts
// at -128: code 0 adds 2, the step-down takes 1, and -127 is written as 1. Adding -C changes
// nothing there, since step-down takes precedence over drift.
TEST_P(AdpthinProgram, SampleLists) {
  struct Case {
    Bytes source;
    std::vector<std::string> options;
    Bytes plain, thinned;
  } cases[] = {
      {{0x00, 0x00, 0x00}, {}, {129, 130, 131, 132, 133, 134}, {129, 130, 132, 133}},
      {{0x77, 0x77, 0x77}, {}, {143, 176, 248, 255, 255, 255}, {143, 212, 255, 255}},
      {{0x00}, {"-Z"}, {1, 2}, {1}},
      {{0x00}, {"-z", "-C"}, {1, 2}, {1}},
      {{0x00}, {"/c"}, {130, 132}, {130}},
      {{}, {}, {}, {}},
      {{0x77, 0x77, 0x77, 0x77, 0xF7, 0xF7},
       {},
       {143, 176, 248, 255, 255, 255, 255, 255, 255, 0, 255, 0},
       {143, 212, 255, 255, 255, 255, 0, 127}},
  };
  for (const Case& c : cases) {
    write_file(file("src"), c.source);
    std::vector<std::string> args = {"src"};
    args.insert(args.end(), c.options.begin(), c.options.end());  // options between the names
    args.push_back("dst");
    const auto r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    // dst still holds the previous case's output, so the empty source also shows that old contents
    // are cut off.
    EXPECT_EQ(read_file(file("dst")), thinning() ? c.thinned : c.plain) << c.source.size();
  }
}

TEST_P(AdpthinProgram, SampleCountsAndDataBytes) {
  for (size_t length : {1, 2, 3, 4, 7}) {
    Bytes source(length, 0x1A);
    source[0] = 0x0D;  // data like any other byte
    write_file(file("src"), source);
    const auto r = run({"src", "dst"});
    EXPECT_EQ(r.status, 0);
    // Indexed by source length; the zeros fill lengths the loop skips. Seven bytes are two whole
    // groups, 2 x 4 samples, plus one sample from the lone last byte: 9.
    const size_t thinned[] = {0, 1, 3, 4, 5, 0, 0, 9};
    EXPECT_EQ(read_file(file("dst")).size(), thinning() ? thinned[length] : 2 * length) << length;
  }
}

TEST_P(AdpthinProgram, LargeSource) {
  const Bytes source = zaftest::varied_bytes(50002);  // 16667 groups of three and a lone byte
  write_file(file("in.adp"), source);
  // Parallel to options by index. -Z sets step_down and leaves drift at its default of true, hence
  // {true, true}.
  const adpthin::Settings variants[] = {{true, false}, {false, false}, {true, true}};
  const std::vector<std::string> options[] = {{}, {"-C"}, {"-Z"}};
  for (int v = 0; v < 3; ++v) {
    std::vector<std::string> args = options[v];
    args.push_back("in.adp");
    args.push_back("out.pcm");
    const auto r = run(args);
    EXPECT_EQ(r.status, 0);
    std::FILE* in = zaftest::stream_of(source);
    std::FILE* out = std::tmpfile();
    // The expected bytes come from the same decode_stream the program calls, so this checks option
    // handling and file plumbing, not the decoding arithmetic.
    adpthin::decode_stream(in, out, variants[v], GetParam());
    const Bytes expected = zaftest::contents_of(out);
    std::fclose(in);
    std::fclose(out);
    EXPECT_EQ(read_file(file("out.pcm")), expected) << v;
    EXPECT_EQ(expected.size(), thinning() ? 4u * 16667 + 1 : 100004u);
  }
}

// Arguments are handled in order, and the destination is created as soon as its name is read. An
// unknown letter before dst therefore leaves no file, while one after it leaves an empty file.
TEST_P(AdpthinProgram, UsageCases) {
  struct Case {
    std::vector<std::string> args;
    bool dst_created;
  } cases[] = {
      {{}, false},
      {{"src"}, false},
      {{"src", "-C"}, false},
      {{"-C", "-Z"}, false},
      {{"src", "-V2", "dst"}, false},
      {{"src", "dst", "-4"}, true},
      {{"src", "dst", "-"}, true},
      {{"/", "src", "dst"}, false},
  };
  for (const Case& c : cases) {
    write_file(file("src"), Bytes{0x12});
    // A dst left by an earlier case would make the file_exists check below meaningless.
    std::remove(file("dst").c_str());
    const auto r = run(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kUsage);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(file_exists(file("dst")), c.dst_created) << c.args.size();
    EXPECT_TRUE(read_file(file("dst")).empty());
  }
}

TEST_P(AdpthinProgram, FatalMessages) {
  ASSERT_EQ(symlink("/dev/full", file("full").c_str()), 0);
  struct Case {
    std::vector<std::string> args;
    std::string out;
    // Refers to the file called dst only, so it is false where the case names another destination.
    bool dst_created;
  } cases[] = {
      {{"src", "dst", "third"}, sjis("ファイルの指定が違います\n"), true},
      {{"missing", "dst"}, sjis("読み込むファイルがオープンできません。\n"), false},
      {{"src", "nodir/dst"}, sjis("書き込むファイルがオープンできません。\n"), false},
      {{"src", "src"}, "Source and destination are the same file.\n", false},
      {{"src", "full"}, "file write error.\n", false},
  };
  const Bytes source(20000, 0x3C);
  for (const Case& c : cases) {
    write_file(file("src"), source);
    std::remove(file("dst").c_str());
    const auto r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.args[1];
    EXPECT_EQ(r.out, c.out) << c.args[1];
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(file_exists(file("dst")), c.dst_created) << c.args[1];
    EXPECT_TRUE(read_file(file("dst")).empty());
    // Matters most for the src-to-src case, where opening the destination for writing would empty
    // the source.
    EXPECT_EQ(read_file(file("src")), source);
  }
}

// The first failed write ends the run: an endless source into a device that takes nothing
// stops at once, and a full file system keeps what fitted before the failure.
TEST_P(AdpthinProgram, FirstFailedWriteEndsTheRun) {
  // Names that begin with '/' read as options: the devices are reached through links.
  ASSERT_EQ(symlink("/dev/full", file("full").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", file("zero").c_str()), 0);
  auto r = run({"zero", "full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "file write error.\n");
  EXPECT_EQ(r.err, "");

  const zaftest::SmallTmpfs disk(file("disk"), 64 * 1024);
  // Leaves only the rest of this test out; the device checks above have already run.
  if (!disk.mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here";
  // Gives 300000 samples plain or 200000 thinned, both well beyond the 65536 bytes of the disk.
  const Bytes source = zaftest::varied_bytes(150000);
  write_file(file("src"), source);
  bool ok = false;
  const Bytes whole = zaftest::output_of(
      source,
      [this](std::FILE* in, std::FILE* out) {
        // Default settings match a run without options, and the byte-by-byte reference keeps the
        // expected bytes independent of the fast path.
        return adpthin::decode_stream_reference(in, out, {}, GetParam());
      },
      ok);
  for (const std::string& input : {std::string("src"), std::string("zero")}) {
    // The endless source has no complete output to compare with, so it passes a null pointer.
    zaftest::expect_stopped_when_full(run({input, "disk/out"}), "file write error.\n",
                                      file("disk/out"), 64 * 1024,
                                      input == "src" ? &whole : nullptr);
    // Frees the space, so the second run also starts with an empty disk.
    std::remove(file("disk/out").c_str());
  }
}

}  // namespace
