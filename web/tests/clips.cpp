/*
 * Runs the chain's programs one after another inside a test's own folder, where each later step
 * reads a file an earlier one left there.
 */
#include "web/tests/clips.h"

#include <gtest/gtest.h>

#include "tests/support/process.h"

namespace zafweb_test {

bool programs_built(const std::vector<std::string>& programs) {
  for (const std::string& p : programs)
    if (!zaftest::file_exists(zaftest::bin_dir() + "/" + p)) return false;
  return true;
}

void run(const zaftest::TempDir& dir, const std::string& program,
         const std::vector<std::string>& args) {
  const zaftest::RunResult r = zaftest::run_program(program, args, dir.path());
  // A fatal assertion leaves run alone, not its caller, so a test that must stop wraps the call in
  // ASSERT_NO_FATAL_FAILURE.
  ASSERT_EQ(r.status, 0) << program << ": " << r.err << r.out;
}

void make_clips(const zaftest::TempDir& dir, const std::vector<std::string>& komgen_args) {
  std::vector<std::string> args = komgen_args;
  args.push_back("capture.kom");
  run(dir, "komgen", args);
  run(dir, "zafmake", {"-q", "-y", "-o", "clip5.zaf", "capture.kom"});
  run(dir, "kom2zaf", {"capture.kom"});  // writes capture.ZAF
  run(dir, "zafcv", {"capture.ZAF", "clip4.zaf"});
}

}  // namespace zafweb_test
