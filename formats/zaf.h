// ZAF clip family: the ZAF3/ZAF4 header (9 bytes), the ZAF5 header (19 bytes) and the
// frame record (payload length low byte first, then the payload).
//
//   ZAF3/ZAF4: magic(4) 0x1A count(le16) rate(1) 0x00
//   ZAF5:      "ZAF5" 0x1A count(le16) 96(le16) 92(le16) 2 0x18 0x01 rate(le16) block(le16) 0x00
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "formats/kom.h"

namespace zaf {

// Grey frame: 96 x 92 pixels, 2 bits each, four to a byte with the leftmost in bits 7-6.
constexpr int kGreyPixelsPerByte = 4;
constexpr int kGreyPixelBits = 2;
constexpr int kGreyRowBytes = kFrameWidth / kGreyPixelsPerByte;  // 24
constexpr int kGreyFrameBytes = kGreyRowBytes * kFrameHeight;    // 2208
constexpr int kMaxPayloadBytes = 2 * kGreyFrameBytes;            // 4416: record buffers
constexpr int kMaxCodedPayloadBytes = 2429;                      // the frame coder's worst case

constexpr int kZafHeaderBytes = 9;
constexpr int kZaf5HeaderBytes = 19;
constexpr int kRecordLengthBytes = 2;

constexpr std::string_view kZaf3Magic = "ZAF3";
constexpr std::string_view kZaf4Magic = "ZAF4";
constexpr std::string_view kZaf5Magic = "ZAF5";
constexpr uint8_t kZaf5BitsPerPixel = kGreyPixelBits;
constexpr uint8_t kZaf5FixedByte12 = 0x18;
constexpr uint8_t kZaf5FixedByte13 = 0x01;

// Header bytes are written one at a time and not checked: a failing disk shows up at
// the first checked frame write.
void write_zaf_header(std::FILE* out, std::string_view magic, uint16_t frame_count,
                      uint8_t frame_rate);
void write_zaf5_header(std::FILE* out, uint16_t frame_count, uint16_t sample_rate,
                       uint16_t block_length);

enum class ZafStatus {
  ok,
  bad_magic,     // the first four bytes are not the expected magic (case matters)
  short_header,  // the file ends before the reserved byte
};

struct ZafHeader {
  uint16_t frame_count = 0;
  uint8_t frame_rate = 0;  // 0: no usable rate was known
};

// Reads a ZAF3/ZAF4 header: magic, then skips to the first 0x1A, then count, rate and the
// reserved byte. Leaves the stream at the first byte of the frame area.
ZafStatus read_zaf_header(std::FILE* in, std::string_view magic, ZafHeader& header);

// The rest of a ZAF3/ZAF4 header once its magic is read.
ZafStatus read_zaf_fields(std::FILE* in, ZafHeader& header);

// The ZAF5 header's fields as written; the two fixed bytes carry nothing a reader needs.
struct Zaf5Header {
  uint16_t frame_count = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t bits_per_pixel = 0;
  uint16_t sample_rate = 0;
  uint16_t block_length = 0;  // bytes of 4-bit sound before each frame record
};

// Reads a ZAF5 header as read_zaf_header reads the others, up to and including the reserved
// byte. The geometry is taken as written: has_grey_geometry tells whether it is ours.
ZafStatus read_zaf5_header(std::FILE* in, Zaf5Header& header);

// The rest of a ZAF5 header once its magic is read.
ZafStatus read_zaf5_fields(std::FILE* in, Zaf5Header& header);

// Whether the frames are the family's 96 x 92 grey pixels at 2 bits.
bool has_grey_geometry(const Zaf5Header& header);

// Which file of the family the magic names; none for any other four bytes.
enum class FileKind { none, kom2, kom3, zaf3, zaf4, zaf5 };

FileKind kind_of_magic(std::span<const uint8_t, kMagicBytes> magic);

// Reads the four bytes of magic and tells which file this is (none for a file under four
// bytes). The header's own fields reader goes on from there.
FileKind read_file_kind(std::FILE* in);

enum class RecordStatus {
  ok,
  end_of_file,    // not even the length bytes arrived
  too_long,       // the length exceeds kMaxPayloadBytes; the payload is not read
  short_payload,  // fewer payload bytes than the length says
};

// Reads one frame record into payload (kMaxPayloadBytes); length is set whenever the
// two length bytes arrived.
RecordStatus read_frame_record(std::FILE* in, std::span<uint8_t, kMaxPayloadBytes> payload,
                               uint16_t& length);

// Writes the two length bytes (unchecked) and the payload; returns whether the whole
// payload was written.
bool write_frame_record(std::FILE* out, std::span<const uint8_t> payload);

}  // namespace zaf
