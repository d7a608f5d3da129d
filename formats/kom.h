// KOM capture file: header reader, sample rate table, palette layout and the limits every
// tool of the family holds.
//
//   "KOM" '2'|'3'  any bytes but 0x1A  0x1A  count(be16) block(be16) rate  reserved
//   then count frames of 9216 bytes (384 palette + 8832 pixels), then count sound blocks.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

namespace zaf {

constexpr uint8_t kEndOfText = 0x1A;  // Ctrl-Z: ends the free text after a magic
constexpr int kMagicBytes = 4;         // every file of the family opens with four bytes of magic

constexpr int kKomPaletteBytes = 384;  // 256 colours x 3 nibbles
constexpr int kKomPixelBytes = 8832;   // 92 rows x 96 colour numbers
constexpr int kKomFrameBytes = kKomPaletteBytes + kKomPixelBytes;  // 9216
constexpr int kKomColours = 256;
constexpr int kFrameWidth = 96;
constexpr int kFrameHeight = 92;

// Limits every reader of the family holds: the clip header keeps the frame rate in a byte, and
// the readers hold the frame count signed.
constexpr int kMinFrameRate = 1, kMaxFrameRate = 255;
constexpr int kMinFrames = 1, kMaxFrames = 32767;

// The family's sound rates in Hz: a capture records at one of the three, a clip plays at
// one of the upper two.
constexpr int16_t kSampleRate7800 = 7800, kSampleRate10400 = 10400, kSampleRate15600 = 15600;

// The sound rates of the two clip builds (zafpls and zafpls-15600), the only ones a clip's
// sound can have; a capture for the lower one may also be made at the higher and brought down.
constexpr int kLowClipRate = kSampleRate10400, kHighClipRate = kSampleRate15600;

// Sample rate by rate code; codes 0 and 1 carry no usable rate.
constexpr int kMinRateCode = 2, kMaxRateCode = 4;
constexpr std::array<int16_t, kMaxRateCode + 1> kKomSampleRates = {
    0, 0, kSampleRate7800, kSampleRate10400, kSampleRate15600};

enum class KomStatus {
  ok,
  bad_magic,     // not "KOM2" or "KOM3" (a file under four bytes included)
  short_header,  // the file ends before the end-of-text mark or inside the fields after it
};

struct KomHeader {
  int16_t frame_count = 0;  // held signed: counts of 32768 and more read as negative
  int16_t block_size = 0;   // sound bytes per frame
  int16_t rate_code = 0;
};

// Reads the header up to and including the rate code; the reserved byte is left unread.
KomStatus read_kom_header(std::FILE* in, KomHeader& header);

// Whether four bytes are a capture's magic, "KOM2" or "KOM3" (case matters).
bool is_kom_magic(std::span<const uint8_t, kMagicBytes> magic);

// The rest of the header once its magic is read: the free text, then the fields as
// read_kom_header reads them (short_header when they are cut).
KomStatus read_kom_fields(std::FILE* in, KomHeader& header);

// Reads past the free text after a magic and its end-of-text mark, as every reader of the
// family does; false when the file ends first.
bool skip_free_text(std::FILE* in);

// Writes a "KOM3" header: the magic, the free text (which must not hold 0x1A), the
// end-of-text mark, count, block size, rate code and a zero reserved byte. Unchecked here:
// callers check the stream with the frames that follow.
void write_kom_header(std::FILE* out, const KomHeader& header, std::string_view text);

// The largest block size whose sample count (twice it) fits in 16 bits.
constexpr int16_t kMaxRatedBlockSize = 16383;

// The block sizes the capture makers write: pcmlift moves a block up to the largest in one
// piece (a larger one in several).
constexpr int kMinBlockSize = 1, kMaxBlockSize = 15610;

// The clip frame rate a capture gives: a frame lasts 2 x block size samples (two ADPCM codes
// a byte), so sample rate / (2 x block size), rounded to nearest with halves up, in 16-bit
// arithmetic. 0 (no usable rate) for a sample rate of 0 and a block size outside 1..16383.
int16_t derive_frame_rate(int16_t sample_rate, int16_t block_size);

// Sample rate of a rate code; codes outside the table have no usable rate and give 0.
int16_t kom_sample_rate(int16_t rate_code);

// Colour intensities 0..15 of one frame's palette.
struct KomPalette {
  std::array<uint8_t, kKomColours> green{}, red{}, blue{};
};

// The palette is 768 nibbles, high nibble first; colour n takes nibbles 3n..3n+2 as
// green, red, blue.
void unpack_palette(std::span<const uint8_t, kKomPaletteBytes> bytes, KomPalette& palette);

// The inverse: intensities (their low four bits) into the 384 palette bytes.
void pack_kom_palette(const KomPalette& palette, std::span<uint8_t, kKomPaletteBytes> bytes);

}  // namespace zaf
