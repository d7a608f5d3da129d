// Reading a ZAF3, ZAF4 or ZAF5 clip frame by frame, strictly forward, into fixed buffers,
// checking everything on the way: the header, each record's length against the file and
// the buffer, and each payload by decoding it.
//
//   ZAF3: "ZAF3" [text] 0x1A count(le16) rate 0x00, then count frames of 2208 bytes
//   ZAF4: "ZAF4" [text] 0x1A count(le16) rate 0x00, then count frame records
//   ZAF5: "ZAF5" [text] 0x1A count(le16) width(le16) height(le16) bits 0x18 0x01
//         sample-rate(le16) block(le16) 0x00, then count times (sound block, frame record)
// A frame record is a payload length (le16) and the payload. Any free text after the magic
// ends at the first 0x1A, as for every member of the family.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "formats/payload.h"
#include "formats/zaf.h"

namespace zafplay {

enum class ClipKind { zaf3, zaf4, zaf5 };

struct ClipHeader {
  ClipKind kind = ClipKind::zaf3;
  uint16_t frame_count = 0;
  uint8_t frame_rate = 0;      // ZAF3 and ZAF4; 0 when no rate was known
  uint16_t width = 0;          // ZAF5 geometry, checked against 96 x 92 at 2 bits
  uint16_t height = 0;
  uint8_t bits_per_pixel = 0;
  uint16_t sample_rate = 0;    // ZAF5 sound
  uint16_t block_length = 0;   // bytes of 4-bit sound per frame
};

enum class ClipStatus {
  ok,
  bad_magic,         // not "ZAF3", "ZAF4" or "ZAF5" (a file under four bytes included)
  short_header,      // the file ends inside the header
  bad_geometry,      // a ZAF5 header that is not 96 x 92 pixels at 2 bits
  frame_cut_short,   // ZAF3: the file ends inside a frame
  sound_cut_short,   // ZAF5: the file ends inside a sound block
  record_cut_short,  // the file ends inside a record's length or payload
  payload_too_long,  // a length above the 4416-byte record buffer
  bad_payload,       // the payload does not decode to exactly one frame
};

constexpr int kMaxSoundBlockBytes = 65535;  // the header holds the block length in 16 bits

// A reader's state and buffers: about 80 KB, so keep it static or on the heap.
struct ClipReader {
  std::FILE* in = nullptr;
  ClipHeader header;
  int frames_read = 0;  // frames read and checked so far; the next one has this number

  std::array<uint8_t, zaf::kGreyFrameBytes> frame{};     // the frame just read
  std::array<uint8_t, zaf::kGreyFrameBytes> previous{};  // the one before (zero at first)
  std::array<uint8_t, zaf::kMaxPayloadBytes> payload{};
  uint16_t payload_length = 0;  // of the frame just read (ZAF4, ZAF5)
  zaf::PayloadStatus payload_status = zaf::PayloadStatus::ok;
  std::array<uint8_t, kMaxSoundBlockBytes> sound{};  // ZAF5: the frame's sound block
};

// Reads the header from in, which stands at the start of the file.
ClipStatus open_clip(std::FILE* in, ClipReader& reader);

// Reads and checks the next frame: its sound block (ZAF5), its record and payload (ZAF4,
// ZAF5) or its bytes (ZAF3), leaving the picture in reader.frame. Call it once for each
// frame of the header's count.
ClipStatus read_frame(ClipReader& reader);

// Bytes of a frame in the file: 2208 for ZAF3; sound block, length bytes and payload else.
int frame_bytes(const ClipReader& reader);

// Counts the bytes after the last frame, reading them to the end of the file.
long count_trailing_bytes(ClipReader& reader);

// What went wrong, for a message after the clip's name ("frame 3: payload ...").
std::string describe(const ClipReader& reader, ClipStatus status);

const char* kind_name(ClipKind kind);  // "ZAF3", "ZAF4", "ZAF5"

// Frames per second: the header's byte for ZAF3 and ZAF4; for ZAF5 the sample rate over
// the samples of a block (two per byte). 0 when the clip carries no usable rate.
double clip_frame_rate(const ClipHeader& header);

}  // namespace zafplay
