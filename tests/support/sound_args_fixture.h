// A fixture for the sound decoders' command lines. It runs in its own temporary folder
// (names beginning with '/' would be options) that holds "src", bytes 1, 2, 3, and closes
// whatever streams a read left open.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/sound_args.h"
#include "tests/support/files.h"

namespace zaftest {

class SoundArgsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(home_, sizeof home_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    write_file("src", Bytes{1, 2, 3});
  }
  void TearDown() override {
    close_files();
    EXPECT_EQ(chdir(home_), 0);
  }
  void close_files() {
    if (files_.source) std::fclose(files_.source);
    if (files_.dest) std::fclose(files_.dest);
    files_ = {};
  }
  // The C strings of args, as a program receives them after its name.
  static std::vector<const char*> argv_of(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return argv;
  }

  TempDir dir_;
  char home_[4096] = {};
  zaf::SoundFiles files_;
};

}  // namespace zaftest
