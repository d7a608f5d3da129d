#include "chain/trimmed_capture.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "formats/block_io.h"
#include "formats/kom.h"

namespace zaf::chain {

namespace {

// Copies bytes from in to out; false when in ends first or a write comes up short.
bool copy_bytes(std::FILE* in, std::FILE* out, long bytes) {
  std::array<uint8_t, 65536> buffer;
  while (bytes > 0) {
    const size_t want = size_t(std::min(bytes, long(buffer.size())));
    const size_t got = std::fread(buffer.data(), 1, want, in);
    if (got != want || std::fwrite(buffer.data(), 1, got, out) != got) return false;
    bytes -= long(got);
  }
  return true;
}

}  // namespace

bool write_trimmed_capture(std::FILE* in, std::FILE* out, const CaptureInfo& info,
                           FrameRange range, std::string& reason) {
  CaptureInfo again;
  if (!check_capture(in, again, reason)) return false;
  std::getc(in);  // the reserved byte; the frames follow it
  KomHeader header;
  header.frame_count = int16_t(range.count());
  header.block_size = int16_t(info.block_size);
  header.rate_code = int16_t(info.rate_code);
  write_kom_header(out, header, "");

  // Frames first..last, then (past the rest of the frame area and the blocks before first)
  // their sound blocks. pcmlift's copy of the result starts on the last pixel byte of the
  // last kept frame, as it starts on the last frame's in the whole capture.
  const long frame_bytes = kKomFrameBytes;
  skip_forward(in, range.first * frame_bytes);
  if (!copy_bytes(in, out, range.count() * frame_bytes)) {
    reason = "the capture ends inside its frames";
    return false;
  }
  skip_forward(in, (info.frames - 1 - range.last) * frame_bytes +
                       long(range.first) * info.block_size);
  if (!copy_bytes(in, out, long(range.count()) * info.block_size)) {
    reason = "the capture's sound area is cut short";
    return false;
  }
  if (std::fflush(out) != 0 || std::ferror(out) != 0) {
    reason = "cannot write the trimmed capture";
    return false;
  }
  return true;
}

}  // namespace zaf::chain
