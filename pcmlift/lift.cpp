#include "lift.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <span>

#include "formats/block_io.h"
#include "formats/kom.h"

namespace pcmlift {

namespace {

constexpr const char* kFrameLine = "frame = %d\n";

// Copies one block of block_size bytes through the fixed buffer, in pieces when it is
// larger than the buffer.
LiftStatus copy_block(std::FILE* in, std::FILE* out, size_t block_size) {
  static std::array<uint8_t, kBlockBufferBytes> buffer;
  while (block_size > 0) {
    const std::span<uint8_t> piece(buffer.data(), std::min(block_size, buffer.size()));
    if (zaf::read_chunk(in, piece) != piece.size()) return LiftStatus::input_error;
    if (!zaf::write_all(out, piece)) return LiftStatus::write_error;
    block_size -= piece.size();
  }
  return LiftStatus::ok;
}

// Copies count blocks of block_size bytes (1..kBlockBufferBytes), as many whole blocks at a
// time as the group buffer holds. A short read still writes the complete blocks it brought.
LiftStatus copy_blocks(std::FILE* in, std::FILE* out, size_t block_size, size_t count) {
  static std::array<uint8_t, kGroupBufferBytes> buffer;
  const size_t blocks_per_group = buffer.size() / block_size;
  while (count > 0) {
    const size_t blocks = std::min(count, blocks_per_group);
    const std::span<uint8_t> group(buffer.data(), blocks * block_size);
    const size_t got = zaf::read_chunk(in, group);
    if (!zaf::write_all(out, group.first(got - got % block_size)))
      return LiftStatus::write_error;
    if (got != group.size()) return LiftStatus::input_error;
    count -= blocks;
  }
  return LiftStatus::ok;
}

// Whether the kernel can copy from in to out by itself: two regular files.
bool both_regular_files(std::FILE* in, std::FILE* out) {
  struct stat in_st {}, out_st {};
  return fileno(in) >= 0 && fileno(out) >= 0 && fstat(fileno(in), &in_st) == 0 &&
         fstat(fileno(out), &out_st) == 0 && S_ISREG(in_st.st_mode) && S_ISREG(out_st.st_mode);
}

// Copies count whole blocks from the streams' positions by the kernel's file-to-file copy
// (the bytes never pass through this process) and moves both streams past them. Gives
// nothing, having copied nothing, when the streams are no pair of regular files or the
// kernel cannot copy between them; else ok, input_error when the input holds fewer whole
// blocks (those it holds are copied), or write_error.
std::optional<LiftStatus> copy_blocks_in_kernel(std::FILE* in, std::FILE* out, size_t block_size,
                                                size_t count) {
  if (!both_regular_files(in, out) || std::fflush(out) != 0) return std::nullopt;
  off_t in_pos = ftello(in), out_pos = ftello(out);
  struct stat in_st {};
  if (in_pos < 0 || out_pos < 0 || fstat(fileno(in), &in_st) != 0) return std::nullopt;
  const size_t available = in_st.st_size > in_pos ? size_t(in_st.st_size - in_pos) : 0;
  const size_t blocks = std::min(count, available / block_size);
  size_t left = blocks * block_size;
  bool started = false;
  while (left > 0) {
    const ssize_t n = copy_file_range(fileno(in), &in_pos, fileno(out), &out_pos, left, 0);
    if (n < 0 && !started && (errno == ENOSYS || errno == EXDEV || errno == EINVAL ||
                              errno == EOPNOTSUPP || errno == EBADF))
      return std::nullopt;  // nothing went: the caller copies through its buffer
    if (n <= 0) break;
    started = true;
    left -= size_t(n);
  }
  // The streams go on from where the kernel left the files.
  if (fseeko(in, in_pos, SEEK_SET) != 0 || fseeko(out, out_pos, SEEK_SET) != 0 || left > 0)
    return LiftStatus::write_error;
  return blocks < count ? LiftStatus::input_error : LiftStatus::ok;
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
  if (header.frame_count > 0 && block_size > 0 && block_size <= kBlockBufferBytes) {
    const size_t count = size_t(header.frame_count);
    const std::optional<LiftStatus> by_kernel = copy_blocks_in_kernel(in, out, block_size, count);
    const LiftStatus status = by_kernel ? *by_kernel : copy_blocks(in, out, block_size, count);
    if (status != LiftStatus::ok) return status;
  }
  // Larger blocks go through the block buffer in pieces, one block after another.
  for (int16_t frame = 0; block_size > kBlockBufferBytes && frame < header.frame_count; ++frame) {
    const LiftStatus status = copy_block(in, out, block_size);
    if (status != LiftStatus::ok) return status;
  }

  // Blocks sit in the stream buffer until here: a failing disk may show only now.
  if (std::fflush(out) != 0 || std::ferror(out)) return LiftStatus::write_error;
  return LiftStatus::ok;
}

}  // namespace pcmlift
