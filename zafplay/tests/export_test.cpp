// Exports read back with libpng and libsndfile: frame PNGs, the contact sheet and the WAV,
// and the checks made before anything is written.
#include "zafplay/export.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "zafplay/tests/clips.h"
#include "clip/grey_image.h"
#include "zafplay/tests/media.h"
#include "tests/support/fixtures.h"
#include "clip/kom_sound.h"
#include "zafplay/wav_writer.h"

namespace {

using namespace zafplay_test;

// Grey value of pixel (x, y) of a packed frame, as the exports should show it.
uint8_t expected_grey(const Bytes& frame, int x, int y) {
  const uint8_t b = frame[size_t(y * 24 + x / 4)];
  return zafclip::kGreyValues[(b >> (6 - 2 * (x % 4))) & 3];
}

// Runs export_clip on clip bytes written to a file in dir.
bool run_export(const zaftest::TempDir& dir, const Bytes& clip,
                const zafplay::ExportSettings& settings, std::string& report,
                std::string& error) {
  // The name matters to AFailedWriterLeavesNoOtherOutput, which expects clip.zaf to be all that is
  // left in dir.
  zaftest::write_file(dir.file("clip.zaf"), clip);
  std::FILE* in = std::fopen(dir.file("clip.zaf").c_str(), "rb");
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  const bool ok = zafplay::export_clip(in, settings, out, error);
  // Must come before text and size are read: open_memstream brings them up to date only on a flush
  // or close. The buffer is malloc'd and belongs to this function, hence the free below.
  std::fclose(out);
  std::fclose(in);
  report.assign(text, size);
  std::free(text);
  return ok;
}

TEST(Export, EveryFrameAsPng) {
  zaftest::TempDir dir;
  const SampleClip sample = sample_zaf5();
  zafplay::ExportSettings s;
  // Neither frames nor deep exists yet, so this also shows that the export makes the folders it
  // needs.
  s.frames_dir = dir.file("frames/deep");
  s.scale = 2;
  std::string report, error;
  ASSERT_TRUE(run_export(dir, sample.bytes, s, report, error)) << error;
  EXPECT_EQ(report, "wrote 3 frame PNGs: " + s.frames_dir + "/frame-0000.png to " +
                        s.frames_dir + "/frame-0002.png\n");
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    const PngImage png = read_png(zafplay::frame_png_path(s.frames_dir, f, 3));
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, 192);
    ASSERT_EQ(png.height, 184);
    // At scale 2 each frame pixel is a block of 2 x 2, so halving the PNG's coordinates gives the
    // pixel it must show.
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x)
        ASSERT_EQ(png.at(x, y), expected_grey(sample.frames[size_t(f)], x / 2, y / 2))
            << x << "," << y;
  }
}

TEST(Export, ContactSheetTilesEveryNthFrame) {
  zaftest::TempDir dir;
  const SampleClip sample = sample_zaf5();
  zafplay::ExportSettings s;
  s.sheet = dir.file("sheet.png");
  s.every = 2;  // frames 0 and 2
  std::string report, error;
  ASSERT_TRUE(run_export(dir, sample.bytes, s, report, error)) << error;
  EXPECT_EQ(report, "wrote contact sheet: " + s.sheet +
                        " (2 frames, every 2, 204 x 100 pixels)\n");

  const PngImage png = read_png(s.sheet);
  ASSERT_TRUE(png.ok);
  ASSERT_EQ(png.width, 4 + 2 * (96 + 4));
  ASSERT_EQ(png.height, 4 + 92 + 4);
  const int lefts[] = {4, 104};
  const size_t frames[] = {0, 2};
  for (int t = 0; t < 2; ++t)
    for (int y = 0; y < 92; ++y)
      for (int x = 0; x < 96; ++x)
        ASSERT_EQ(png.at(lefts[t] + x, 4 + y), expected_grey(sample.frames[frames[t]], x, y));
  // The gaps around and between the tiles.
  for (int x : {0, 3, 100, 103, 203}) EXPECT_EQ(png.at(x, 50), zafclip::kSheetBackground);
  for (int y : {0, 3, 96, 99}) EXPECT_EQ(png.at(50, y), zafclip::kSheetBackground);
}

TEST(Export, SheetLayout) {
  struct Case {
    int tiles, columns, scale, rows, width, height;
  };
  const Case cases[] = {
      {1, 10, 1, 1, 104, 100},   // fewer tiles than columns: one short row
      {10, 10, 1, 1, 1004, 100},
      {11, 10, 1, 2, 1004, 196},
      {60, 10, 2, 6, 4 + 10 * 196, 4 + 6 * 188},
  };
  for (const Case& c : cases) {
    const zafclip::SheetLayout l = zafclip::sheet_layout(c.tiles, c.columns, c.scale);
    EXPECT_EQ(l.rows, c.rows) << c.tiles;
    EXPECT_EQ(l.width, c.width) << c.tiles;
    EXPECT_EQ(l.height, c.height) << c.tiles;
  }
  zafplay::ExportSettings s;
  EXPECT_EQ(zafplay::sheet_step(s, 60), 1);
  EXPECT_EQ(zafplay::sheet_step(s, 61), 2);
  EXPECT_EQ(zafplay::sheet_step(s, 300), 5);
  s.every = 3;
  EXPECT_EQ(zafplay::sheet_step(s, 300), 3);
}

TEST(Export, SoundAsEightBitWav) {
  zaftest::TempDir dir;
  const SampleClip sample = sample_zaf5();
  zafplay::ExportSettings s;
  s.wav = dir.file("sound.wav");
  std::string report, error;
  ASSERT_TRUE(run_export(dir, sample.bytes, s, report, error)) << error;
  EXPECT_EQ(report, "wrote sound: " + s.wav + " (36 samples at 10400 Hz)\n");

  const WavSound wav = read_wav(s.wav);
  ASSERT_TRUE(wav.ok);
  EXPECT_EQ(wav.sample_rate, 10400);
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
  // Each block byte is two samples, the high nibble first, and each nibble becomes the top half of
  // its sample: 0x21 gives 0x20, 0x10. So 3 blocks of 6 bytes make 36 samples.
  Bytes expected;
  for (const Bytes& block : sample.sounds)
    for (uint8_t b : block) expected = expected + Bytes{uint8_t(b & 0xF0), uint8_t(b << 4)};
  EXPECT_EQ(wav.samples, expected);
}

// Sizes from headers alone, in 64 bits: the longest ZAF5 sound (65535 frames of 65535-byte
// blocks) is past 2^33 samples; past a plain WAV's 32-bit sizes the file is RF64.
TEST(Export, LongSoundsAreCountedInSixtyFourBitsAndWrittenAsRf64) {
  struct Case {
    zafclip::ClipKind kind;
    uint16_t frames, block;
    int64_t samples;
    zafplay::WavKind wav;
  };
  using zafclip::ClipKind, zafplay::WavKind;
  const Case cases[] = {
      {zafclip::ClipKind::zaf5, 65535, 65535, 8589672450, WavKind::rf64},
      {zafclip::ClipKind::zaf5, 32769, 65535, 4295032830, WavKind::rf64},
      {zafclip::ClipKind::zaf5, 32768, 65535, 4294901760, WavKind::wav},
      {zafclip::ClipKind::zaf5, 16384, 65535, 2147450880, WavKind::wav},  // past 2^31
      {zafclip::ClipKind::kom, 32767, 65535, 4294770690, WavKind::wav},   // the longest capture fits
      {zafclip::ClipKind::zaf4, 65535, 65535, 0, WavKind::wav},
  };
  for (const Case& c : cases) {
    zafclip::ClipHeader h;
    h.kind = c.kind;
    h.frame_count = c.frames;
    h.block_length = c.block;
    h.sample_rate = 10400;
    EXPECT_EQ(zafclip::sound_samples(h), c.samples) << c.frames;
    EXPECT_EQ(zafplay::wav_kind_for(zafclip::sound_samples(h)), c.wav) << c.frames;
  }
  EXPECT_EQ(zafplay::wav_kind_for(zafplay::kMaxWavDataBytes), WavKind::wav);
  EXPECT_EQ(zafplay::wav_kind_for(zafplay::kMaxWavDataBytes + 1), WavKind::rf64);

  // Such a sound cannot be made in memory for standard output: refused before writing.
  zafclip::ClipHeader longest;
  longest.kind = zafclip::ClipKind::zaf5;
  longest.frame_count = longest.block_length = 65535;
  longest.sample_rate = 10400;
  zafplay::ExportSettings to_stdout;
  to_stdout.wav = "-";
  std::string error;
  EXPECT_FALSE(zafplay::check_export(to_stdout, longest, error));
  EXPECT_EQ(error, "a sound of 8589672450 samples needs an RF64 file, which cannot go to standard "
                   "output; name a file");
  zafplay::ExportSettings to_file;
  to_file.wav = "long.wav";
  EXPECT_TRUE(zafplay::check_export(to_file, longest, error)) << error;
}

// The RF64 file, on a short sound: the same samples, read back by libsndfile.
TEST(Export, Rf64HoldsTheSameSamples) {
  zaftest::TempDir dir;
  const std::string path = dir.file("long.wav");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::string error;
  zafplay::WavFile* wav = zafplay::create_wav(f, true, 10400, zafplay::WavKind::rf64, error);
  ASSERT_NE(wav, nullptr) << error;
  const Bytes block = {0x8F, 0x07, 0xA5};
  ASSERT_TRUE(zafplay::append_sound(wav, block, error)) << error;
  // The WavFile was made on f, so it is closed first and f after it, and only then is the file
  // read back.
  ASSERT_TRUE(zafplay::close_wav(wav, error)) << error;
  std::fclose(f);
  const WavSound back = read_wav(path);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.format, SF_FORMAT_RF64 | SF_FORMAT_PCM_U8);
  EXPECT_EQ(back.sample_rate, 10400);
  EXPECT_EQ(back.samples, (Bytes{0x80, 0xF0, 0x00, 0x70, 0xA0, 0x50}));
}

TEST(Export, NibblesBecomeTheTopOfEightBitSamples) {
  const Bytes block = {0x8F, 0x07, 0xA5};
  Bytes samples(6);
  zafclip::unpack_sound(block, samples);
  EXPECT_EQ(samples, (Bytes{0x80, 0xF0, 0x00, 0x70, 0xA0, 0x50}));
}

TEST(Export, FramePngNames) {
  EXPECT_EQ(zafplay::frame_png_path("out", 7, 60), "out/frame-0007.png");
  EXPECT_EQ(zafplay::frame_png_path("out/", 7, 60), "out/frame-0007.png");
  EXPECT_EQ(zafplay::frame_png_path("out", 7, 10001), "out/frame-00007.png");
  EXPECT_EQ(zafplay::frame_png_path("out", 10000, 10001), "out/frame-10000.png");
  // The width is the last frame's number's: 10000 frames end at 9999, four digits.
  EXPECT_EQ(zafplay::frame_png_path("d", 0, 10000), "d/frame-0000.png");
  EXPECT_EQ(zafplay::frame_png_path("d", 9999, 10000), "d/frame-9999.png");
}

TEST(Export, RefusedBeforeAnythingIsWritten) {
  const auto header = [](zafclip::ClipKind kind, uint16_t frames, uint16_t rate) {
    zafclip::ClipHeader h;
    h.kind = kind;
    h.frame_count = frames;
    h.sample_rate = rate;
    h.block_length = 6;
    return h;
  };
  zafplay::ExportSettings wav;
  wav.wav = "x.wav";
  zafplay::ExportSettings sheet;
  sheet.sheet = "x.png";
  zafplay::ExportSettings huge = sheet;
  huge.every = 1;
  zafplay::ExportSettings both_to_stdout;
  both_to_stdout.sheet = both_to_stdout.wav = "-";
  zafplay::ExportSettings frames_to_stdout;
  frames_to_stdout.frames_dir = "-";
  zafclip::ClipHeader no_rate = header(zafclip::ClipKind::kom, 3, 0);
  no_rate.rate_code = 1;
  struct Case {
    zafplay::ExportSettings settings;
    zafclip::ClipHeader header;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {wav, header(zafclip::ClipKind::zaf4, 3, 0), "a ZAF4 clip has no sound; no WAV written"},
      {wav, header(zafclip::ClipKind::zaf3, 3, 0), "a ZAF3 clip has no sound; no WAV written"},
      {wav, header(zafclip::ClipKind::zaf5, 3, 0),
       "the sound has a sample rate of 0; no WAV written"},
      {wav, header(zafclip::ClipKind::zaf5, 0, 10400), ""},
      {sheet, header(zafclip::ClipKind::zaf4, 0, 0),
       "the clip has no frames; no contact sheet written"},
      {sheet, header(zafclip::ClipKind::zaf4, 65535, 0), ""},  // every 1093rd frame
      {huge, header(zafclip::ClipKind::zaf4, 1025, 0),
       "a contact sheet of 1025 frames at scale 1 is too large (at most 1024 frames and 64 M "
       "pixels); use --every"},
      {huge, header(zafclip::ClipKind::zaf4, 1024, 0), ""},
      {wav, header(zafclip::ClipKind::kom, 3, 15600), ""},
      {wav, no_rate, "the capture's rate code 1 gives no sample rate; no WAV written"},
      {both_to_stdout, header(zafclip::ClipKind::zaf5, 3, 10400),
       "the contact sheet and the WAV cannot both go to standard output"},
      {frames_to_stdout, header(zafclip::ClipKind::zaf5, 3, 10400),
       "frame PNGs go into a folder, not to standard output; give --frames-dir a folder"},
  };
  for (const Case& c : cases) {
    std::string error;
    const bool ok = zafplay::check_export(c.settings, c.header, error);
    EXPECT_EQ(ok, c.error.empty()) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// A capture's frames come out in colour, each colour number through the frame's own
// palette (intensity n as n x 17); --aspect=screen widens each pixel to 5:4.
TEST(Export, CaptureFramesInColourAndAtTheScreensAspect) {
  zaftest::TempDir dir;
  zaftest::KomCapture c;
  c.frame_count = 2;
  c.block_size = 520;
  for (int i = 0; i < 2; ++i) {
    zaftest::KomFrame f;
    zaftest::set_colour(f.palette, 1, uint8_t(15 - i), 5, 0);   // green, red, blue
    zaftest::set_colour(f.palette, 200, 1, 2, uint8_t(3 + i));
    for (size_t p = 0; p < f.pixels.size(); ++p) f.pixels[p] = (p % 96) < 48 ? 1 : 200;
    c.frames.push_back(f);
  }
  c.sound = zaftest::varied_bytes(2 * 520);
  zafplay::ExportSettings s;
  s.frames_dir = dir.file("frames");
  s.sheet = dir.file("sheet.png");
  s.aspect = zafclip::Aspect::screen;
  std::string report, error;
  ASSERT_TRUE(run_export(dir, zaftest::make_kom(c), s, report, error)) << error;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const PngImage png = read_png(zafplay::frame_png_path(s.frames_dir, i, 2));
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.channels, 3);
    ASSERT_EQ(png.width, 120);
    ASSERT_EQ(png.height, 92);
    // Columns 0..59 show colour 1 (frame pixels 0..47), 60..119 colour 200.
    for (int x : {0, 59}) {
      EXPECT_EQ(png.at(x, 10, 0), 5 * 17);
      EXPECT_EQ(png.at(x, 10, 1), (15 - i) * 17);
      EXPECT_EQ(png.at(x, 10, 2), 0);
    }
    for (int x : {60, 119}) {
      EXPECT_EQ(png.at(x, 91, 0), 2 * 17);
      EXPECT_EQ(png.at(x, 91, 1), 1 * 17);
      EXPECT_EQ(png.at(x, 91, 2), (3 + i) * 17);
    }
  }
  const PngImage sheet = read_png(s.sheet);
  ASSERT_TRUE(sheet.ok);
  EXPECT_EQ(sheet.channels, 3);
  EXPECT_EQ(sheet.width, 4 + 2 * (120 + 4));
  EXPECT_EQ(sheet.at(4 + 124, 4, 1), 14 * 17);  // the second tile, frame 1's green
  EXPECT_EQ(sheet.at(0, 0, 2), zafclip::kSheetBackground);
}

// The sound of a capture is the ADPCM of its sound area decoded as adpdec does by default.
TEST(Export, CaptureSoundDecoded) {
  // Low nibble first. Four codes 7 (steps 16, 34, 73, 157, each value one nearer 0, then
  // held at 127), code 8 (step 337: -42) and code 0 (step 307: +38).
  const Bytes block = {0x77, 0x77, 0x08};
  Bytes samples(6);
  zaf::SampleState state;
  zafclip::decode_kom_sound(state, block, samples);
  EXPECT_EQ(samples, (Bytes{128 + 15, 128 + 48, 128 + 120, 128 + 127, 128 + 84, 128 + 121}));
}

}  // namespace

// A writer that fails at the end takes the others' outputs with it: the WAV finished
// before the sheet could be saved is neither renamed into place nor left as a temporary.
TEST(Export, AFailedWriterLeavesNoOtherOutput) {
  zaftest::TempDir dir;
  zafplay::ExportSettings s;
  s.wav = dir.file("sound.wav");
  // Unlike the folder for frame PNGs, a missing folder for the sheet is not made, which is how
  // this writer is brought to fail.
  s.sheet = dir.file("no/such/sheet.png");
  std::string report, error;
  EXPECT_FALSE(run_export(dir, sample_zaf5().bytes, s, report, error));
  EXPECT_EQ(error, s.sheet + ": cannot create: No such file or directory");
  // Nothing is reported as written, not even the WAV that had been finished.
  EXPECT_EQ(report, "");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"clip.zaf"});
}
