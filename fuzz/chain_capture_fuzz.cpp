// zafmake's capture checks and its trimmed capture: the header and the sound area checked,
// a start and an end (or a length, as --duration gives one) picked, the kept frames and
// their sound blocks written. The first 9 bytes are the range (see position_of; bit 4 of
// the first makes the end a length), the rest the capture. What is written must be the
// capture of those frames alone, byte for byte, and a capture whole up to its last block
// must always trim.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chain/capture_info.h"
#include "chain/frame_range.h"
#include "chain/trimmed_capture.h"
#include "formats/kom.h"
#include "fuzz/fuzz_input.h"

namespace {

using zaf::chain::Position;

constexpr size_t kRangeBytes = 9;
constexpr double kHundredths = 100.0;
constexpr uint32_t kFrameNumbers = 1000000000;  // zafmake reads up to nine digits

// A position as zafmake's command line gives one, from a flag byte's two bits (set, a
// time) and four bytes, low first: a frame number, or a time in hundredths of a second.
Position position_of(unsigned flags, const uint8_t* value) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | value[i];
  Position p;
  p.set = (flags & 1) != 0;
  p.is_time = (flags & 2) != 0;
  p.frame = long(v % kFrameNumbers);
  p.seconds = double(v) / kHundredths;
  return p;
}

struct Capture {
  long frames_at = 0;  // where frame 0 starts
  zaf::chain::CaptureInfo info;
  bool sound_area_whole = true;  // check_sound_area's word on it
};

// Reads the header of bytes as the chain does; false when the chain refuses it.
bool read_capture(const uint8_t* bytes, size_t size, Capture& capture) {
  const zaf::fuzz::MemoryInput in({bytes, size});
  std::string reason;
  if (!zaf::chain::check_capture(in.get(), capture.info, reason)) {
    if (reason.empty()) std::abort();
    return false;
  }
  capture.frames_at = std::ftell(in.get()) + 1;  // after the reserved byte
  capture.sound_area_whole = zaf::chain::check_sound_area(in.get(), capture.info, reason);
  if (std::ftell(in.get()) != capture.frames_at - 1) std::abort();  // left where it was
  return true;
}

// The n bytes at a are those at b.
void same(const uint8_t* a, const uint8_t* b, long n) {
  if (n > 0 && std::memcmp(a, b, size_t(n)) != 0) std::abort();
}

// out is source's range alone: its header says so, and its frames and blocks are source's.
void check_trimmed(const uint8_t* source, const Capture& in, const zaf::chain::FrameRange& range,
                   const uint8_t* out, size_t out_size) {
  Capture trimmed;
  if (!read_capture(out, out_size, trimmed)) std::abort();
  const zaf::chain::CaptureInfo& a = in.info;
  const zaf::chain::CaptureInfo& b = trimmed.info;
  const long frame = zaf::kKomFrameBytes, block = a.block_size, kept = range.count();
  if (b.frames != kept || b.block_size != a.block_size || b.rate_code != a.rate_code ||
      long(out_size) != trimmed.frames_at + kept * (frame + block))
    std::abort();
  same(out + trimmed.frames_at, source + in.frames_at + range.first * frame, kept * frame);
  same(out + trimmed.frames_at + kept * frame,
       source + in.frames_at + a.frames * frame + range.first * block, kept * block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kRangeBytes) return 0;
  const Position start = position_of(data[0], data + 1);
  const Position end = position_of(data[0] >> 2, data + 5);
  const bool end_is_length = (data[0] & 0x10) != 0;
  const uint8_t* source = data + kRangeBytes;
  const size_t source_size = size - kRangeBytes;

  Capture capture;
  if (!read_capture(source, source_size, capture)) return 0;
  zaf::chain::FrameRange range;
  std::string reason;
  if (!zaf::chain::pick_frames(start, end_is_length ? Position{} : end,
                               end_is_length ? end : Position{}, capture.info, range, reason)) {
    if (reason.empty()) std::abort();
    return 0;
  }
  if (range.first < 0 || range.last >= capture.info.frames || range.count() < 1) std::abort();

  char* out_bytes = nullptr;
  size_t out_size = 0;
  std::FILE* out = open_memstream(&out_bytes, &out_size);
  if (out == nullptr) std::abort();
  const zaf::fuzz::MemoryInput in({source, source_size});
  const bool written = zaf::chain::write_trimmed_capture(in.get(), out, capture.info, range, reason);
  std::fclose(out);
  const long whole = capture.frames_at +
                     long(capture.info.frames) * (zaf::kKomFrameBytes + capture.info.block_size);
  // The sound area is refused exactly when the frames are all there and a block is not.
  const long frames_end = capture.frames_at + long(capture.info.frames) * zaf::kKomFrameBytes;
  const auto have = long(source_size);
  if (capture.sound_area_whole != (have < frames_end || have >= whole)) std::abort();
  if (written)
    check_trimmed(source, capture, range, reinterpret_cast<uint8_t*>(out_bytes), out_size);
  else if (reason.empty() || long(source_size) >= whole)
    std::abort();
  std::free(out_bytes);
  return 0;
}
