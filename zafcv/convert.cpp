/*
 * Drives a conversion from header to last record. Frames pass from the input through the ring,
 * where each is filtered in place, then coded against the frame before it as that one was left by
 * its own filtering, and written behind a length. The ring and the record buffer are static, so
 * two conversions must not overlap.
 */
#include "zafcv/convert.h"

#include <array>
#include <span>

#include "zafcv/clip_reader.h"
#include "console/progress_console.h"
#include "zafcv/filters.h"
#include "zafcv/filters_fast.h"
#include "formats/bytes.h"
#include "formats/zaf.h"
#include "zafcv/framecode.h"
#include "zafcv/framecode_fast.h"

namespace zafcv {

namespace {

constexpr int kNoFilterMode = 0;

// Whole-run storage: the ring and the record buffer (length bytes, then the payload).
FrameRing frame_ring;
std::array<uint8_t, zaf::kMaxPayloadBytes> record_buffer;

}  // namespace

ConvertResult convert_clip(std::FILE* in, std::FILE* out, int16_t mode, int16_t level,
                           const Progress& progress, Cores cores) {
  const bool fast = cores == Cores::fast;
  const auto filter = fast ? apply_filter_fast : apply_filter;
  const auto coder = fast ? code_frame_fast : code_frame;
  ConvertResult result;
  zaf::ZafHeader header;
  switch (zaf::read_zaf_header(in, zaf::kZaf3Magic, header)) {
    case zaf::ZafStatus::ok: break;
    case zaf::ZafStatus::bad_magic: result.status = ConvertStatus::bad_magic; return result;
    case zaf::ZafStatus::short_header: result.status = ConvertStatus::short_header; return result;
  }
  // A stored count of 40000 becomes -25536 here and is refused before anything is written.
  result.frame_count = int16_t(header.frame_count);  // read signed: 32768 and up are negative
  if (result.frame_count < 0) {
    result.status = ConvertStatus::count_out_of_range;
    return result;
  }
  if (progress.started) progress.started(result.frame_count);
  zaf::write_zaf_header(out, zaf::kZaf4Magic, header.frame_count, header.frame_rate);

  FrameSource source{in, result.frame_count};
  const int count = result.frame_count;
  // The filters look ahead, so the first frames must all be in the ring before frame 0; with a
  // count of 0 only the header is written.
  if (count > 0)
    for (int k = 0; k <= kLookAheadFrames; ++k) load_frame(frame_ring, source, k);

  // The payload view starts right behind the length bytes, so one write puts out the whole record.
  auto length_bytes = std::span(record_buffer).first<zaf::kRecordLengthBytes>();
  auto payload =
      std::span(record_buffer).subspan<zaf::kRecordLengthBytes, zaf::kMaxCodedPayloadBytes>();
  for (int i = 0; i < count; ++i) {
    if (progress.frame) progress.frame(i + 1);
    if (mode != kNoFilterMode) filter(frame_ring, i, mode, level);

    const Frame& current = frame_slot(frame_ring, i);
    // Frame 0 has none before it: the reference is bound to the current frame and the false flag
    // tells the coder so.
    const Frame& previous = i > 0 ? frame_slot(frame_ring, i - 1) : current;
    const int length = coder(current, previous, i > 0, payload);
    zaf::put_le16(length_bytes, uint16_t(length));
    const size_t record_size = size_t(zaf::kRecordLengthBytes + length);
    if (std::fwrite(record_buffer.data(), 1, record_size, out) != record_size) {
      result.status = ConvertStatus::write_error;
      break;
    }
    // Frame i - 1 is no longer needed: its slot takes the frame seven ahead.
    load_frame(frame_ring, source, i + kRingSlots - 1);
  }
  result.frames_read = source.frames_read;
  return result;
}

}  // namespace zafcv
