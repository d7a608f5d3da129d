#include "clip_reader.h"

#include <span>

#include "formats/bytes.h"
#include "formats/kom.h"

namespace zafplay {

namespace {

constexpr int kMagicBytes = int(zaf::kZaf3Magic.size());
// The header fields after the magic and its end-of-text mark. ZAF3/ZAF4: count(2) rate(1)
// reserved(1). ZAF5: count(2) width(2) height(2) bits(1), 2 fixed, rate(2) block(2) reserved(1).
constexpr int kZafFieldBytes = zaf::kZafHeaderBytes - kMagicBytes - 1;    // 4
constexpr int kZaf5FieldBytes = zaf::kZaf5HeaderBytes - kMagicBytes - 1;  // 14

bool read_exactly(std::FILE* in, std::span<uint8_t> bytes) {
  return bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
}

uint16_t le16_at(std::span<const uint8_t> b, size_t at) {
  return zaf::get_le16(std::span<const uint8_t, 2>(b.subspan(at, 2)));
}

// The KOM header, with the reserved byte that ends it; the frame area follows.
ClipStatus open_capture(ClipReader& r) {
  zaf::KomHeader kom;
  switch (zaf::read_kom_header(r.in, kom)) {
    case zaf::KomStatus::ok: break;
    case zaf::KomStatus::bad_magic: return ClipStatus::bad_magic;
    case zaf::KomStatus::short_header: return ClipStatus::short_header;
  }
  ClipHeader& h = r.header;
  h.kind = ClipKind::kom;
  h.frame_count = uint16_t(kom.frame_count);
  h.block_length = uint16_t(kom.block_size);
  h.rate_code = uint8_t(kom.rate_code);
  h.sample_rate = uint16_t(zaf::kom_sample_rate(kom.rate_code));
  h.kom_frame_rate = zaf::derive_frame_rate(int16_t(h.sample_rate), kom.block_size);
  if (h.kom_frame_rate <= 0) h.kom_frame_rate = 0;
  if (std::getc(r.in) == EOF && h.frame_count > 0) return ClipStatus::short_header;
  h.frame_area_offset = std::ftell(r.in);
  if (h.frame_count > kMaxKomFrames) return ClipStatus::count_too_large;
  return ClipStatus::ok;
}

}  // namespace

const char* kind_name(ClipKind kind) {
  switch (kind) {
    case ClipKind::zaf3: return "ZAF3";
    case ClipKind::zaf4: return "ZAF4";
    case ClipKind::zaf5: return "ZAF5";
    case ClipKind::kom: return "KOM";
  }
  return "ZAF?";
}

double clip_frame_rate(const ClipHeader& h) {
  if (h.kind == ClipKind::kom && h.kom_frame_rate == 0) return 0;
  if (h.kind != ClipKind::zaf5 && h.kind != ClipKind::kom) return h.frame_rate;
  if (h.block_length == 0) return 0;
  return double(h.sample_rate) / (2.0 * h.block_length);
}

bool has_sound(const ClipHeader& h) {
  return (h.kind == ClipKind::zaf5 || h.kind == ClipKind::kom) && h.sample_rate > 0 &&
         h.block_length > 0;
}

ClipStatus open_clip(std::FILE* in, ClipReader& r) {
  // Reset in place: the reader is too large for a temporary on the stack.
  r.in = in;
  r.header = ClipHeader{};
  r.frames_read = 0;
  r.frame.fill(0);
  r.previous.fill(0);
  r.payload_length = 0;
  r.payload_status = zaf::PayloadStatus::ok;
  r.sound_blocks_read = 0;

  const int first = std::getc(in);  // a capture's header has a reader of its own
  if (first == 'K' && std::ungetc(first, in) == first) return open_capture(r);
  if (first != EOF && std::ungetc(first, in) != first) return ClipStatus::bad_magic;

  std::array<uint8_t, kMagicBytes> magic{};
  if (!read_exactly(in, magic)) return ClipStatus::bad_magic;
  const std::string_view m(reinterpret_cast<const char*>(magic.data()), magic.size());
  if (m == zaf::kZaf3Magic)
    r.header.kind = ClipKind::zaf3;
  else if (m == zaf::kZaf4Magic)
    r.header.kind = ClipKind::zaf4;
  else if (m == zaf::kZaf5Magic)
    r.header.kind = ClipKind::zaf5;
  else
    return ClipStatus::bad_magic;

  for (;;) {  // free text up to the first end-of-text mark
    const int c = std::getc(in);
    if (c == EOF) return ClipStatus::short_header;
    if (c == zaf::kEndOfText) break;
  }

  if (r.header.kind != ClipKind::zaf5) {
    std::array<uint8_t, kZafFieldBytes> f{};
    if (!read_exactly(in, f)) return ClipStatus::short_header;
    r.header.frame_count = le16_at(f, 0);
    r.header.frame_rate = f[2];
    return ClipStatus::ok;
  }

  std::array<uint8_t, kZaf5FieldBytes> f{};
  if (!read_exactly(in, f)) return ClipStatus::short_header;
  r.header.frame_count = le16_at(f, 0);
  r.header.width = le16_at(f, 2);
  r.header.height = le16_at(f, 4);
  r.header.bits_per_pixel = f[6];
  // Bytes 7 and 8 are fixed (0x18, 0x01) and carry nothing a reader needs.
  r.header.sample_rate = le16_at(f, 9);
  r.header.block_length = le16_at(f, 11);
  if (r.header.width != zaf::kFrameWidth || r.header.height != zaf::kFrameHeight ||
      r.header.bits_per_pixel != zaf::kZaf5BitsPerPixel)
    return ClipStatus::bad_geometry;
  return ClipStatus::ok;
}

ClipStatus read_frame(ClipReader& r) {
  if (r.header.kind == ClipKind::kom) {
    if (!read_exactly(r.in, r.kom_frame)) return ClipStatus::frame_cut_short;
    ++r.frames_read;
    return ClipStatus::ok;
  }
  if (r.frames_read > 0) r.previous = r.frame;

  if (r.header.kind == ClipKind::zaf3) {
    if (!read_exactly(r.in, r.frame)) return ClipStatus::frame_cut_short;
    ++r.frames_read;
    return ClipStatus::ok;
  }

  if (r.header.kind == ClipKind::zaf5 &&
      !read_exactly(r.in, std::span(r.sound).first(r.header.block_length)))
    return ClipStatus::sound_cut_short;

  switch (zaf::read_frame_record(r.in, r.payload, r.payload_length)) {
    case zaf::RecordStatus::ok: break;
    case zaf::RecordStatus::end_of_file:
    case zaf::RecordStatus::short_payload: return ClipStatus::record_cut_short;
    case zaf::RecordStatus::too_long: return ClipStatus::payload_too_long;
  }
  r.payload_status = zaf::decode_payload(std::span(r.payload).first(r.payload_length),
                                         r.previous, r.frame);
  if (r.payload_status != zaf::PayloadStatus::ok) return ClipStatus::bad_payload;
  ++r.frames_read;
  return ClipStatus::ok;
}

ClipStatus read_sound_block(ClipReader& r) {
  if (!read_exactly(r.in, std::span(r.sound).first(r.header.block_length)))
    return ClipStatus::sound_area_cut_short;
  ++r.sound_blocks_read;
  return ClipStatus::ok;
}

int frame_bytes(const ClipReader& r) {
  switch (r.header.kind) {
    case ClipKind::kom: return zaf::kKomFrameBytes + r.header.block_length;
    case ClipKind::zaf3: return zaf::kGreyFrameBytes;
    case ClipKind::zaf4: return zaf::kRecordLengthBytes + r.payload_length;
    case ClipKind::zaf5: return r.header.block_length + zaf::kRecordLengthBytes + r.payload_length;
  }
  return 0;
}

long count_trailing_bytes(ClipReader& r) {
  long count = 0;
  std::array<uint8_t, 4096> chunk;  // read in pieces, kept nowhere
  size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), r.in)) > 0) count += long(got);
  return count;
}

std::string describe(const ClipReader& r, ClipStatus status) {
  const std::string number = std::to_string(r.frames_read);
  const int n = r.header.frame_count;
  const std::string count =
      "; the header says " + std::to_string(n) + (n == 1 ? " frame" : " frames");
  switch (status) {
    case ClipStatus::ok: return "no fault";
    case ClipStatus::bad_magic: return "not a KOM capture or a ZAF3, ZAF4 or ZAF5 clip";
    case ClipStatus::count_too_large:
      return "the frame count " + std::to_string(n) + " is over " + std::to_string(kMaxKomFrames) +
             ", the most the converters read";
    case ClipStatus::sound_area_cut_short:
      return "the sound area ends inside the block of frame " +
             std::to_string(r.sound_blocks_read) + count + " of " +
             std::to_string(r.header.block_length) + " bytes";
    case ClipStatus::short_header: return "the header is cut short";
    case ClipStatus::bad_geometry:
      return "frames of " + std::to_string(r.header.width) + " x " +
             std::to_string(r.header.height) + " pixels at " +
             std::to_string(r.header.bits_per_pixel) +
             " bits are not supported (only 96 x 92 at 2 bits)";
    case ClipStatus::frame_cut_short: return "the clip ends inside frame " + number + count;
    case ClipStatus::sound_cut_short:
      return "the clip ends inside the sound block of frame " + number + count;
    case ClipStatus::record_cut_short:
      return "the clip ends inside the record of frame " + number + count;
    case ClipStatus::payload_too_long:
      return "frame " + number + ": payload length " + std::to_string(r.payload_length) +
             " is over " + std::to_string(zaf::kMaxPayloadBytes);
    case ClipStatus::bad_payload:
      return "frame " + number + ": " + zaf::payload_status_text(r.payload_status);
  }
  return "unknown fault";
}

}  // namespace zafplay
