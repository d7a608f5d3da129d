#include "lift.h"

#include <array>

#include "formats/files.h"
#include "formats/kom.h"

namespace pcmlift {

namespace {

constexpr const char* kFrameLine = "frame = %d\n";

// Copies one block of block_size bytes through the fixed buffer, in pieces when it is
// larger than the buffer.
LiftStatus copy_block(std::FILE* in, std::FILE* out, size_t block_size) {
  static std::array<uint8_t, kBlockBufferBytes> buffer;
  while (block_size > 0) {
    const size_t piece = block_size < buffer.size() ? block_size : buffer.size();
    if (std::fread(buffer.data(), 1, piece, in) != piece) return LiftStatus::input_error;
    if (std::fwrite(buffer.data(), 1, piece, out) != piece) return LiftStatus::write_error;
    block_size -= piece;
  }
  return LiftStatus::ok;
}

}  // namespace

LiftStatus lift_sound(std::FILE* in, std::FILE* out, std::FILE* console) {
  zaf::KomHeader header;
  switch (zaf::read_kom_header(in, header)) {
    case zaf::KomStatus::ok: break;
    case zaf::KomStatus::bad_magic: return LiftStatus::bad_magic;
    case zaf::KomStatus::short_header: return LiftStatus::short_header;
  }
  if (header.frame_count < 0) return LiftStatus::count_out_of_range;
  std::fprintf(console, kFrameLine, header.frame_count);

  zaf::skip_forward(in, long(header.frame_count) * zaf::kKomFrameBytes);

  const size_t block_size = uint16_t(header.block_size);  // the field is unsigned in the file
  for (int16_t frame = 0; frame < header.frame_count; ++frame) {
    const LiftStatus status = copy_block(in, out, block_size);
    if (status != LiftStatus::ok) return status;
  }

  // Blocks sit in the stream buffer until here: a failing disk may show only now.
  if (std::fflush(out) != 0 || std::ferror(out)) return LiftStatus::write_error;
  return LiftStatus::ok;
}

}  // namespace pcmlift
