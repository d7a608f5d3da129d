#include "zaf.h"

#include "bytes.h"

namespace zaf {

namespace {

void put_byte(std::FILE* out, unsigned v) { std::putc(int(v & 0xFF), out); }

void put_le16_to(std::FILE* out, uint16_t v) {
  put_byte(out, v);
  put_byte(out, v >> 8);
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
  std::array<char, 4> got{};
  if (std::fread(got.data(), 1, got.size(), in) != got.size() ||
      std::string_view(got.data(), got.size()) != magic)
    return ZafStatus::bad_magic;

  for (;;) {
    int c = std::getc(in);
    if (c == EOF) return ZafStatus::short_header;
    if (c == kEndOfText) break;
  }

  std::array<uint8_t, 4> fields{};  // count(le16), rate, reserved
  if (std::fread(fields.data(), 1, fields.size(), in) != fields.size())
    return ZafStatus::short_header;
  header.frame_count = get_le16(std::span(fields).subspan<0, 2>());
  header.frame_rate = fields[2];
  return ZafStatus::ok;
}

RecordStatus read_frame_record(std::FILE* in, std::span<uint8_t, kMaxPayloadBytes> payload,
                               uint16_t& length) {
  std::array<uint8_t, kRecordLengthBytes> len{};
  size_t got = std::fread(len.data(), 1, len.size(), in);
  if (got == 0) return RecordStatus::end_of_file;
  if (got != len.size()) return RecordStatus::short_payload;
  length = get_le16(len);
  if (length > kMaxPayloadBytes) return RecordStatus::too_long;
  if (length > 0 && std::fread(payload.data(), 1, length, in) != length)
    return RecordStatus::short_payload;
  return RecordStatus::ok;
}

bool write_frame_record(std::FILE* out, std::span<const uint8_t> payload) {
  put_le16_to(out, uint16_t(payload.size()));
  if (payload.empty()) return true;  // fwrite may not be handed a null buffer
  return std::fwrite(payload.data(), 1, payload.size(), out) == payload.size();
}

}  // namespace zaf
