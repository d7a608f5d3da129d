// Sound read through the media reader: the resampler's output in whole, in order.
#include "media/media_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

}  // namespace
