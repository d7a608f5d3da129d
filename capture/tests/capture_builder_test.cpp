// The capture builder: the header from the plan, pictures through the coder it is given,
// repeats, the sound as one ADPCM stream of rounded targets, the padding at the finish,
// progress, and the statuses it stops with.
#include "capture/capture_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formats/adpcm_encoder.h"
#include "formats/kom.h"
#include "tests/support/files.h"
#include "tests/support/streams.h"

namespace {

namespace capture = zaf::capture;
using capture::Status;
using zaftest::Bytes;

constexpr std::string_view kText = " builder test\r\n";
constexpr size_t kHeaderBytes = 4 + kText.size() + 7;
using Rgba = std::array<uint8_t, capture::kFrameRgbaBytes>;

// A stand-in coder: each pixel's colour number is its red value, and colour n has the
// intensities n / 16, n % 16 and 15 - n % 16.
bool red_coder(std::span<const uint8_t, capture::kFrameRgbaBytes> rgba, capture::PalettePicture& out) {
  for (size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = rgba[i * capture::kRgbaBytes];
  for (int n = 0; n < zaf::kKomColours; ++n) {
    out.palette.red[size_t(n)] = uint8_t(n / 16);
    out.palette.green[size_t(n)] = uint8_t(n % 16);
    out.palette.blue[size_t(n)] = uint8_t(15 - n % 16);
  }
  return true;
}

// A picture whose red values are all value, but the last pixel's, which is last.
Rgba picture_of(uint8_t value, uint8_t last = capture::kLastPixelColour) {
  Rgba rgba{};
  for (size_t i = 0; i < rgba.size(); i += capture::kRgbaBytes) rgba[i] = value;
  rgba[rgba.size() - capture::kRgbaBytes] = last;
  return rgba;
}

capture::CapturePlan plan_of(int frames, int block, int rate) {
  capture::CapturePlan p;
  p.sample_rate = rate;
  p.block_size = block;
  p.frame_count = frames;
  return p;
}

capture::BuildSettings settings(std::vector<int>* progress = nullptr) {
  capture::BuildSettings s;
  s.header_text = kText;
  s.picture_coder = red_coder;
  if (progress != nullptr)
    s.progress = [progress](int done, int total) { progress->push_back(done * 1000 + total); };
  return s;
}

// Frame f of a capture's bytes: its packed palette and pixels.
Bytes frame_bytes(const Bytes& kom, int f) {
  const auto at = kom.begin() + long(kHeaderBytes) + long(f) * zaf::kKomFrameBytes;
  return Bytes(at, at + zaf::kKomFrameBytes);
}

Bytes coded_frame(const Rgba& rgba) {
  capture::PalettePicture p;
  red_coder(rgba, p);
  capture::end_on_last_pixel_colour(p);
  Bytes b(zaf::kKomPaletteBytes);
  zaf::pack_kom_palette(p.palette, std::span(b).first<zaf::kKomPaletteBytes>());
  b.insert(b.end(), p.pixels.begin(), p.pixels.end());
  return b;
}

TEST(CaptureBuilder, HeaderFramesRepeatsAndPadding) {
  std::FILE* out = std::tmpfile();
  std::vector<int> progress;
  capture::CaptureBuilder b(out, plan_of(4, 7, 10400), settings(&progress));
  const Rgba first = picture_of(9), second = picture_of(200, 3);  // the second ends on 3
  ASSERT_EQ(b.add_picture(first), Status::ok);
  ASSERT_EQ(b.repeat_picture(), Status::ok);
  ASSERT_EQ(b.add_picture(second), Status::ok);
  EXPECT_FALSE(b.pictures_done());
  ASSERT_EQ(b.finish(), Status::ok);  // the fourth frame repeats the second picture
  EXPECT_TRUE(b.pictures_done() && b.sound_done());
  const Bytes kom = zaftest::contents_of(out);
  std::fclose(out);

  ASSERT_EQ(kom.size(), kHeaderBytes + 4 * (zaf::kKomFrameBytes + 7));
  std::FILE* in = zaftest::stream_of(kom);
  zaf::KomHeader h;
  ASSERT_EQ(zaf::read_kom_header(in, h), zaf::KomStatus::ok);
  std::fclose(in);
  EXPECT_EQ(h.frame_count, 4);
  EXPECT_EQ(h.block_size, 7);
  EXPECT_EQ(h.rate_code, 3);
  EXPECT_EQ(Bytes(kom.begin() + 4, kom.begin() + 4 + long(kText.size())),
            zaftest::bytes_of(std::string(kText)));

  for (const auto& [f, rgba] : {std::pair{0, first}, {1, first}, {2, second}, {3, second}})
    EXPECT_EQ(frame_bytes(kom, f), coded_frame(rgba)) << f;
  // Whatever the coder gave, the last pixel is colour 0x80 (here swapped with colour 3).
  EXPECT_EQ(frame_bytes(kom, 2).back(), capture::kLastPixelColour);
  EXPECT_EQ(progress, (std::vector<int>{1004, 2004, 3004, 4004}));
  // No sound was given: silence, coded.
  std::vector<int16_t> silence(2 * 4 * 7);
  Bytes sound(4 * 7);
  zaf::AdpcmEncoder e;
  zaf::encode_samples(e, silence, sound);
  EXPECT_EQ(Bytes(kom.end() - 4 * 7, kom.end()), sound);
}

TEST(CaptureBuilder, SoundIsOneStreamOfRoundedTargets) {
  // Samples in uneven pieces, some silence between, more than the capture holds.
  constexpr int kFrames = 3, kBlock = 11;
  std::vector<int16_t> samples;
  for (int i = 0; i < 100; ++i) samples.push_back(int16_t((i * 2654435761u) >> 16));
  std::FILE* out = std::tmpfile();
  capture::CaptureBuilder b(out, plan_of(kFrames, kBlock, 7800), settings());
  ASSERT_EQ(b.add_sound(std::span(samples).first(13)), Status::ok);
  ASSERT_EQ(b.add_silence(5), Status::ok);
  ASSERT_EQ(b.add_sound(std::span(samples).subspan(13)), Status::ok);
  EXPECT_TRUE(b.sound_done());
  ASSERT_EQ(b.add_picture(picture_of(1)), Status::ok);
  ASSERT_EQ(b.finish(), Status::ok);
  const Bytes kom = zaftest::contents_of(out);
  std::fclose(out);

  std::vector<int16_t> targets;
  for (int i = 0; i < 13; ++i) targets.push_back(capture::sound_target(samples[size_t(i)]));
  targets.insert(targets.end(), 5, 0);
  for (size_t i = 13; targets.size() < 2 * kFrames * kBlock; ++i)
    targets.push_back(capture::sound_target(samples[i]));
  Bytes whole(kFrames * kBlock);
  zaf::AdpcmEncoder e;
  zaf::encode_samples(e, targets, whole);
  EXPECT_EQ(Bytes(kom.end() - kFrames * kBlock, kom.end()), whole);
}

TEST(CaptureBuilder, TargetsRoundHalvesUpAndStayInEightBits) {
  struct Case {
    int16_t sample, target;
  };
  for (const Case& c : {Case{0, 0}, Case{127, 0}, Case{128, 1}, Case{-128, 0}, Case{-129, -1},
                        Case{384, 2}, Case{32767, 127}, Case{32640, 127}, Case{-32768, -128}})
    EXPECT_EQ(capture::sound_target(c.sample), c.target) << c.sample;
}

TEST(CaptureBuilder, StopsAtTheFirstFailure) {
  const Rgba rgba = picture_of(5);
  {
    std::FILE* out = std::tmpfile();
    capture::BuildSettings s = settings();
    s.picture_coder = [](auto, capture::PalettePicture&) { return false; };
    capture::CaptureBuilder b(out, plan_of(2, 4, 15600), s);
    EXPECT_EQ(b.add_picture(rgba), Status::picture_error);
    EXPECT_EQ(b.add_sound(std::vector<int16_t>(16)), Status::picture_error);  // and from then on
    EXPECT_EQ(b.finish(), Status::picture_error);
    std::fclose(out);
  }
  {
    std::FILE* out = std::tmpfile();
    capture::CaptureBuilder b(out, plan_of(2, 4, 15600), settings());
    EXPECT_EQ(b.repeat_picture(), Status::no_picture);
    std::fclose(out);
  }
  {
    std::FILE* out = std::tmpfile();
    capture::CaptureBuilder b(out, plan_of(2, 4, 15600), settings());
    EXPECT_EQ(b.finish(), Status::no_picture);
    std::fclose(out);
  }
  {
    std::FILE* out = std::tmpfile();
    capture::CaptureBuilder b(out, plan_of(1, 4, 15600), settings());
    EXPECT_EQ(b.add_picture(rgba), Status::ok);
    EXPECT_EQ(b.add_picture(rgba), Status::wrong_layout);
    std::fclose(out);
  }
  {
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
    std::setvbuf(full, nullptr, _IONBF, 0);
    capture::CaptureBuilder b(full, plan_of(2, 4, 15600), settings());
    EXPECT_EQ(b.add_picture(rgba), Status::write_error);
    EXPECT_EQ(b.finish(), Status::write_error);
    std::fclose(full);
  }
}

}  // namespace
