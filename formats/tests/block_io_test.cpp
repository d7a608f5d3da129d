// Stream set-up of the converters: streams past the last large buffer keep working with
// their own. Skipping forward seeks where it can and reads through a pipe.
#include "formats/block_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

TEST(SkipForward, SeeksInAFileAndReadsThroughAPipe) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  for (int i = 0; i < 10000; ++i) std::fputc(i % 251, file);
  std::rewind(file);
  zaf::skip_forward(file, 9000);
  EXPECT_EQ(std::fgetc(file), 9000 % 251);
  zaf::skip_forward(file, 5000);  // past the end: the next read finds it
  EXPECT_EQ(std::fgetc(file), EOF);
  std::fclose(file);

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string bytes = std::string(9000, 'a') + "bc";
  ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  close(ends[1]);
  std::FILE* pipe_in = fdopen(ends[0], "r");
  ASSERT_NE(pipe_in, nullptr);
  zaf::skip_forward(pipe_in, 9001);
  EXPECT_EQ(std::fgetc(pipe_in), 'c');
  zaf::skip_forward(pipe_in, 10);
  EXPECT_EQ(std::fgetc(pipe_in), EOF);
  std::fclose(pipe_in);
}

}  // namespace
