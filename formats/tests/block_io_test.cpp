// Stream set-up of the converters: streams past the last large buffer keep working with
// their own.
#include "formats/block_io.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(LargeBuffers, StreamsBeyondTheLastBufferKeepTheirOwn) {
  std::vector<std::FILE*> streams;
  const std::string text(3 * zaf::kStreamBufferBytes / 2, 'x');
  for (int i = 0; i < zaf::kBufferedStreams + 2; ++i) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    zaf::use_large_buffer(f);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
    streams.push_back(f);
  }
  for (std::FILE* f : streams) {
    std::rewind(f);
    std::string back(text.size(), '\0');
    EXPECT_EQ(std::fread(back.data(), 1, back.size(), f), text.size());
    EXPECT_EQ(back, text);
    std::fclose(f);
  }
}

}  // namespace
