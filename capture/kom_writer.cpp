#include "capture/kom_writer.h"

#include <vector>

namespace zaf::capture {

namespace {

constexpr size_t kCopyBytes = 1 << 16;  // the spool goes out in pieces of this size

}  // namespace

KomWriter::KomWriter(std::FILE* out, const zaf::KomHeader& header, std::string_view text)
    : out_(out), header_(header) {
  zaf::write_kom_header(out_, header_, text);
}

Status KomWriter::write(std::span<const uint8_t> bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), out_) == bytes.size() ? Status::ok
                                                                          : Status::write_error;
}

Status KomWriter::add_frame(std::span<const uint8_t, zaf::kKomPaletteBytes> palette,
                            std::span<const uint8_t, zaf::kKomPixelBytes> pixels) {
  if (frames_done()) return Status::wrong_layout;
  Status s = write(palette);
  if (s == Status::ok) s = write(pixels);
  if (s != Status::ok) return s;
  ++frames_;
  return frames_done() ? drain_spool() : Status::ok;
}

Status KomWriter::add_sound_block(std::span<const uint8_t> block) {
  if (sound_done() || block.size() != size_t(uint16_t(header_.block_size))) return Status::wrong_layout;
  ++blocks_;
  if (frames_done()) return write(block);
  if (!spool_) {
    spool_.reset(std::tmpfile());
    if (!spool_) return Status::spool_unavailable;
  }
  return std::fwrite(block.data(), 1, block.size(), spool_.get()) == block.size() ? Status::ok
                                                                                  : Status::spool_error;
}

Status KomWriter::drain_spool() {
  if (!spool_) return Status::ok;
  std::rewind(spool_.get());
  std::vector<uint8_t> copy(kCopyBytes);
  size_t n;
  while ((n = std::fread(copy.data(), 1, copy.size(), spool_.get())) > 0)
    if (write(std::span(copy).first(n)) != Status::ok) return Status::write_error;
  const bool read_failed = std::ferror(spool_.get()) != 0;
  spool_.reset();
  return read_failed ? Status::spool_error : Status::ok;
}

Status KomWriter::finish() {
  if (!frames_done() || !sound_done()) return Status::wrong_layout;
  return std::fflush(out_) == 0 && std::ferror(out_) == 0 ? Status::ok : Status::write_error;
}

}  // namespace zaf::capture
