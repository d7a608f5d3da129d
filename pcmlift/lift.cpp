#include "pcmlift/lift.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

// Copies count whole blocks from in's position, when in is a regular file, by mapping the
// file and writing them straight from the map, megabytes in a write: the bytes are copied
// once, by the kernel, into the output. (A copy from file to file inside the kernel is slower here:
// the sound area does not start on a page.) Gives nothing, having copied nothing, when in
// cannot be mapped; else ok, input_error when the input holds fewer whole blocks (those it
// holds are copied), or write_error.
std::optional<LiftStatus> copy_blocks_mapped(std::FILE* in, std::FILE* out, size_t block_size,
                                             size_t count) {
  const int fd = fileno(in);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const off_t pos = ftello(in);
  const long page = sysconf(_SC_PAGESIZE);
  if (pos < 0 || page <= 0) return std::nullopt;
  const size_t available = st.st_size > pos ? size_t(st.st_size - pos) : 0;
  const size_t blocks = std::min(count, available / block_size);
  const size_t bytes = blocks * block_size;
  // A window of whole blocks at a time, so that a long sound does not sit mapped whole.
  const size_t window = kMapWindowBytes / block_size * block_size;
  size_t done = 0;
  while (done < bytes) {
    const off_t at = pos + off_t(done);
    const off_t base = at - at % page;  // a map starts on a page
    const size_t piece = std::min(bytes - done, window);
    const size_t length = size_t(at - base) + piece;
    void* map = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, base);
    if (map == MAP_FAILED) {
      if (done == 0) return std::nullopt;
      break;  // the blocks before it are out; the rest is not readable this way
    }
    const bool written =
        zaf::write_all(out, std::span(static_cast<const uint8_t*>(map) + (at - base), piece));
    munmap(map, length);
    if (!written) return LiftStatus::write_error;
    done += piece;
  }
  if (fseeko(in, pos + off_t(done), SEEK_SET) != 0) return LiftStatus::input_error;
  return done < count * block_size ? LiftStatus::input_error : LiftStatus::ok;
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
    const std::optional<LiftStatus> mapped = copy_blocks_mapped(in, out, block_size, count);
    const LiftStatus status = mapped ? *mapped : copy_blocks(in, out, block_size, count);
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
