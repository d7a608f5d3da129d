/*
 * Reads and writes capture headers, and converts palettes between packed nibbles and three arrays
 * of intensities. read_kom_header checks the magic and passes on to read_kom_fields, where a
 * caller that has already read the magic can start directly. The rate code of a header goes
 * through kom_sample_rate, and the resulting rate with the block size through derive_frame_rate; 0
 * stands for no usable rate in both.
 */
#include "formats/kom.h"

#include "formats/bytes.h"

namespace zaf {

bool is_kom_magic(std::span<const uint8_t, kMagicBytes> magic) {
  return magic[0] == 'K' && magic[1] == 'O' && magic[2] == 'M' && magic[3] >= '2' &&
         magic[3] <= '3';
}

bool skip_free_text(std::FILE* in) {
  for (;;) {
    // Held as int, since in a char EOF could not be told from the byte 0xFF.
    const int c = std::getc(in);
    if (c == EOF) return false;
    if (c == kEndOfText) return true;
  }
}

KomStatus read_kom_header(std::FILE* in, KomHeader& header) {
  std::array<uint8_t, kMagicBytes> magic{};
  if (std::fread(magic.data(), 1, magic.size(), in) != magic.size() || !is_kom_magic(magic))
    return KomStatus::bad_magic;
  return read_kom_fields(in, header);
}

KomStatus read_kom_fields(std::FILE* in, KomHeader& header) {
  if (!skip_free_text(in)) return KomStatus::short_header;
  std::array<uint8_t, 5> fields{};  // count, block size, rate code
  if (std::fread(fields.data(), 1, fields.size(), in) != fields.size())
    return KomStatus::short_header;
  header.frame_count = int16_t(get_be16(std::span(fields).subspan<0, 2>()));
  header.block_size = int16_t(get_be16(std::span(fields).subspan<2, 2>()));
  header.rate_code = fields[4];
  return KomStatus::ok;
}

int16_t kom_sample_rate(int16_t rate_code) {
  if (rate_code < 0 || rate_code >= int16_t(kKomSampleRates.size())) return 0;
  return kKomSampleRates[size_t(rate_code)];
}

void unpack_palette(std::span<const uint8_t, kKomPaletteBytes> bytes, KomPalette& palette) {
  auto nibble = [&](int i) -> uint8_t {
    uint8_t b = bytes[size_t(i / 2)];
    return (i % 2 == 0) ? uint8_t(b >> 4) : uint8_t(b & 0x0F);
  };
  for (int n = 0; n < kKomColours; ++n) {
    // Colour 1, for example, takes nibbles 3, 4 and 5: the low half of byte 1, then both halves of
    // byte 2.
    palette.green[size_t(n)] = nibble(3 * n);
    palette.red[size_t(n)] = nibble(3 * n + 1);
    palette.blue[size_t(n)] = nibble(3 * n + 2);
  }
}

void pack_kom_palette(const KomPalette& palette, std::span<uint8_t, kKomPaletteBytes> bytes) {
  // Three bytes hold two colours, c and d: green/red of c, blue of c/green of d, red/blue of d.
  for (size_t c = 0, i = 0; c < size_t(kKomColours); c += 2, i += 3) {
    const size_t d = c + 1;
    bytes[i] = uint8_t((palette.green[c] & 0x0F) << 4 | (palette.red[c] & 0x0F));
    bytes[i + 1] = uint8_t((palette.blue[c] & 0x0F) << 4 | (palette.green[d] & 0x0F));
    bytes[i + 2] = uint8_t((palette.red[d] & 0x0F) << 4 | (palette.blue[d] & 0x0F));
  }
}

int16_t derive_frame_rate(int16_t sample_rate, int16_t block_size) {
  if (block_size < 1 || block_size > kMaxRatedBlockSize) return 0;
  // The limit above keeps this between 2 and 32766, so it does not wrap and the division below is
  // defined.
  const int16_t samples_per_frame = wrap16(2 * int32_t(block_size));
  // Adding half the divisor before the truncating division rounds to nearest: 15600 Hz with blocks
  // of 560 gives (560 + 15600) / 1120 = 14.4, so 14.
  return wrap16((samples_per_frame / 2 + int32_t(sample_rate)) / samples_per_frame);
}

void write_kom_header(std::FILE* out, const KomHeader& header, std::string_view text) {
  std::fputs("KOM3", out);
  std::fwrite(text.data(), 1, text.size(), out);
  const auto count = uint16_t(header.frame_count), block = uint16_t(header.block_size);
  const uint8_t fields[] = {kEndOfText,          uint8_t(count >> 8), uint8_t(count),
                            uint8_t(block >> 8), uint8_t(block),      uint8_t(header.rate_code),
                            0x00};
  std::fwrite(fields, 1, sizeof fields, out);
}

}  // namespace zaf
