// KOM header reader and palette layout.
#include "formats/kom.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/files.h"
#include "tests/support/fixtures.h"

using zaftest::Bytes;

namespace {

// What one header read leaves behind, kept together so that a test can check the result after the
// stream is closed.
struct Read {
  zaf::KomStatus status;
  zaf::KomHeader header;
  long position;  // where the stream stands afterwards
};

// Puts the bytes into a temporary file and rewinds it, so that the reader starts at the first
// byte. An empty input skips the write and leaves an empty file. The position is taken before the
// close, while the stream is still valid.
Read read_bytes(const Bytes& bytes) {
  std::FILE* f = tmpfile();
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
  rewind(f);
  Read r{};
  r.status = zaf::read_kom_header(f, r.header);
  r.position = ftell(f);
  fclose(f);
  return r;
}

TEST(KomHeader, AcceptsOnlyKom2AndKom3) {
  struct Case {
    Bytes magic;
    bool ok;
  } cases[] = {
      {{'K', 'O', 'M', '2'}, true},  {{'K', 'O', 'M', '3'}, true},
      {{'K', 'O', 'M', '1'}, false}, {{'K', 'O', 'M', '4'}, false},
      {{'k', 'o', 'm', '3'}, false}, {{'K', 'O', 'M'}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    Bytes b = c.magic;
    // A four-byte magic gets an end-of-text mark and complete fields, so that the status depends
    // on the magic alone. Shorter ones stay cut and must give bad_magic, not short_header.
    if (b.size() == 4) b.insert(b.end(), {0x1A, 0, 1, 0, 2, 4, 0});
    EXPECT_EQ(read_bytes(b).status,
              c.ok ? zaf::KomStatus::ok : zaf::KomStatus::bad_magic)
        << b.size();
  }
}

// The first 0x1A ends the text and the second is the high byte of the count, 0x1A01 = 6657. A
// reader that ran on to the last 0x1A would take every field one byte late.
TEST(KomHeader, SkipsToFirstEndOfTextAndReadsBigEndianFields) {
  // Free text, then 0x1A; a 0x1A inside the fields is data.
  Bytes b = {'K', 'O', 'M', '3', 'h', 'i', '!', 0x1A, 0x1A, 0x01, 0x02, 0x08, 4, 0};
  Read r = read_bytes(b);
  ASSERT_EQ(r.status, zaf::KomStatus::ok);
  EXPECT_EQ(r.header.frame_count, 0x1A01);
  EXPECT_EQ(r.header.block_size, 0x0208);
  EXPECT_EQ(r.header.rate_code, 4);
  // Eight bytes up to and including the mark, then two for the count, two for the block size and
  // one for the rate code.
  EXPECT_EQ(r.position, 13);  // right after the rate code, reserved byte unread
}

// With no free text the mark stands at offset 4. The count 0x0064 is 100 and the block size 0x0208
// is 520.
TEST(KomHeader, NoSkippedBytesPutsCountAtOffsetFive) {
  Read r = read_bytes({'K', 'O', 'M', '2', 0x1A, 0x00, 0x64, 0x02, 0x08, 3, 0});
  ASSERT_EQ(r.status, zaf::KomStatus::ok);
  EXPECT_EQ(r.header.frame_count, 100);
  EXPECT_EQ(r.header.block_size, 520);
}

// 0x8000 is 32768 unsigned, one more than int16_t holds, and reads as -32768. The header reader
// reports it as it stands, so range checks on the count fall to its callers.
TEST(KomHeader, CountsOf32768AndMoreReadNegative) {
  Read r = read_bytes({'K', 'O', 'M', '3', 0x1A, 0x80, 0x00, 0x00, 0x01, 4, 0});
  EXPECT_EQ(r.header.frame_count, -32768);
}

TEST(KomHeader, FileCutAnywhereInTheHeaderIsShort) {
  const Bytes whole = {'K', 'O', 'M', '3', 'x', 0x1A, 0x00, 0x02, 0x01, 0x04, 4};
  // Starts at 4, because a shorter file fails on its magic instead. Lengths 4 and 5 lack the
  // end-of-text mark, and 6 to 10 end inside the fields.
  for (size_t len = 4; len < whole.size(); ++len) {
    Bytes cut(whole.begin(), whole.begin() + long(len));
    EXPECT_EQ(read_bytes(cut).status, zaf::KomStatus::short_header) << len;
  }
  // The bytes stop at the rate code: a missing reserved byte does not make the header short.
  EXPECT_EQ(read_bytes(whole).status, zaf::KomStatus::ok);
}

// Codes 5 and 6 lie just past the table's last entry, and -1 checks the lower bound, where an
// unchecked index would read before the table.
TEST(KomSampleRate, TableAndCodesOutsideIt) {
  const int16_t expected[] = {0, 0, 7800, 10400, 15600, 0, 0};
  for (int16_t code = 0; code < 7; ++code) EXPECT_EQ(zaf::kom_sample_rate(code), expected[code]);
  EXPECT_EQ(zaf::kom_sample_rate(255), 0);
  EXPECT_EQ(zaf::kom_sample_rate(-1), 0);
}

TEST(KomPalette, NibblesAreGreenRedBlueHighFirst) {
  std::array<uint8_t, zaf::kKomPaletteBytes> bytes{};
  bytes[0] = 0x12;
  bytes[1] = 0x34;
  bytes[2] = 0x56;
  // Colour 254 starts at nibble 762, the high half of byte 381, and colour 255 ends on the last
  // nibble. Together they show that the unpacking reaches the end of the palette.
  bytes[381] = 0xAB;
  bytes[382] = 0xCD;
  bytes[383] = 0xEF;
  zaf::KomPalette p;
  zaf::unpack_palette(bytes, p);
  EXPECT_EQ(p.green[0], 1);
  EXPECT_EQ(p.red[0], 2);
  EXPECT_EQ(p.blue[0], 3);
  EXPECT_EQ(p.green[1], 4);
  EXPECT_EQ(p.red[1], 5);
  EXPECT_EQ(p.blue[1], 6);
  EXPECT_EQ(p.green[254], 0xA);
  EXPECT_EQ(p.red[254], 0xB);
  EXPECT_EQ(p.blue[254], 0xC);
  EXPECT_EQ(p.green[255], 0xD);
  EXPECT_EQ(p.red[255], 0xE);
  EXPECT_EQ(p.blue[255], 0xF);
}

TEST(KomPalette, PackingIsTheInverseOfUnpacking) {
  std::array<uint8_t, zaf::kKomPaletteBytes> bytes{}, again{};
  // The factor 37 is odd, so the first 256 bytes take every byte value once, and a swapped or lost
  // nibble shows up in the comparison.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 37 + 11);
  zaf::KomPalette p;
  zaf::unpack_palette(bytes, p);
  zaf::pack_kom_palette(p, again);
  EXPECT_EQ(again, bytes);
}

TEST(PalettePack, MatchesTheNibbleLayout) {
  // Colour 0 = green 1, red 2, blue 3 and colour 1 = 4, 5, 6 pack to 0x12 0x34 0x56.
  zaf::KomPalette p;
  p.green[0] = 1, p.red[0] = 2, p.blue[0] = 3;
  p.green[1] = 4, p.red[1] = 5, p.blue[1] = 6;
  // Colour 255 begins in the low half of byte 382: green fills that half, and red and blue make
  // byte 383, 0xED.
  p.green[255] = 15, p.red[255] = 14, p.blue[255] = 13;
  std::array<uint8_t, zaf::kKomPaletteBytes> bytes{};
  zaf::pack_kom_palette(p, bytes);
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[1], 0x34);
  EXPECT_EQ(bytes[2], 0x56);

  // The same as the test fixture's layout, and back again through the reader.
  zaftest::Bytes expected(384, 0);
  zaftest::set_colour(expected, 0, 1, 2, 3);
  zaftest::set_colour(expected, 1, 4, 5, 6);
  zaftest::set_colour(expected, 255, 15, 14, 13);
  EXPECT_EQ(zaftest::Bytes(bytes.begin(), bytes.end()), expected);
  zaf::KomPalette back;
  zaf::unpack_palette(bytes, back);
  EXPECT_EQ(back.green, p.green);
  EXPECT_EQ(back.red, p.red);
  EXPECT_EQ(back.blue, p.blue);
}

}  // namespace
