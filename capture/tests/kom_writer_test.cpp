// The KOM writer: the file's order whatever order frames and sound come in, the counts the
// header sets, and failing writes.
#include "capture/kom_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/files.h"
#include "tests/support/streams.h"

namespace {

using zaf::capture::KomWriter;
using zaf::capture::Status;
using zaftest::Bytes;

constexpr int kFrames = 3, kBlock = 5;
constexpr std::string_view kText = " test\r\n";

struct Parts {
  std::array<uint8_t, zaf::kKomPaletteBytes> palette;
  std::array<uint8_t, zaf::kKomPixelBytes> pixels;
  Bytes block;
};

// Frame or block n, each byte telling which it is.
Parts parts(int n) {
  Parts p;
  p.palette.fill(uint8_t(0x10 + n));
  p.pixels.fill(uint8_t(0x20 + n));
  p.block.assign(kBlock, uint8_t(0x30 + n));
  return p;
}

Bytes expected_file() {
  Bytes b = zaftest::bytes_of("KOM3" + std::string(kText));
  b.insert(b.end(), {0x1A, 0x00, kFrames, 0x00, kBlock, 0x03, 0x00});
  for (int f = 0; f < kFrames; ++f) {
    const Parts p = parts(f);
    b.insert(b.end(), p.palette.begin(), p.palette.end());
    b.insert(b.end(), p.pixels.begin(), p.pixels.end());
  }
  for (int f = 0; f < kFrames; ++f) {
    const Parts p = parts(f);
    b.insert(b.end(), p.block.begin(), p.block.end());
  }
  return b;
}

constexpr zaf::KomHeader kHeader = {kFrames, kBlock, 3};

TEST(KomWriter, FramesThenSoundWhateverOrderTheyCome) {
  // Each order as a string: 'f' a frame, 's' a sound block.
  for (const std::string order : {"fffsss", "sssfff", "fsfsfs", "sfssff", "ffsfss"}) {
    std::FILE* out = std::tmpfile();
    KomWriter kom(out, kHeader, kText);
    int frames = 0, blocks = 0;
    for (char c : order) {
      const Parts p = parts(c == 'f' ? frames++ : blocks++);
      const Status s = c == 'f' ? kom.add_frame(p.palette, p.pixels) : kom.add_sound_block(p.block);
      ASSERT_EQ(s, Status::ok) << order;
    }
    EXPECT_EQ(kom.finish(), Status::ok) << order;
    EXPECT_EQ(zaftest::contents_of(out), expected_file()) << order;
    std::fclose(out);
  }
}

TEST(KomWriter, HoldsToTheHeadersCounts) {
  std::FILE* out = std::tmpfile();
  KomWriter kom(out, kHeader, kText);
  const Parts p = parts(0);
  EXPECT_EQ(kom.add_sound_block(Bytes(kBlock + 1)), Status::wrong_layout);  // another size
  EXPECT_EQ(kom.add_sound_block(Bytes(kBlock - 1)), Status::wrong_layout);
  for (int i = 0; i < kFrames; ++i) ASSERT_EQ(kom.add_frame(p.palette, p.pixels), Status::ok);
  EXPECT_EQ(kom.add_frame(p.palette, p.pixels), Status::wrong_layout);
  EXPECT_EQ(kom.finish(), Status::wrong_layout);  // the sound is missing
  for (int i = 0; i < kFrames; ++i) ASSERT_EQ(kom.add_sound_block(p.block), Status::ok);
  EXPECT_EQ(kom.add_sound_block(p.block), Status::wrong_layout);
  EXPECT_EQ(kom.finish(), Status::ok);
  EXPECT_EQ(zaftest::contents_of(out).size(), expected_file().size());
  std::fclose(out);
}

TEST(KomWriter, AFailingWriteIsReported) {
  // On a full device, unbuffered: a frame fails at once; sound held back fails when the
  // last frame lets it out.
  for (const bool sound_first : {false, true}) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
    std::setvbuf(full, nullptr, _IONBF, 0);
    const zaf::KomHeader one = {1, kBlock, 3};
    KomWriter kom(full, one, kText);
    const Parts p = parts(0);
    if (sound_first) {
      EXPECT_EQ(kom.add_sound_block(p.block), Status::ok);  // held in the temporary file
      EXPECT_EQ(kom.add_frame(p.palette, p.pixels), Status::write_error);
    } else {
      EXPECT_EQ(kom.add_frame(p.palette, p.pixels), Status::write_error);
    }
    std::fclose(full);
  }
}

}  // namespace
