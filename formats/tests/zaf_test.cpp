// ZAF headers and frame records: writers, the reading rule and truncation.
#include "formats/zaf.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/files.h"

using zaftest::Bytes;

namespace {

// The stream must stand at the end of what was written: ftell gives the size, and rewind then
// makes the switch from writing to reading that stdio requires. Afterwards the stream is at its
// end again, so a test that goes on reading must rewind it first.
Bytes contents(std::FILE* f) {
  Bytes b(size_t(ftell(f)));
  rewind(f);
  // An empty vector's data() may be null, which fread may not be handed even for zero bytes.
  if (!b.empty()) {
    EXPECT_EQ(fread(b.data(), 1, b.size(), f), b.size());
  }
  return b;
}

// Returns a temporary file standing at its first byte, ready for a reader. The caller closes it,
// which also deletes it.
std::FILE* file_with(const Bytes& bytes) {
  std::FILE* f = tmpfile();
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
  rewind(f);
  return f;
}

TEST(ZafHeader, WritesNineBytes) {
  std::FILE* f = tmpfile();
  zaf::write_zaf_header(f, zaf::kZaf4Magic, 300, 15);
  // 300 is 0x012C, so its low byte 0x2C comes first, then 0x01. The rate 15 is 0x0F and the
  // reserved byte closes the nine.
  EXPECT_EQ(contents(f), (Bytes{'Z', 'A', 'F', '4', 0x1A, 0x2C, 0x01, 0x0F, 0x00}));
  fclose(f);
}

TEST(ZafHeader, WritesZaf5Header) {
  std::FILE* f = tmpfile();
  zaf::write_zaf5_header(f, 300, 10400, 346);
  // After the count come the width 96 (0x60), the height 92 (0x5C), 2 bits and the two fixed
  // bytes. 10400 is 0x28A0, stored A0 28, and 346 is 0x015A, stored 5A 01.
  EXPECT_EQ(contents(f), (Bytes{'Z', 'A', 'F', '5', 0x1A, 0x2C, 0x01, 0x60, 0x00, 0x5C, 0x00,
                                0x02, 0x18, 0x01, 0xA0, 0x28, 0x5A, 0x01, 0x00}));
  fclose(f);
}

TEST(ZafHeader, ReadingRuleSkipsTextUpToFirstEndOfText) {
  // The first 0x1A ends the text "hello". The second is already data, the low byte of the count,
  // so 1A 01 reads as 0x011A, or 282. A reader that skipped to the last mark would fail here. The
  // reserved byte is 0x77 to show that its value is not checked.
  Bytes b = {'Z', 'A', 'F', '4', 'h', 'e', 'l', 'l', 'o', 0x1A, 0x1A, 0x01, 0x0F, 0x77, 0xEE};
  std::FILE* f = file_with(b);
  zaf::ZafHeader h;
  ASSERT_EQ(zaf::read_zaf_header(f, zaf::kZaf4Magic, h), zaf::ZafStatus::ok);
  EXPECT_EQ(h.frame_count, 0x011A);
  EXPECT_EQ(h.frame_rate, 15);
  EXPECT_EQ(getc(f), 0xEE);  // the frame area starts after the reserved byte
  fclose(f);
}

TEST(ZafHeader, MagicMustMatchExactly) {
  // The cases are a wrong case, a wrong version digit, a magic cut to three bytes and an empty
  // file. The last two pin down that a file too short for its magic is bad_magic, not
  // short_header.
  for (Bytes b : {Bytes{'z', 'a', 'f', '4', 0x1A, 0, 0, 0, 0}, Bytes{'Z', 'A', 'F', '3', 0x1A, 0, 0, 0, 0},
                  Bytes{'Z', 'A', 'F'}, Bytes{}}) {
    std::FILE* f = file_with(b);
    zaf::ZafHeader h;
    EXPECT_EQ(zaf::read_zaf_header(f, zaf::kZaf4Magic, h), zaf::ZafStatus::bad_magic);
    fclose(f);
  }
}

TEST(ZafHeader, CutAnywhereBeforeTheReservedByteIsShort) {
  const Bytes whole = {'Z', 'A', 'F', '3', 0x1A, 0x03, 0x00, 0x0F, 0x00};
  // The loop starts at 4 because a shorter file has no whole magic and gives another status.
  // Length 4 lacks the end-of-text mark; lengths 5 to 8 have it but hold only 0 to 3 of the four
  // field bytes.
  for (size_t len = 4; len < whole.size(); ++len) {
    std::FILE* f = file_with(Bytes(whole.begin(), whole.begin() + long(len)));
    zaf::ZafHeader h;
    EXPECT_EQ(zaf::read_zaf_header(f, zaf::kZaf3Magic, h), zaf::ZafStatus::short_header) << len;
    fclose(f);
  }
}

TEST(Zaf5Header, ReadsBackWhatTheWriterWrote) {
  std::FILE* f = tmpfile();
  zaf::write_zaf5_header(f, 300, 10400, 346);
  // One byte beyond the 19 of the header stands for the frame area. Reading it back at the end
  // shows that the reader consumed neither too little nor too much.
  putc(0xEE, f);
  rewind(f);
  zaf::Zaf5Header h;
  ASSERT_EQ(zaf::read_zaf5_header(f, h), zaf::ZafStatus::ok);
  EXPECT_EQ(h.frame_count, 300);
  EXPECT_EQ(h.width, 96);
  EXPECT_EQ(h.height, 92);
  EXPECT_EQ(h.bits_per_pixel, 2);
  EXPECT_EQ(h.sample_rate, 10400);
  EXPECT_EQ(h.block_length, 346);
  EXPECT_TRUE(zaf::has_grey_geometry(h));
  EXPECT_EQ(getc(f), 0xEE);  // the frame area starts after the reserved byte
  fclose(f);
}

TEST(Zaf5Header, SkipsTextAndIsShortWhenCutAnywhere) {
  // One byte of text, 'x', makes this header 20 bytes long. The rate 60 3D is 0x3D60, or 15712,
  // and the block length 08 02 is 0x0208, or 520.
  const Bytes whole = {'Z', 'A', 'F', '5', 'x', 0x1A, 0x02, 0x00, 0x60, 0x00, 0x5C,
                       0x00, 0x02, 0x18, 0x01, 0x60, 0x3D, 0x08, 0x02, 0x00};
  std::FILE* f = file_with(whole);
  zaf::Zaf5Header h;
  ASSERT_EQ(zaf::read_zaf5_header(f, h), zaf::ZafStatus::ok);
  EXPECT_EQ(h.frame_count, 2);
  EXPECT_EQ(h.sample_rate, 15712);
  EXPECT_EQ(h.block_length, 520);
  EXPECT_EQ(ftell(f), long(whole.size()));
  fclose(f);
  // Lengths 0 to 3 cut the magic, 4 and 5 end before the mark, and 6 to 19 cut the 14 field bytes.
  // The full length is left out because it reads as ok, as checked above.
  for (size_t len = 0; len < whole.size(); ++len) {
    f = file_with(Bytes(whole.begin(), whole.begin() + long(len)));
    EXPECT_EQ(zaf::read_zaf5_header(f, h),
              len < 4 ? zaf::ZafStatus::bad_magic : zaf::ZafStatus::short_header)
        << len;
    fclose(f);
  }
  // This is a complete header, but of ZAF4: the ZAF5 reader must refuse it by its magic rather
  // than run short in the longer field block.
  f = file_with(Bytes{'Z', 'A', 'F', '4', 0x1A, 0, 0, 0, 0});
  EXPECT_EQ(zaf::read_zaf5_header(f, h), zaf::ZafStatus::bad_magic);
  fclose(f);
}

TEST(Zaf5Header, OnlyOurGeometryIsGrey) {
  // Each refused case departs from the grey geometry in one way: the width, the height or the
  // depth alone, then width and height swapped.
  struct Case {
    uint16_t width, height;
    uint8_t bits;
    bool grey;
  } cases[] = {{96, 92, 2, true}, {95, 92, 2, false}, {96, 93, 2, false},
               {96, 92, 1, false}, {92, 96, 2, false}};
  for (const Case& c : cases) {
    zaf::Zaf5Header h;
    h.width = c.width;
    h.height = c.height;
    h.bits_per_pixel = c.bits;
    EXPECT_EQ(zaf::has_grey_geometry(h), c.grey) << c.width << "x" << c.height << "@" << int(c.bits);
  }
}

TEST(FileKind, TheMagicNamesTheFile) {
  // Besides the five known magics, the cases try neighbouring version digits, lower case, three
  // bytes and an empty file, all of which must give none.
  struct Case {
    Bytes magic;
    zaf::FileKind kind;
  } cases[] = {
      {{'K', 'O', 'M', '2'}, zaf::FileKind::kom2}, {{'K', 'O', 'M', '3'}, zaf::FileKind::kom3},
      {{'Z', 'A', 'F', '3'}, zaf::FileKind::zaf3}, {{'Z', 'A', 'F', '4'}, zaf::FileKind::zaf4},
      {{'Z', 'A', 'F', '5'}, zaf::FileKind::zaf5}, {{'K', 'O', 'M', '4'}, zaf::FileKind::none},
      {{'Z', 'A', 'F', '2'}, zaf::FileKind::none}, {{'z', 'a', 'f', '5'}, zaf::FileKind::none},
      {{'Z', 'A', 'F'}, zaf::FileKind::none},      {{}, zaf::FileKind::none},
  };
  for (const Case& c : cases) {
    std::FILE* f = file_with(c.magic);
    EXPECT_EQ(zaf::read_file_kind(f), c.kind) << c.magic.size();
    fclose(f);
  }
}

TEST(FileKind, EachFieldsReaderGoesOnFromTheMagic) {
  // read_file_kind has already consumed the magic, so the fields reader starts at the text 't'
  // without a rewind. The count 03 01 is 0x0103, low byte first.
  std::FILE* f = file_with(Bytes{'Z', 'A', 'F', '4', 't', 0x1A, 0x03, 0x01, 0x0F, 0x00, 0xEE});
  ASSERT_EQ(zaf::read_file_kind(f), zaf::FileKind::zaf4);
  zaf::ZafHeader zh;
  ASSERT_EQ(zaf::read_zaf_fields(f, zh), zaf::ZafStatus::ok);
  EXPECT_EQ(zh.frame_count, 0x0103);
  EXPECT_EQ(zh.frame_rate, 15);
  EXPECT_EQ(getc(f), 0xEE);
  fclose(f);

  // KOM fields are stored high byte first, unlike those of ZAF: 00 05 is 5 frames and 02 08 is a
  // block size of 0x0208.
  f = file_with(Bytes{'K', 'O', 'M', '2', 0x1A, 0x00, 0x05, 0x02, 0x08, 0x04, 0x00});
  ASSERT_EQ(zaf::read_file_kind(f), zaf::FileKind::kom2);
  zaf::KomHeader kh;
  ASSERT_EQ(zaf::read_kom_fields(f, kh), zaf::KomStatus::ok);
  EXPECT_EQ(kh.frame_count, 5);
  EXPECT_EQ(kh.block_size, 0x0208);
  EXPECT_EQ(kh.rate_code, 4);
  fclose(f);
}

TEST(FrameRecord, RoundTripsIncludingEmptyPayload) {
  std::FILE* f = tmpfile();
  Bytes a = {1, 2, 3};
  EXPECT_TRUE(zaf::write_frame_record(f, a));
  EXPECT_TRUE(zaf::write_frame_record(f, Bytes{}));
  // The first record is the length 3 0 and its three bytes; the empty one is just the length 0 0.
  // contents leaves the stream at its end, hence the rewind before the records are read.
  EXPECT_EQ(contents(f), (Bytes{3, 0, 1, 2, 3, 0, 0}));
  rewind(f);
  std::array<uint8_t, zaf::kMaxPayloadBytes> payload{};
  // The value 99 is in neither record, so finding 3 shows that the reader set the length. The
  // empty record must then replace that 3 with 0.
  uint16_t len = 99;
  ASSERT_EQ(zaf::read_frame_record(f, payload, len), zaf::RecordStatus::ok);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(payload[2], 3);
  ASSERT_EQ(zaf::read_frame_record(f, payload, len), zaf::RecordStatus::ok);
  EXPECT_EQ(len, 0);
  // A file that ends exactly between records is a normal end, not a short record.
  EXPECT_EQ(zaf::read_frame_record(f, payload, len), zaf::RecordStatus::end_of_file);
  fclose(f);
}

TEST(FrameRecord, ShortAndOversizedRecords) {
  std::array<uint8_t, zaf::kMaxPayloadBytes> payload{};
  uint16_t len = 0;
  // A single length byte counts as short_payload, since end_of_file is kept for a stream with no
  // bytes left. The last two cases sit on either side of the limit: 0x1141 is one too long, while
  // 0x1140 passes the length check and fails only for want of data.
  struct Case {
    Bytes bytes;
    zaf::RecordStatus status;
  } cases[] = {
      {{5}, zaf::RecordStatus::short_payload},
      {{3, 0, 1, 2}, zaf::RecordStatus::short_payload},
      {{0x41, 0x11}, zaf::RecordStatus::too_long},  // 4417
      {{0x40, 0x11}, zaf::RecordStatus::short_payload},  // 4416 fits, but is missing
  };
  for (const Case& c : cases) {
    std::FILE* f = file_with(c.bytes);
    EXPECT_EQ(zaf::read_frame_record(f, payload, len), c.status);
    fclose(f);
  }
}

}  // namespace
