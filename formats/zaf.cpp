/*
 * Writes and reads clip headers and length-prefixed frame records, and tells the family's files
 * apart by their magic. Reading a header takes two steps, magic then fields, so a caller that has
 * learned the kind from read_file_kind can go on with the matching fields function on the same
 * stream. Nothing here seeks back, so each step must start where the one before stopped. The
 * 16-bit values go low byte first.
 */
#include "formats/zaf.h"

#include "formats/bytes.h"

namespace zaf {

namespace {

void put_byte(std::FILE* out, unsigned v) { std::putc(int(v & 0xFF), out); }

void put_le16_to(std::FILE* out, uint16_t v) {
  // put_byte keeps only the low eight bits, so 0x1234 goes out as 0x34, then 0x12.
  put_byte(out, v);
  put_byte(out, v >> 8);
}

// The header fields after the magic and its end-of-text mark. ZAF3/ZAF4: count(2) rate(1)
// reserved(1). ZAF5: count(2) width(2) height(2) bits(1), 2 fixed, rate(2) block(2) reserved(1).
constexpr int kZafFieldBytes = kZafHeaderBytes - kMagicBytes - 1;    // 4
constexpr int kZaf5FieldBytes = kZaf5HeaderBytes - kMagicBytes - 1;  // 14

bool read_fields(std::FILE* in, std::span<uint8_t> fields) {
  return std::fread(fields.data(), 1, fields.size(), in) == fields.size();
}

uint16_t le16_at(std::span<const uint8_t> b, size_t at) {
  return get_le16(std::span<const uint8_t, 2>(b.subspan(at, 2)));
}

}  // namespace

void write_zaf_header(std::FILE* out, std::string_view magic, uint16_t frame_count,
                      uint8_t frame_rate) {
  for (char c : magic.substr(0, 4)) put_byte(out, uint8_t(c));
  put_byte(out, kEndOfText);
  put_le16_to(out, frame_count);
  put_byte(out, frame_rate);
  put_byte(out, 0x00);
}

void write_zaf5_header(std::FILE* out, uint16_t frame_count, uint16_t sample_rate,
                       uint16_t block_length) {
  for (char c : kZaf5Magic) put_byte(out, uint8_t(c));
  put_byte(out, kEndOfText);
  put_le16_to(out, frame_count);
  put_le16_to(out, kFrameWidth);
  put_le16_to(out, kFrameHeight);
  put_byte(out, kZaf5BitsPerPixel);
  put_byte(out, kZaf5FixedByte12);
  put_byte(out, kZaf5FixedByte13);
  put_le16_to(out, sample_rate);
  put_le16_to(out, block_length);
  put_byte(out, 0x00);
}

ZafStatus read_zaf_header(std::FILE* in, std::string_view magic, ZafHeader& header) {
  std::array<char, kMagicBytes> got{};
  // The comparison covers the length too, so a magic that is not four characters long matches no
  // file.
  if (std::fread(got.data(), 1, got.size(), in) != got.size() ||
      std::string_view(got.data(), got.size()) != magic)
    return ZafStatus::bad_magic;
  return read_zaf_fields(in, header);
}

ZafStatus read_zaf_fields(std::FILE* in, ZafHeader& header) {
  if (!skip_free_text(in)) return ZafStatus::short_header;
  // The reserved byte is read along with the rest, which leaves the stream at the first byte after
  // the header.
  std::array<uint8_t, kZafFieldBytes> fields{};
  if (!read_fields(in, fields)) return ZafStatus::short_header;
  header.frame_count = le16_at(fields, 0);
  header.frame_rate = fields[2];
  return ZafStatus::ok;
}

ZafStatus read_zaf5_header(std::FILE* in, Zaf5Header& header) {
  // The magic is used up even when it is the wrong one; the stream is not put back.
  if (read_file_kind(in) != FileKind::zaf5) return ZafStatus::bad_magic;
  return read_zaf5_fields(in, header);
}

ZafStatus read_zaf5_fields(std::FILE* in, Zaf5Header& header) {
  if (!skip_free_text(in)) return ZafStatus::short_header;
  std::array<uint8_t, kZaf5FieldBytes> fields{};
  if (!read_fields(in, fields)) return ZafStatus::short_header;
  header.frame_count = le16_at(fields, 0);
  header.width = le16_at(fields, 2);
  header.height = le16_at(fields, 4);
  header.bits_per_pixel = fields[6];
  header.sample_rate = le16_at(fields, 9);  // after the two fixed bytes
  header.block_length = le16_at(fields, 11);
  return ZafStatus::ok;
}

// read_zaf5_fields accepts any geometry, so code that decodes into fixed-size grey frames needs
// this test first.
bool has_grey_geometry(const Zaf5Header& header) {
  return header.width == kFrameWidth && header.height == kFrameHeight &&
         header.bits_per_pixel == kZaf5BitsPerPixel;
}

FileKind kind_of_magic(std::span<const uint8_t, kMagicBytes> magic) {
  // is_kom_magic lets through only '2' and '3' as the fourth byte, so what is not '2' is '3'.
  if (is_kom_magic(magic)) return magic[3] == '2' ? FileKind::kom2 : FileKind::kom3;
  const std::string_view m(reinterpret_cast<const char*>(magic.data()), magic.size());
  if (m == kZaf3Magic) return FileKind::zaf3;
  if (m == kZaf4Magic) return FileKind::zaf4;
  if (m == kZaf5Magic) return FileKind::zaf5;
  return FileKind::none;
}

FileKind read_file_kind(std::FILE* in) {
  std::array<uint8_t, kMagicBytes> magic{};
  if (std::fread(magic.data(), 1, magic.size(), in) != magic.size()) return FileKind::none;
  return kind_of_magic(magic);
}

RecordStatus read_frame_record(std::FILE* in, std::span<uint8_t, kMaxPayloadBytes> payload,
                               uint16_t& length) {
  std::array<uint8_t, kRecordLengthBytes> len{};
  size_t got = std::fread(len.data(), 1, len.size(), in);
  // No byte at all means the input stopped between records; a single byte is a length cut in half.
  if (got == 0) return RecordStatus::end_of_file;
  if (got != len.size()) return RecordStatus::short_payload;
  length = get_le16(len);
  // Checked before the read, because payload has room for no more than kMaxPayloadBytes. On
  // too_long, length holds the value read and the stream stands just past the length field.
  if (length > kMaxPayloadBytes) return RecordStatus::too_long;
  if (length > 0 && std::fread(payload.data(), 1, length, in) != length)
    return RecordStatus::short_payload;
  return RecordStatus::ok;
}

bool write_frame_record(std::FILE* out, std::span<const uint8_t> payload) {
  // The length field has 16 bits, so payload may hold at most 65535 bytes.
  put_le16_to(out, uint16_t(payload.size()));
  if (payload.empty()) return true;  // fwrite may not be handed a null buffer
  return std::fwrite(payload.data(), 1, payload.size(), out) == payload.size();
}

}  // namespace zaf
