// The two runners of one plan held to the same bytes: zafmake spawning the programs (every
// step's file kept with --keep) and the plan run in memory over the converters' cores, on
// captures at each sample rate, through both sound routes, with and without a filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chain/memory_runner.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "zafmake/chain_options.h"
#include "zafmake/command_line.h"

namespace {

namespace chain = zaf::chain;
using zaftest::Bytes;
using zaftest::RunResult;
using zaftest::TempDir;

// The extension zafmake keeps a step's file under, beside the output.
const char* kept_extension(chain::File file) {
  switch (file) {
    case chain::File::capture: return ".kom";
    case chain::File::grey_clip: return ".zaf3";
    case chain::File::coded_clip: return ".zaf4";
    case chain::File::adpcm: return ".adpcm";
    case chain::File::pcm: return ".pcm";
    case chain::File::sound_clip: break;
  }
  return ".zaf";
}

TEST(ZafmakeTwoRunners, SameBytesFromProcessesAndFromMemory) {
  struct Case {
    int rate_code, block_size, frames;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {4, 1040, 9, {}},                                        // adpdec 15.6 -> 10.4 kHz
      {4, 1040, 9, {"--thin", "--no-drift"}},                  // adpthin
      {4, 520, 12, {"--rate", "15600", "--filter", "flicker", "--level", "2"}},
      {3, 520, 10, {"--rate", "15600", "--volume", "2.5", "--weights", "3,5,7"}},
      {2, 390, 11, {"--filter", "average", "--black", "2", "--white", "3", "--start", "2",
                    "--end", "0.5s"}},
      {3, 693, 8, {"--start", "1", "--stage", "zaf4", "--filter", "flicker"}},
  };
  for (const Case& c : cases) {
    const std::string what = "rate code " + std::to_string(c.rate_code) + ", block " +
                             std::to_string(c.block_size) + ", " +
                             ::testing::PrintToString(c.options);
    TempDir dir;
    const RunResult komgen = zaftest::run_program(
        "komgen",
        {"-n", std::to_string(c.frames), "-r", std::to_string(c.rate_code), "-b",
         std::to_string(c.block_size), "-o", "take.kom"},
        dir.path());
    ASSERT_EQ(komgen.status, 0) << what << ": " << komgen.err;
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--keep", "--quiet", "-o", "out.zaf", "take.kom"});
    const RunResult made = zaftest::run_program("zafmake", args, dir.path());
    ASSERT_EQ(made.status, 0) << what << ": " << made.err;

    // The same command line read as zafmake reads it, then planned and run in memory.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    zafmake::Settings settings;
    std::string error;
    ASSERT_TRUE(zafmake::parse_command_line(argv, settings, error)) << error;
    const Bytes capture = zaftest::read_file(dir.file("take.kom"));
    chain::MemoryReader in(capture);
    chain::CaptureInfo info;
    chain::Plan plan;
    ASSERT_TRUE(chain::check_capture(in.get(), info, error)) << error;
    ASSERT_TRUE(chain::make_plan(info, zafmake::chain_options(settings), plan, error)) << error;
    const chain::MemoryRun run = chain::run_in_memory(plan, capture);
    ASSERT_TRUE(run.ok) << what << ": " << run.step << ": " << run.message;

    for (const chain::Step& step : plan.steps) {
      const chain::File file = step_output(step);
      const std::string kept =
          file == plan.output() ? "out.zaf" : std::string("out") + kept_extension(file);
      const Bytes from_processes = zaftest::read_file(dir.file(kept));
      EXPECT_FALSE(from_processes.empty()) << what << ": " << kept;
      // Compared whole, not printed: the files run to tens of kilobytes.
      EXPECT_TRUE(run.file(file) == from_processes)
          << what << ": " << kept << " (" << run.file(file).size() << " bytes in memory, "
          << from_processes.size() << " from the programs)";
    }
  }
}

}  // namespace
