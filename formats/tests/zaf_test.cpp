// ZAF headers and frame records: writers, the reading rule and truncation.
#include "formats/zaf.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/files.h"

using zaftest::Bytes;

namespace {

Bytes contents(std::FILE* f) {
  Bytes b(size_t(ftell(f)));
  rewind(f);
  if (!b.empty()) {
    EXPECT_EQ(fread(b.data(), 1, b.size(), f), b.size());
  }
  return b;
}

std::FILE* file_with(const Bytes& bytes) {
  std::FILE* f = tmpfile();
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
  rewind(f);
  return f;
}

TEST(ZafHeader, WritesNineBytes) {
  std::FILE* f = tmpfile();
  zaf::write_zaf_header(f, zaf::kZaf4Magic, 300, 15);
  EXPECT_EQ(contents(f), (Bytes{'Z', 'A', 'F', '4', 0x1A, 0x2C, 0x01, 0x0F, 0x00}));
  fclose(f);
}

TEST(ZafHeader, WritesZaf5Header) {
  std::FILE* f = tmpfile();
  zaf::write_zaf5_header(f, 300, 10400, 346);
  EXPECT_EQ(contents(f), (Bytes{'Z', 'A', 'F', '5', 0x1A, 0x2C, 0x01, 0x60, 0x00, 0x5C, 0x00,
                                0x02, 0x18, 0x01, 0xA0, 0x28, 0x5A, 0x01, 0x00}));
  fclose(f);
}

TEST(ZafHeader, ReadingRuleSkipsTextUpToFirstEndOfText) {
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
  for (size_t len = 4; len < whole.size(); ++len) {
    std::FILE* f = file_with(Bytes(whole.begin(), whole.begin() + long(len)));
    zaf::ZafHeader h;
    EXPECT_EQ(zaf::read_zaf_header(f, zaf::kZaf3Magic, h), zaf::ZafStatus::short_header) << len;
    fclose(f);
  }
}

TEST(FrameRecord, RoundTripsIncludingEmptyPayload) {
  std::FILE* f = tmpfile();
  Bytes a = {1, 2, 3};
  EXPECT_TRUE(zaf::write_frame_record(f, a));
  EXPECT_TRUE(zaf::write_frame_record(f, Bytes{}));
  EXPECT_EQ(contents(f), (Bytes{3, 0, 1, 2, 3, 0, 0}));
  rewind(f);
  std::array<uint8_t, zaf::kMaxPayloadBytes> payload{};
  uint16_t len = 99;
  ASSERT_EQ(zaf::read_frame_record(f, payload, len), zaf::RecordStatus::ok);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(payload[2], 3);
  ASSERT_EQ(zaf::read_frame_record(f, payload, len), zaf::RecordStatus::ok);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(zaf::read_frame_record(f, payload, len), zaf::RecordStatus::end_of_file);
  fclose(f);
}

TEST(FrameRecord, ShortAndOversizedRecords) {
  std::array<uint8_t, zaf::kMaxPayloadBytes> payload{};
  uint16_t len = 0;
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
