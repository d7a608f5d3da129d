// Clips the page's desktop tests load: komgen's captures and the chain's clips made from
// them by the built programs in a test's own folder.
#pragma once

#include <string>
#include <vector>

#include "tests/support/files.h"

namespace zafweb_test {

// Whether every program is built (the test skips itself if not).
bool programs_built(const std::vector<std::string>& programs);

// Runs bin/program with args in dir; fails the test when it exits with a status other than 0.
void run(const zaftest::TempDir& dir, const std::string& program,
         const std::vector<std::string>& args);

// In dir: capture.kom (komgen with extra), then from it capture.ZAF
// (ZAF3), clip4.zaf and clip5.zaf.
void make_clips(const zaftest::TempDir& dir, const std::vector<std::string>& komgen_args = {});

}  // namespace zafweb_test
