// Reading a KOM capture or a ZAF3, ZAF4 or ZAF5 clip frame by frame, strictly forward, into
// fixed buffers, checking everything on the way: the header, each record's length against
// the file and the buffer, and each payload by decoding it.
//
//   KOM:  "KOM2"|"KOM3" [text] 0x1A count(be16) block(be16) rate-code reserved, then count
//         frames of 9216 bytes (palette, colour numbers), then count sound blocks of ADPCM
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

namespace zafclip {

enum class ClipKind { zaf3, zaf4, zaf5, kom };

struct ClipHeader {
  ClipKind kind = ClipKind::zaf3;
  uint16_t frame_count = 0;
  uint8_t frame_rate = 0;      // ZAF3 and ZAF4; 0 when no rate was known
  uint16_t width = 0;          // ZAF5 geometry, checked against 96 x 92 at 2 bits
  uint16_t height = 0;
  uint8_t bits_per_pixel = 0;
  uint16_t sample_rate = 0;    // ZAF5 and KOM sound (KOM: from the rate code; 0 for none)
  uint16_t block_length = 0;   // bytes of 4-bit sound per frame (KOM: the block size)
  uint8_t rate_code = 0;       // KOM
  int kom_frame_rate = 0;      // KOM: the frame rate kom2zaf derives and writes; 0 for none
  long frame_area_offset = 0;  // KOM: where frame 0 starts in the file
};

enum class ClipStatus {
  ok,
  bad_magic,         // not "KOM2", "KOM3", "ZAF3", "ZAF4" or "ZAF5" (nor under four bytes)
  short_header,      // the file ends inside the header
  bad_geometry,      // a ZAF5 header that is not 96 x 92 pixels at 2 bits
  frame_cut_short,   // ZAF3: the file ends inside a frame
  sound_cut_short,   // ZAF5: the file ends inside a sound block
  record_cut_short,  // the file ends inside a record's length or payload
  payload_too_long,  // a length above the 4416-byte record buffer
  bad_payload,       // the payload does not decode to exactly one frame
  count_too_large,   // KOM: a frame count above 32767, which the converters hold signed
  sound_area_cut_short,  // KOM: the file ends inside the sound area after the frames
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
  std::array<uint8_t, zaf::kKomFrameBytes> kom_frame{};  // KOM: palette and colour numbers
  int sound_blocks_read = 0;  // KOM: blocks of the sound area read so far
};

// Reads the header from in, which stands at the start of the file.
ClipStatus open_clip(std::FILE* in, ClipReader& reader);

// Reads and checks the next frame: its sound block (ZAF5), its record and payload (ZAF4,
// ZAF5) or its bytes (ZAF3), leaving the picture in reader.frame; for KOM its palette and
// colour numbers, in reader.kom_frame. Call it once for each frame of the header's count.
ClipStatus read_frame(ClipReader& reader);

// KOM, once every frame is read: reads the next block of the sound area into reader.sound
// (block_length bytes). Call it once for each frame of the header's count.
ClipStatus read_sound_block(ClipReader& reader);

// Bytes of a frame in the file: 2208 for ZAF3; sound block, length bytes and payload else.
int frame_bytes(const ClipReader& reader);

// Counts the bytes after the last frame, reading them to the end of the file.
long count_trailing_bytes(ClipReader& reader);

// What went wrong, for a message after the clip's name ("frame 3: payload ...").
std::string describe(const ClipReader& reader, ClipStatus status);

const char* kind_name(ClipKind kind);  // "ZAF3", "ZAF4", "ZAF5", "KOM"

// Frames per second: the header's byte for ZAF3 and ZAF4; for ZAF5 and KOM the sample rate
// over the samples of a block (two per byte), unrounded, which keeps the picture with the
// sound. 0 when the clip carries no usable rate.
double clip_frame_rate(const ClipHeader& header);

// Whether the clip has sound to play or export.
bool has_sound(const ClipHeader& header);

// Samples of the whole sound: two a byte of every frame's block (ZAF5, KOM), else 0. Up
// to 65535 x 65535 x 2, past 32 bits.
int64_t sound_samples(const ClipHeader& header);

}  // namespace zafclip
