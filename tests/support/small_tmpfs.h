// A small tmpfs mounted on a fresh folder, to fill a file system for real. Mounting needs
// the right to do so (root, as in a container); where it is refused, mounted() is false and
// the test that needs it skips.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace zaftest {

class SmallTmpfs {
 public:
  SmallTmpfs(const std::string& folder, size_t bytes) : folder_(folder) {
    const std::string size = "size=" + std::to_string(bytes);
    mounted_ = mkdir(folder.c_str(), 0755) == 0 &&
               mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
  }
  ~SmallTmpfs() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    rmdir(folder_.c_str());
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool mounted() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// Checks a run whose output filled the disk: status 1, message on standard output, and an
// output holding what fitted (at most limit bytes), the start of whole when that is given.
inline void expect_stopped_when_full(const RunResult& r, const std::string& message,
                                     const std::string& output, size_t limit,
                                     const Bytes* whole) {
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, message);
  const Bytes kept = read_file(output);
  EXPECT_GT(kept.size(), 0u);
  EXPECT_LE(kept.size(), limit);
  if (whole != nullptr) {
    ASSERT_LE(kept.size(), whole->size());
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), whole->begin()));
  }
}

}  // namespace zaftest
