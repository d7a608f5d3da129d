// The capture's layout: header bytes, frame and sound areas, the ADPCM stream running on
// across blocks, sameness for the same settings and a failing write.
#include "komgen/capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formats/adpcm_encoder.h"
#include "formats/kom.h"
#include "komgen/picture.h"
#include "tests/support/files.h"

namespace {

using zaftest::Bytes;

Bytes capture_bytes(const komgen::CaptureSettings& s) {
  std::FILE* f = std::tmpfile();
  EXPECT_TRUE(komgen::write_capture(f, s));
  std::fflush(f);
  Bytes b;
  std::rewind(f);
  int c;
  while ((c = std::getc(f)) != EOF) b.push_back(uint8_t(c));
  std::fclose(f);
  return b;
}

constexpr size_t kHeaderBytes = 4 + komgen::kHeaderText.size() + 7;

TEST(Capture, HeaderAndAreas) {
  komgen::CaptureSettings s;
  s.frame_count = 3;
  const Bytes b = capture_bytes(s);
  ASSERT_EQ(b.size(), kHeaderBytes + 3 * 9216 + 3 * 520);

  const std::string text = "KOM3" + std::string(komgen::kHeaderText);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + long(text.size())), zaftest::bytes_of(text));
  // 0x1A, count 3, block size 520, rate code 4, reserved 0: big-endian counts.
  EXPECT_EQ(Bytes(b.begin() + long(text.size()), b.begin() + long(kHeaderBytes)),
            (Bytes{0x1A, 0x00, 0x03, 0x02, 0x08, 0x04, 0x00}));

  // The frames are the scene's, in order.
  for (int f = 0; f < 3; ++f) {
    std::array<uint8_t, zaf::kKomPaletteBytes> palette;
    std::array<uint8_t, zaf::kKomPixelBytes> pixels;
    komgen::render_frame(f, palette, pixels);
    const auto at = b.begin() + long(kHeaderBytes) + f * 9216;
    EXPECT_EQ(Bytes(at, at + 384), Bytes(palette.begin(), palette.end())) << f;
    EXPECT_EQ(Bytes(at + 384, at + 9216), Bytes(pixels.begin(), pixels.end())) << f;
  }
}

TEST(Capture, ReadByTheSharedHeaderReader) {
  komgen::CaptureSettings s;
  s.frame_count = 2;
  s.block_size = 100;
  s.rate_code = 2;
  const Bytes b = capture_bytes(s);
  std::FILE* f = fmemopen(const_cast<uint8_t*>(b.data()), b.size(), "rb");
  zaf::KomHeader h;
  ASSERT_EQ(zaf::read_kom_header(f, h), zaf::KomStatus::ok);
  EXPECT_EQ(h.frame_count, 2);
  EXPECT_EQ(h.block_size, 100);
  EXPECT_EQ(h.rate_code, 2);
  std::fclose(f);
}

TEST(Capture, SoundIsOneStreamOverAllBlocks) {
  komgen::CaptureSettings s;
  s.frame_count = 4;
  s.block_size = 37;  // odd sizes keep blocks and nibble pairs apart
  s.rate_code = 3;
  const Bytes b = capture_bytes(s);
  const Bytes sound(b.end() - 4 * 37, b.end());

  // The same stream encoded in one piece, from the whole melody of the clip.
  std::vector<int16_t> targets(2 * 4 * 37);
  for (int f = 0; f < 4; ++f)
    komgen::frame_targets(s, f, std::span(targets).subspan(size_t(f) * 74, 74));
  Bytes whole(4 * 37);
  zaf::AdpcmEncoder e;
  zaf::encode_samples(e, targets, whole);
  EXPECT_EQ(sound, whole);
}

TEST(Capture, SameSettingsSameBytes) {
  komgen::CaptureSettings s;
  s.frame_count = 5;
  EXPECT_EQ(capture_bytes(s), capture_bytes(s));
  komgen::CaptureSettings other = s;
  other.rate_code = 3;
  const Bytes a = capture_bytes(s), c = capture_bytes(other);
  ASSERT_EQ(a.size(), c.size());
  EXPECT_NE(a, c);  // the rate code, and the melody sampled at another rate
}

TEST(Capture, FrameRates) {
  struct Case {
    int block, rate, fps;
  };
  for (const Case& c : {Case{520, 15600, 15}, Case{560, 15600, 14}, Case{1040, 15600, 8},
                        Case{650, 10400, 8}, Case{390, 7800, 10}, Case{15600, 15600, 1}})
    EXPECT_EQ(komgen::capture_frame_rate(c.block, c.rate), c.fps) << c.block << " " << c.rate;
}

TEST(Capture, AFailingWriteIsReported) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
  std::setvbuf(full, nullptr, _IONBF, 0);  // every write reaches the device at once
  komgen::CaptureSettings s;
  s.frame_count = 2;
  EXPECT_FALSE(komgen::write_capture(full, s));
  std::fclose(full);
}

}  // namespace
