/*
 * Turns a capture or clip file into one checked frame at a time, with all state in the caller's
 * ClipReader. open_clip resets that state, picks the format from the magic and fills the header;
 * read_frame then continues from where the last call left the file, and read_sound_block does the
 * same for a capture's sound area. The calls must follow file order, because nothing here seeks
 * back and ZAF4 and ZAF5 frames are decoded with the previous frame at hand. The counters rise
 * only after a successful read, which lets describe name the frame that failed.
 */
#include "clip/clip_reader.h"

#include <span>

#include "formats/kom.h"

namespace zafclip {

namespace {

bool read_exactly(std::FILE* in, std::span<uint8_t> bytes) {
  // An empty span succeeds without touching the file, as a block length of 0 in the header needs.
  return bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
}

// The KOM header after its magic, with the reserved byte that ends it; the frame area follows.
ClipStatus open_capture(ClipReader& r) {
  zaf::KomHeader kom;
  switch (zaf::read_kom_fields(r.in, kom)) {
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
  // clip_frame_rate tests for exactly 0 to mean no rate, so a negative result is folded into it.
  if (h.kom_frame_rate <= 0) h.kom_frame_rate = 0;
  // The reserved byte may be missing when the capture has no frames; with frames to follow, its
  // absence means a header cut short.
  if (std::getc(r.in) == EOF && h.frame_count > 0) return ClipStatus::short_header;
  h.frame_area_offset = std::ftell(r.in);
  // Tested last, when the header is already filled, so that describe can quote the count it
  // refuses.
  if (h.frame_count > zaf::kMaxFrames) return ClipStatus::count_too_large;
  return ClipStatus::ok;
}

ClipStatus status_of(zaf::ZafStatus status) {
  switch (status) {
    case zaf::ZafStatus::ok: break;
    case zaf::ZafStatus::bad_magic: return ClipStatus::bad_magic;
    case zaf::ZafStatus::short_header: return ClipStatus::short_header;
  }
  return ClipStatus::ok;
}

// The kind is known from the magic, before the rest of the header is read.
ClipStatus open_zaf(ClipReader& r, ClipKind kind) {
  r.header.kind = kind;
  zaf::ZafHeader zaf;
  if (const ClipStatus s = status_of(zaf::read_zaf_fields(r.in, zaf)); s != ClipStatus::ok)
    return s;
  r.header.frame_count = zaf.frame_count;
  r.header.frame_rate = zaf.frame_rate;
  return ClipStatus::ok;
}

ClipStatus open_zaf5(ClipReader& r) {
  ClipHeader& h = r.header;
  h.kind = ClipKind::zaf5;
  zaf::Zaf5Header zaf;
  if (const ClipStatus s = status_of(zaf::read_zaf5_fields(r.in, zaf)); s != ClipStatus::ok)
    return s;
  h.frame_count = zaf.frame_count;
  h.width = zaf.width;
  h.height = zaf.height;
  h.bits_per_pixel = zaf.bits_per_pixel;
  h.sample_rate = zaf.sample_rate;
  h.block_length = zaf.block_length;
  // The geometry is judged after the fields are copied, because describe builds its message from
  // the width, height and bits in the header.
  return zaf::has_grey_geometry(zaf) ? ClipStatus::ok : ClipStatus::bad_geometry;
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
  // A capture without a derived rate has none, even where the division below would yield a number.
  if (h.kind == ClipKind::kom && h.kom_frame_rate == 0) return 0;
  if (h.kind != ClipKind::zaf5 && h.kind != ClipKind::kom) return h.frame_rate;
  if (h.block_length == 0) return 0;
  // Each byte holds two samples: 8000 Hz with blocks of 400 bytes is 8000 / 800 = 10 frames per
  // second.
  return double(h.sample_rate) / (2.0 * h.block_length);
}

bool has_sound(const ClipHeader& h) {
  return (h.kind == ClipKind::zaf5 || h.kind == ClipKind::kom) && h.sample_rate > 0 &&
         h.block_length > 0;
}

int64_t sound_samples(const ClipHeader& h) {
  if (h.kind != ClipKind::zaf5 && h.kind != ClipKind::kom) return 0;
  return 2 * int64_t(h.block_length) * int64_t(h.frame_count);
}

ClipStatus open_clip(std::FILE* in, ClipReader& r) {
  // Reset in place: the reader is too large for a temporary on the stack.
  r.in = in;
  r.header = ClipHeader{};
  r.frames_read = 0;
  r.frame.fill(0);
  // Frame 0 has no predecessor, so it is decoded against an all-zero one. The payload, sound and
  // kom_frame buffers are not cleared; each read overwrites the part it uses.
  r.previous.fill(0);
  r.payload_length = 0;
  r.payload_status = zaf::PayloadStatus::ok;
  r.sound_blocks_read = 0;

  switch (zaf::read_file_kind(in)) {
    case zaf::FileKind::none: break;
    case zaf::FileKind::kom2:
    case zaf::FileKind::kom3: return open_capture(r);
    case zaf::FileKind::zaf3: return open_zaf(r, ClipKind::zaf3);
    case zaf::FileKind::zaf4: return open_zaf(r, ClipKind::zaf4);
    case zaf::FileKind::zaf5: return open_zaf5(r);
  }
  return ClipStatus::bad_magic;
}

ClipStatus read_frame(ClipReader& r) {
  if (r.header.kind == ClipKind::kom) {
    if (!read_exactly(r.in, r.kom_frame)) return ClipStatus::frame_cut_short;
    ++r.frames_read;
    return ClipStatus::ok;
  }
  // Must come before the decoding below, which writes the new picture into frame.
  if (r.frames_read > 0) r.previous = r.frame;

  if (r.header.kind == ClipKind::zaf3) {
    if (!read_exactly(r.in, r.frame)) return ClipStatus::frame_cut_short;
    ++r.frames_read;
    return ClipStatus::ok;
  }

  // The sound block stands before the frame's record, so it has to be read even if nobody wants
  // the sound. It always fits: the length is a 16-bit value and the buffer holds 65535 bytes.
  if (r.header.kind == ClipKind::zaf5 &&
      !read_exactly(r.in, std::span(r.sound).first(r.header.block_length)))
    return ClipStatus::sound_cut_short;

  switch (zaf::read_frame_record(r.in, r.payload, r.payload_length)) {
    case zaf::RecordStatus::ok: break;
    // The end of the file is a fault even at a record's start, because a caller asks just for
    // frames the header has counted.
    case zaf::RecordStatus::end_of_file:
    case zaf::RecordStatus::short_payload: return ClipStatus::record_cut_short;
    case zaf::RecordStatus::too_long: return ClipStatus::payload_too_long;
  }
  // The buffer may still hold the tail of a longer payload from an earlier frame, so the decoder
  // is given just this record's bytes.
  r.payload_status = zaf::decode_payload(std::span(r.payload).first(r.payload_length),
                                         r.previous, r.frame);
  if (r.payload_status != zaf::PayloadStatus::ok) return ClipStatus::bad_payload;
  // Numbers start at 0: if the fourth frame fails, three have been counted and the message speaks
  // of frame 3.
  ++r.frames_read;
  return ClipStatus::ok;
}

ClipStatus read_sound_block(ClipReader& r) {
  if (!read_exactly(r.in, std::span(r.sound).first(r.header.block_length)))
    return ClipStatus::sound_area_cut_short;
  ++r.sound_blocks_read;
  return ClipStatus::ok;
}

// For ZAF4 and ZAF5 this relies on payload_length, so it describes the frame read last and must be
// called before the next read. A ZAF5 frame with a 400-byte block and a 700-byte payload takes 400
// + 2 + 700 = 1102 bytes.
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
  // A short piece does not end the loop, a read of nothing does: 5000 bytes left come as 4096, 904
  // and 0.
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
      return "the frame count " + std::to_string(n) + " is over " + std::to_string(zaf::kMaxFrames) +
             ", the most the converters read";
    case ClipStatus::sound_area_cut_short:
      // The frame number here is the count of sound blocks, since by now frames_read stands at the
      // full frame count. With two blocks read it says: the block of frame 2; the header says 5
      // frames of 400 bytes.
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

}  // namespace zafclip
