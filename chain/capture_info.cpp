/*
 * Screens a capture in two steps: the header fields are read and checked for a usable rate and
 * frame count, then the stream's size is compared with what those fields promise. The second step
 * relies on the first having filled info and left the stream just past the header.
 */
#include "chain/capture_info.h"

#include <cstdint>

#include "formats/kom.h"

namespace zaf::chain {

bool check_capture(std::FILE* in, CaptureInfo& info, std::string& reason) {
  KomHeader header;
  switch (read_kom_header(in, header)) {
    case KomStatus::ok: break;
    case KomStatus::bad_magic:
      reason = "not a KOM capture (it does not start with KOM2 or KOM3)";
      return false;
    case KomStatus::short_header:
      reason = "the KOM header is cut short";
      return false;
  }
  // Filled in before the checks, so info holds the header's values even when one of them refuses
  // the capture.
  info.frames = header.frame_count;
  info.block_size = uint16_t(header.block_size);
  info.rate_code = header.rate_code;
  info.sample_rate = kom_sample_rate(header.rate_code);
  // As kom2zaf works it out, from the signed field: 0 where it cannot double the block size.
  info.frame_rate = derive_frame_rate(int16_t(info.sample_rate), header.block_size);
  if (info.sample_rate == 0) {
    reason = "rate code " + std::to_string(info.rate_code) +
             " gives no sample rate (2, 3 and 4 are 7800, 10400 and 15600 Hz)";
    return false;
  }
  if (info.frames < 0) {  // the count is read signed: 32768 and up come out negative
    reason = "the frame count is above " + std::to_string(kMaxFrames);
    return false;
  }
  // Negative counts have already been refused, so this is left with the empty capture.
  if (info.frames < kMinFrames) {
    reason = "the capture holds no frames";
    return false;
  }
  if (info.frame_rate < kMinFrameRate) {
    reason = "the clip frame rate is 0 (block size " + std::to_string(info.block_size) + " at " +
             std::to_string(info.sample_rate) + " Hz)";
    return false;
  }
  if (info.frame_rate > kMaxFrameRate) {
    reason = "the clip frame rate " + std::to_string(info.frame_rate) + " is above " +
             std::to_string(kMaxFrameRate) + " (block size " + std::to_string(info.block_size) +
             ")";
    return false;
  }
  return true;
}

bool check_sound_area(std::FILE* in, const CaptureInfo& info, std::string& reason) {
  const long at = std::ftell(in);
  if (at < 0 || std::fseek(in, 0, SEEK_END) != 0) return true;
  const long size = std::ftell(in);
  std::fseek(in, at, SEEK_SET);
  // With 10 frames and a block size of 650, the sound needs 6500 bytes from here on. A size from
  // frames_end up to 6499 bytes beyond it is refused, which includes a sound area missing
  // altogether; extra bytes after the sound pass.
  const long frames_end = at + 1 + long(info.frames) * kKomFrameBytes;  // past the reserved byte
  if (size < frames_end || size >= frames_end + long(info.frames) * info.block_size) return true;
  reason = "the capture's sound area is cut short";
  return false;
}

}  // namespace zaf::chain
