// A media file held in memory makes the capture the same file makes from its name: the
// custom I/O reads, seeks and tells the size as a file does.
#include "kommake/capture_maker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "media/tests/synthetic_media.h"
#include "tests/support/files.h"

namespace {

// The capture of source made by maker into memory; empty with the error on failure.
template <typename Source>
zaftest::Bytes capture_of(const Source& source, const kommake::MakeSettings& settings,
                          std::string& error) {
  char* bytes = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&bytes, &size);
  kommake::MakeReport report;
  const bool made = kommake::make_capture(source, settings, out, {}, report, error);
  std::fclose(out);
  zaftest::Bytes capture;
  if (made) capture.assign(bytes, bytes + size);
  std::free(bytes);
  return capture;
}

TEST(CaptureMaker, FileInMemoryMakesTheSameCapture) {
  zaftest::TempDir dir;
  synthetic::MediaSettings media;
  media.seconds = 2;
  // MP4 keeps its index at the end; a start of 1 s seeks in both containers.
  for (const char* name : {"clip.mp4", "clip.mkv"})
    for (const double start : {0.0, 1.0}) {
      SCOPED_TRACE(std::string(name) + " from " + std::to_string(start) + " s");
      const std::string path = dir.file(name);
      std::string error;
      ASSERT_TRUE(synthetic::write_media(path, media, error)) << error;
      kommake::MakeSettings settings;
      settings.start = start;
      const zaftest::Bytes from_file = capture_of(path, settings, error);
      ASSERT_FALSE(from_file.empty()) << error;
      const zaftest::Bytes file = zaftest::read_file(path);
      EXPECT_EQ(capture_of(std::span<const uint8_t>(file), settings, error), from_file) << error;
    }
}

// What cannot be opened is refused with a reason, as a file on disk is.
TEST(CaptureMaker, BytesThatAreNoMediaAreRefused) {
  const zaftest::Bytes junk(4096, 0x5a);
  std::string error;
  EXPECT_TRUE(capture_of(std::span<const uint8_t>(junk), {}, error).empty());
  EXPECT_NE(error.find("cannot"), std::string::npos) << error;
}

}  // namespace
