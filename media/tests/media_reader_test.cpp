// Sound read through the media reader: the resampler's output in whole, in order; and
// damage the decoders get over, counted, in files damaged as players play them through.
#include "media/media_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "capture/sound_resampler.h"
#include "media/tests/damaged_media.h"
#include "media/tests/synthetic_media.h"
#include "tests/support/files.h"

namespace {

// The largest distance of samples from the sine of frequency hz at rate that fits them
// best (least squares), over all but the first and last hundred samples.
double largest_miss(const std::vector<int16_t>& s, double hz, int rate) {
  double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
  const auto angle = [&](size_t i) { return 2 * M_PI * hz * double(i) / rate; };
  for (size_t i = 100; i + 100 < s.size(); ++i) {
    const double si = std::sin(angle(i)), co = std::cos(angle(i));
    ss += si * si, cc += co * co, sc += si * co, ys += s[i] * si, yc += s[i] * co;
  }
  const double det = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
  double worst = 0;
  for (size_t i = 100; i + 100 < s.size(); ++i)
    worst = std::max(worst, std::abs(s[i] - (a * std::sin(angle(i)) + b * std::cos(angle(i)))));
  return worst;
}

// A packet of low-rate sound gives more samples at the capture's rate than the reader
// hands on at once; the rest must follow without a gap or a repeat.
TEST(MediaReader, SoundOfLargePacketsComesOutWhole) {
  zaftest::TempDir dir;
  synthetic::MediaSettings s;
  s.video = false;
  s.sample_rate = 4000;
  s.tone_hz = 250;
  const std::string path = dir.file("tone.wav");
  std::string error;
  ASSERT_TRUE(synthetic::write_media(path, s, error)) << error;
  for (const int rate : {7800, 15600}) {
    media::MediaReader reader;
    ASSERT_TRUE(reader.open(path, error)) << error;
    std::vector<int16_t> got;
    ASSERT_TRUE(reader.decode(
        0, rate, [](const AVFrame&, double) { return true; },
        [&](std::span<const int16_t> samples, double) {
          got.insert(got.end(), samples.begin(), samples.end());
          return true;
        },
        error))
        << error;
    EXPECT_NEAR(double(got.size()), s.seconds * rate, 2) << rate;
    EXPECT_LT(largest_miss(got, s.tone_hz, rate), 0.01 * 32768) << rate;
  }
}

// Damaged files of each kind and the whole ones they were broken from, made once.
class DamagedMedia : public testing::Test {
 protected:
  struct File {
    synthetic::Damage damage;
    const char* name;
    synthetic::Broken broken;
  };
  static void SetUpTestSuite() {
    dir_ = new zaftest::TempDir;
    synthetic::MediaSettings s;
    s.seconds = 4;  // 100 pictures at 25 a second
    s.width = 320;
    s.height = 180;
    for (File& f : files_)
      if (error_.empty()) synthetic::write_damaged_media(dir_->file(f.name), s, f.damage, f.broken, error_);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (error_ == "no ffmpeg program") GTEST_SKIP() << error_;
    ASSERT_EQ(error_, "");
  }
  static const synthetic::Broken& broken(const std::string& name) {
    return std::find_if(std::begin(files_), std::end(files_), [&](const File& f) { return f.name == name; })
        ->broken;
  }
  static std::string path(const char* name) { return dir_->file(name); }

  static inline zaftest::TempDir* dir_ = nullptr;
  static inline std::string error_;
  static inline File files_[] = {
      {synthetic::Damage::none, "whole.mp4", {}},
      {synthetic::Damage::slice, "slice.mp4", {}},
      {synthetic::Damage::picture, "picture.mp4", {}},
      {synthetic::Damage::refused, "refused.mp4", {}},
      {synthetic::Damage::most_slices, "most.mp4", {}},
      {synthetic::Damage::every_slice, "every.mp4", {}},
      {synthetic::Damage::none, "whole.avi", {}},
      {synthetic::Damage::sound_frame, "sound.avi", {}},
  };
};

using Speed = media::DecodeSpeed;
constexpr Speed kThreaded{}, kPlain{.threads = false, .skip_unshown = false};

// A picture packet the decoder complains of is counted once, whether its own threads decode
// it or the reader's: a picture with a slice concealed is given; one of which no slice
// decodes gives none. A key picture the decoder refuses whole (it complains, and returns an
// error, with a later packet when threaded) gives none, and the two pictures predicted from
// it and the one before it are complained of too: three packets, the refusal not counted again.
TEST_F(DamagedMedia, DamagedPicturesAreCountedAndGiven) {
  struct Case {
    const char* name;
    int pictures;              // given
    int64_t damaged;
  };
  for (const Case& c : {Case{"whole.mp4", 100, 0}, Case{"slice.mp4", 100, 1}, Case{"picture.mp4", 99, 1},
                        Case{"refused.mp4", 94, 3}, Case{"most.mp4", 100, 80}})
    for (const Speed speed : {kThreaded, kPlain}) {
      SCOPED_TRACE(std::string(c.name) + (speed.threads ? " threaded" : " plain"));
      media::MediaReader reader;
      std::string error;
      ASSERT_TRUE(reader.open(path(c.name), error, speed)) << error;
      int pictures = 0;
      ASSERT_TRUE(reader.decode(0, 15600, [&](const AVFrame&, double) { return ++pictures > 0; },
                                [](std::span<const int16_t>, double) { return true; }, error))
          << error;
      EXPECT_EQ(pictures, c.pictures);
      const media::DecodeFaults& faults = reader.faults();
      EXPECT_EQ(faults.picture_packets, 100);
      EXPECT_EQ(faults.pictures_damaged, c.damaged);
      EXPECT_EQ(faults.first_picture_fault.empty(), c.damaged == 0) << faults.first_picture_fault;
      EXPECT_EQ(faults.sound_dropped, 0);
      EXPECT_EQ(reader.damage(), "");
    }
  EXPECT_EQ(broken("slice.mp4").packets.size(), 1u);
  EXPECT_EQ(broken("most.mp4").packets.size(), 80u);
}

// A file of which no picture decodes fails with the decoder's first words, or is taken
// damaged (with nothing in it) on request.
TEST_F(DamagedMedia, NothingOfThePicturesDecodes) {
  for (const bool take : {false, true}) {
    media::MediaReader reader;
    std::string error;
    ASSERT_TRUE(reader.open(path("every.mp4"), error)) << error;
    reader.take_damaged(take);
    int pictures = 0;
    const bool decoded = reader.decode(0, 0, [&](const AVFrame&, double) { return ++pictures > 0; }, {}, error);
    EXPECT_EQ(pictures, 0);
    EXPECT_EQ(reader.faults().pictures_damaged, 100);
    const std::string why = "cannot read: " + reader.faults().first_picture_fault;
    EXPECT_EQ(decoded, take);
    EXPECT_EQ(take ? reader.damage() : error, why);
  }
}

// A sound frame that does not decode is silence of its length, in its place: the sound
// before it and after it is the whole file's, sample for sample, and as long; read by
// a reader of both streams or by one of the sound alone.
TEST_F(DamagedMedia, ADroppedSoundFrameIsSilenceOfItsLength) {
  constexpr int kRate = 15600;
  const synthetic::Broken& broke = broken("sound.avi");
  ASSERT_EQ(broke.packets.size(), 1u);
  const auto gap = [&](double t) { return ptrdiff_t(t * kRate); };
  const ptrdiff_t from = gap(broke.time), to = gap(broke.time + broke.duration);
  ASSERT_GT(to - from, 400);  // a frame of 1536 samples at 44100 Hz
  // The resampler's filter spreads the edges over its half width; the sound decoder's
  // overlap of blocks spreads the one after the gap over a block.
  constexpr ptrdiff_t kEdge = zaf::capture::kResamplerHalfWidth + 2, kAfter = 400;
  for (const Speed speed : {kThreaded, Speed{.threads = false, .skip_unshown = false, .pictures = false}}) {
    SCOPED_TRACE(speed.pictures ? "both streams" : "the sound alone");
    std::vector<int16_t> got[2];
    media::DecodeFaults faults;
    for (int i = 0; i < 2; ++i) {
      media::MediaReader reader;
      std::string error;
      ASSERT_TRUE(reader.open(path(i == 0 ? "whole.avi" : "sound.avi"), error, speed)) << error;
      ASSERT_TRUE(reader.decode(0, kRate, [](const AVFrame&, double) { return true; },
                                [&](std::span<const int16_t> samples, double) {
                                  got[i].insert(got[i].end(), samples.begin(), samples.end());
                                  return true;
                                },
                                error))
          << error;
      EXPECT_EQ(reader.damage(), "");
      faults = reader.faults();
    }
    EXPECT_EQ(faults.sound_frames, broke.stream_packets);
    EXPECT_EQ(faults.sound_dropped, 1);
    EXPECT_EQ(faults.pictures_damaged, 0);
    ASSERT_EQ(got[1].size(), got[0].size());
    ASSERT_GT(ptrdiff_t(got[0].size()), to + kAfter);
    const auto differing = [&](ptrdiff_t a, ptrdiff_t b) {
      return std::mismatch(got[0].begin() + a, got[0].begin() + b, got[1].begin() + a).first - got[0].begin();
    };
    EXPECT_EQ(differing(0, from - kEdge), from - kEdge) << "before the gap";
    EXPECT_EQ(differing(to + kAfter, ptrdiff_t(got[0].size())), ptrdiff_t(got[0].size())) << "after the gap";
    int loudest = 0;
    for (ptrdiff_t i = from + kEdge; i < to - kEdge; ++i) loudest = std::max(loudest, std::abs(int(got[1][size_t(i)])));
    EXPECT_LE(loudest, 2) << "in the gap";
  }
}

}  // namespace
