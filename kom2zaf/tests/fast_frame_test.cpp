// The per-frame fast path against the simple one: grey tables from random palettes under
// all kinds of settings (wrapping weights, negative level ranges), packed frames from
// random colour numbers, and whole conversions with and without a window.
#include "kom2zaf/fast_frame.h"

#include <gtest/gtest.h>

#include <random>

#include "kom2zaf/console_progress.h"
#include "kom2zaf/convert.h"
#include "kom2zaf/frame_pack.h"
#include "kom2zaf/tests/recording_preview.h"
#include "tests/support/fixtures.h"

namespace {

using zaftest::Bytes;

template <size_t N>
std::array<uint8_t, N> random_bytes(std::mt19937& rng) {
  std::array<uint8_t, N> b;
  // Each byte is the low eight bits of one engine result. The tests seed their engines with
  // constants, so a failing round comes back on the next run.
  for (auto& x : b) x = uint8_t(rng());
  return b;
}

int16_t random_setting(std::mt19937& rng) {
  static const int16_t picks[] = {0, 1, 4, 16, -3, 9, 100, 32767, -32768, 12000};
  // About half the draws come from a list of ordinary and extreme values, so that zero, negative
  // and wrapping settings turn up often, and the rest may be any 16-bit value.
  return rng() % 2 ? picks[rng() % 10] : int16_t(rng());
}

TEST(FastFrame, GreyTablesMatchForAnySettings) {
  std::mt19937 rng(5);
  int checked = 0;
  while (checked < 200) {
    // C++ leaves the order of these five draws open, so the settings may differ between compilers.
    // Both paths are built from the same scale, so the comparison holds either way.
    const kom2zaf::GreyScale scale =
        kom2zaf::make_grey_scale(random_setting(rng), random_setting(rng), random_setting(rng),
                                 random_setting(rng), random_setting(rng));
    // Scales with a zero divisor can't make greys, so they are drawn again without being counted,
    // and the loop ends after 200 real comparisons.
    if (kom2zaf::check_grey_scale(scale) != kom2zaf::ScaleStatus::ok) continue;
    ++checked;
    kom2zaf::TripleGreys triples;
    kom2zaf::make_triple_greys(scale, triples);
    const auto palette_bytes = random_bytes<zaf::kKomPaletteBytes>(rng);
    zaf::KomPalette palette;
    zaf::unpack_palette(palette_bytes, palette);
    kom2zaf::GreyTable reference{}, fast{};
    kom2zaf::build_grey_table(palette, scale, reference);
    // The fast path works on the packed palette bytes and the tables made for this scale, while
    // the reference unpacks the palette and computes each grey from its colour.
    kom2zaf::grey_table_from_palette(palette_bytes, triples, fast);
    ASSERT_EQ(fast, reference) << "weights " << scale.green_weight << " " << scale.red_weight
                               << " " << scale.blue_weight << " black " << scale.black_level
                               << " range " << scale.level_range;
  }
}

TEST(FastFrame, PackedFramesMatch) {
  std::mt19937 rng(9);
  for (int round = 0; round < 20; ++round) {
    kom2zaf::GreyTable table;
    // Table entries are kept to 0..3 because each one fills two bits of a packed byte.
    for (auto& g : table) g = uint8_t(rng() % 4);
    const auto pixels = random_bytes<zaf::kKomPixelBytes>(rng);
    std::array<uint8_t, zaf::kGreyFrameBytes> reference{}, fast{};
    // The null sink turns off the per-pixel display, which leaves the packed bytes as the result
    // to compare.
    kom2zaf::convert_frame(pixels, table, reference, nullptr);
    kom2zaf::pack_frame(pixels, table, fast);
    ASSERT_EQ(fast, reference) << round;
  }
}

// A capture of random palettes and colour numbers, its last frame cut short.
Bytes random_capture(std::mt19937& rng, int frames) {
  zaftest::KomCapture c;
  c.frame_count = uint16_t(frames);
  c.block_size = 520;
  c.rate_code = 4;
  for (int f = 0; f < frames; ++f) {
    zaftest::KomFrame frame;
    for (auto& b : frame.palette) b = uint8_t(rng());
    for (auto& b : frame.pixels) b = uint8_t(rng());
    c.frames.push_back(frame);
  }
  Bytes kom = zaftest::make_kom(c);
  // The capture has no sound, so the cut takes 1000 bytes from the last frame. Conversions of it
  // therefore end with input_too_short after writing the frames before that one.
  kom.resize(kom.size() - 1000);
  return kom;
}

// The whole conversion, with the recording preview showing a window or not.
std::pair<kom2zaf::RunStatus, Bytes> convert(const Bytes& kom, const kom2zaf::Settings& settings,
                                             bool showing) {
  kom2zaftest::reset_preview_log();
  // The reset comes first, because the log is shared between runs and the reset would otherwise
  // undo this choice.
  kom2zaftest::preview_log().showing = showing;
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* console = std::tmpfile();
  std::fwrite(kom.data(), 1, kom.size(), in);
  std::rewind(in);
  const kom2zaf::RunStatus status = 
      kom2zaf::convert_capture(in, out, settings, kom2zaf::console_progress("c.ZAF", console));
  // The size is the stream position the conversion left behind, so it has to be read before the
  // rewind.
  Bytes written(size_t(std::ftell(out)));
  std::rewind(out);
  if (!written.empty()) {
    EXPECT_EQ(std::fread(written.data(), 1, written.size(), out), written.size());
  }
  for (std::FILE* f : {in, out, console}) std::fclose(f);
  return {status, written};
}

TEST(FastFrame, ConversionIsTheSameWithoutAWindow) {
  std::mt19937 rng(11);
  const Bytes kom = random_capture(rng, 6);
  kom2zaf::Settings settings;
  // The second set has the weight sum 3 - 20 + 40 = 23 and the level range 16 - 10 - 10 = -4, and
  // it starts at frame 2, so skipping and a reversed scale are covered too.
  const kom2zaf::Settings odd[] = {settings, [] {
                                     kom2zaf::Settings s;
                                     s.green_weight = 3;
                                     s.red_weight = -20;
                                     s.blue_weight = 40;
                                     s.black_level = 10;
                                     s.white_level = 10;
                                     s.start_frame = 2;
                                     return s;
                                   }()};
  for (const kom2zaf::Settings& s : odd) {
    const auto windowed = convert(kom, s, true);
    // This run has to come second: the log is reset at each conversion, and the pixel count
    // checked below must belong to the run without a window.
    const auto plain = convert(kom, s, false);
    EXPECT_EQ(plain.first, kom2zaf::RunStatus::input_too_short);
    EXPECT_EQ(plain, windowed);
    EXPECT_EQ(kom2zaftest::preview_log().pixels_shown, 0);
  }
  // The log outlives this test, so it is reset to keep the hidden window from carrying over into
  // later ones.
  kom2zaftest::reset_preview_log();
}

}  // namespace
