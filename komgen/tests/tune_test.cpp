// The melody through the shared ADPCM encoder and the nibble decoder with the converter's
// default conditioning: how close the decoded tune comes, and its level.
#include "komgen/tune.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "formats/adpcm_encoder.h"

namespace {

// Decodes bytes as the converter does by default and returns the SNR against targets.
double decoded_snr_db(const std::vector<uint8_t>& bytes, const std::vector<int16_t>& targets) {
  zaf::AdpcmDecoder decoder;
  int16_t predictor = 0;
  double signal = 0, noise = 0;
  for (size_t i = 0; i < targets.size(); ++i) {
    const uint8_t code = i % 2 == 0 ? (bytes[i / 2] & 0x0F) : (bytes[i / 2] >> 4);
    predictor = zaf::condition_default(zaf::decode_nibble(decoder, code, predictor));
    const double e = predictor - targets[i];
    signal += double(targets[i]) * targets[i];
    noise += e * e;
  }
  return 10.0 * std::log10(signal / noise);
}

// Measured on four seconds of the melody: 29.6 dB at 15600 Hz, 25.6 dB at 10400 Hz and
// 22.5 dB at 7800 Hz. The bounds leave 1.5 dB.
TEST(AdpcmEncoder, MelodyDecodesCloseToTheTune) {
  struct Case {
    int rate;
    double min_snr_db;
  };
  for (const Case& c : {Case{15600, 28.0}, Case{10400, 24.0}, Case{7800, 21.0}}) {
    std::vector<int16_t> targets(size_t(4 * c.rate));
    for (size_t i = 0; i < targets.size(); ++i) targets[i] = komgen::tune_sample(int64_t(i), c.rate);
    std::vector<uint8_t> bytes(targets.size() / 2);
    zaf::AdpcmEncoder e;
    zaf::encode_samples(e, targets, bytes);
    EXPECT_GE(decoded_snr_db(bytes, targets), c.min_snr_db) << c.rate;
  }
}

TEST(Tune, StaysWithinItsPeakAndIsNotSilent) {
  int low = 0, high = 0;
  for (int64_t i = 0; i < 15600 * 3; ++i) {
    const int v = komgen::tune_sample(i, 15600);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  EXPECT_GE(low, -komgen::kTunePeak);
  EXPECT_LE(high, komgen::kTunePeak);
  EXPECT_GT(high - low, komgen::kTunePeak);  // loud enough to hear
}

}  // namespace
