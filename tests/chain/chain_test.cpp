// A capture built in code goes through every program of the chain: kom2zaf, zafcv,
// pcmlift, a sound decoder and zafpls. The finished ZAF5 clip must hold zafcv's frame
// records unchanged, each after the 4-bit packing of its share of the decoded sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"

using zaftest::Bytes;

namespace {

constexpr unsigned kFrames = 6;

constexpr uint8_t kRateCode = 4;  // 15600 Hz ADPCM

struct Capture {
  uint16_t block_size;
  uint8_t frame_rate;  // kom2zaf's: 15600 / (2 * block size), rounded half up
};

Capture capture_of(uint16_t block_size) {
  return {block_size, uint8_t((block_size + 15600) / (2 * block_size))};
}

// Colour n is grey n mod 16; the top rows stay put, a bar moves through the rest, so the
// frame coder meets both unchanged and changed runs.
Bytes capture_bytes(const Capture& c) {
  zaftest::KomCapture kom;
  kom.frame_count = kFrames;
  kom.block_size = c.block_size;
  kom.rate_code = kRateCode;
  Bytes palette(384, 0);
  for (int n = 0; n < 256; ++n) zaftest::set_colour(palette, n, n % 16, n % 16, n % 16);
  for (unsigned f = 0; f < kFrames; ++f) {
    zaftest::KomFrame frame;
    frame.palette = palette;
    for (int row = 0; row < 92; ++row)
      for (int col = 0; col < 96; ++col) {
        bool in_bar = row >= 30 && (col / 8) % 12 == int(f) % 12;
        frame.pixels[size_t(row * 96 + col)] =
            uint8_t(in_bar ? 15 : row < 30 ? (row + col) % 16 : (row * 3 + col / 5) % 16);
      }
    kom.frames.push_back(frame);
  }
  uint32_t seed = 12345;  // ADPCM codes from a small LCG
  kom.sound.resize(size_t(kFrames) * c.block_size);
  for (uint8_t& b : kom.sound) {
    seed = seed * 1103515245u + 12345u;
    b = uint8_t(seed >> 16);
  }
  return zaftest::make_kom(kom);
}

struct Record {
  uint16_t length;
  Bytes payload;
};

// The frame records of a ZAF4 clip, after its 9-byte header.
std::vector<Record> zaf4_records(const Bytes& zaf4) {
  std::vector<Record> records;
  size_t at = 9;
  while (at + 2 <= zaf4.size()) {
    uint16_t n = uint16_t(zaf4[at] | (zaf4[at + 1] << 8));
    if (at + 2 + n > zaf4.size()) break;
    records.push_back({n, Bytes(zaf4.begin() + long(at + 2), zaf4.begin() + long(at + 2 + n))});
    at += 2 + n;
  }
  return records;
}

// The parameter is the capture's sound block size.
class Chain : public testing::TestWithParam<uint16_t> {
 protected:
  void run_ok(const std::string& program, const std::vector<std::string>& args) {
    auto r = zaftest::run_program(program, args, dir_.path());
    EXPECT_EQ(r.status, 0) << program << ": " << r.out << r.err;
  }

  // Checks a ZAF5 clip against zafcv's records and the PCM that it was made from.
  void expect_zaf5(const std::string& name, const std::vector<Record>& records,
                   const Bytes& pcm, uint16_t rate) {
    SCOPED_TRACE(name);
    const Bytes zaf5 = zaftest::read_file(dir_.file(name));
    const unsigned s = rate / capture_of(GetParam()).frame_rate, b = s / 2;
    const Bytes header = {'Z',  'A',  'F',  '5',  0x1A, kFrames, 0x00, 0x60, 0x00, 0x5C,
                          0x00, 0x02, 0x18, 0x01, uint8_t(rate), uint8_t(rate >> 8),
                          uint8_t(b),   uint8_t(b >> 8), 0x00};
    ASSERT_GE(zaf5.size(), header.size());
    EXPECT_EQ(Bytes(zaf5.begin(), zaf5.begin() + 19), header);

    size_t expected_size = 19;
    for (const Record& r : records) expected_size += b + 2 + r.length;
    ASSERT_EQ(zaf5.size(), expected_size);

    // Sound the PCM file does not supply is silence: the centre line 128.
    auto sample = [&](size_t at) -> unsigned { return at < pcm.size() ? pcm[at] : 128; };
    size_t at = 19;
    for (unsigned i = 0; i < kFrames; ++i) {
      for (unsigned k = 0; k < b; ++k) {
        const size_t first = size_t(i) * s + 2 * k;
        const uint8_t packed = uint8_t((sample(first) & 0xF0) | (sample(first + 1) >> 4));
        ASSERT_EQ(zaf5[at + k], packed) << "frame " << i << " byte " << k;
      }
      at += b;
      const Bytes record(zaf5.begin() + long(at), zaf5.begin() + long(at + 2 + records[i].length));
      Bytes expected = {uint8_t(records[i].length), uint8_t(records[i].length >> 8)};
      expected.insert(expected.end(), records[i].payload.begin(), records[i].payload.end());
      EXPECT_EQ(record, expected) << "frame " << i;
      at += record.size();
    }
  }

  zaftest::TempDir dir_;
};

// 520: 15 fps exactly. 540: 14.4 fps taken as 14, so the sound runs short of the frames.
INSTANTIATE_TEST_SUITE_P(Captures, Chain, testing::Values(520, 540));

TEST_P(Chain, CaptureToSoundClip) {
  const Capture c = capture_of(GetParam());
  zaftest::write_file(dir_.file("CAP.KOM"), capture_bytes(c));

  run_ok("kom2zaf", {"CAP.KOM"});
  const Bytes zaf3 = zaftest::read_file(dir_.file("CAP.ZAF"));
  ASSERT_EQ(zaf3.size(), 9 + kFrames * 2208u);
  EXPECT_EQ(zaf3[7], c.frame_rate);

  run_ok("zafcv", {"CAP.ZAF", "CLIP4.ZAF"});
  const Bytes zaf4 = zaftest::read_file(dir_.file("CLIP4.ZAF"));
  ASSERT_GE(zaf4.size(), 9u);
  EXPECT_EQ(Bytes(zaf4.begin(), zaf4.begin() + 9),
            (Bytes{'Z', 'A', 'F', '4', 0x1A, kFrames, 0x00, c.frame_rate, 0x00}));
  const std::vector<Record> records = zaf4_records(zaf4);
  ASSERT_EQ(records.size(), kFrames);

  run_ok("pcmlift", {"CAP.KOM", "CAP.ADP"});
  ASSERT_EQ(zaftest::read_file(dir_.file("CAP.ADP")).size(), kFrames * c.block_size);

  // 15.6 kHz sound brought to 10.4 kHz by the rate change.
  run_ok("adpdec", {"-I15.6", "-F10.4", "CAP.ADP", "RATE.PCM"});
  run_ok("zafpls", {"CLIP4.ZAF", "RATE.PCM", "OUTRATE"});
  const Bytes rate_pcm = zaftest::read_file(dir_.file("RATE.PCM"));
  ASSERT_FALSE(rate_pcm.empty());
  expect_zaf5("OUTRATE.ZAF", records, rate_pcm, 10400);

  // 15.6 kHz sound kept whole, for the 15600 Hz build.
  run_ok("adpthin-plain", {"CAP.ADP", "WHOLE.PCM"});
  run_ok("zafpls-15600", {"CLIP4.ZAF", "WHOLE.PCM", "OUTWHOLE"});
  const Bytes whole_pcm = zaftest::read_file(dir_.file("WHOLE.PCM"));
  EXPECT_EQ(whole_pcm.size(), 2 * kFrames * c.block_size);
  if (c.frame_rate == 14) {  // 1114 samples a frame taken from 1080: the last blocks end in 0s
    EXPECT_LT(whole_pcm.size(), kFrames * (15600u / c.frame_rate));
  }
  expect_zaf5("OUTWHOLE.ZAF", records, whole_pcm, 15600);

  // 15.6 kHz sound thinned to 10.4 kHz, two samples of three.
  run_ok("adpthin", {"CAP.ADP", "THIN.PCM"});
  run_ok("zafpls", {"CLIP4.ZAF", "THIN.PCM", "OUTTHIN"});
  const Bytes thin_pcm = zaftest::read_file(dir_.file("THIN.PCM"));
  EXPECT_EQ(thin_pcm.size(), 4 * (kFrames * c.block_size / 3));
  expect_zaf5("OUTTHIN.ZAF", records, thin_pcm, 10400);
}

}  // namespace
