/*
 * Builds clip files in memory from the inside out. A frame becomes a payload, record_of puts its
 * length in front, and the make functions join the parts behind a header whose frame count comes
 * from the list they are given.
 */
#include "zafplay/tests/clips.h"

namespace zafplay_test {

namespace {

constexpr size_t kFrameBytes = 2208;

}  // namespace

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes times(size_t n, uint8_t v) { return Bytes(n, v); }

// n must not exceed the size of b, or the unsigned subtraction wraps.
Bytes drop_last(Bytes b, size_t n) {
  b.resize(b.size() - n);
  return b;
}

Bytes pattern_frame(int seed) {
  Bytes f(kFrameBytes);
  // The sum wraps to a byte: seed 1 at p = 24 gives 168 + 31 + 3 = 202. The next seed adds 31 at
  // each position.
  for (size_t p = 0; p < f.size(); ++p) f[p] = uint8_t(p * 7 + size_t(seed) * 31 + (p / 24) * 3);
  return f;
}

Bytes literal_payload(const Bytes& frame) {
  Bytes out;
  size_t p = 0;
  for (int k = 0; k < 35; ++k, p += 63) {
    out.push_back(0x80 + 63);
    out.insert(out.end(), frame.begin() + long(p), frame.begin() + long(p + 63));
  }
  // p is now 35 x 63 = 2205, which leaves three bytes of a 2208-byte frame.
  out.push_back(0x03);
  out.insert(out.end(), frame.begin() + long(p), frame.end());
  return out;
}

Bytes copy_payload() { return times(35, 0x7F) + Bytes{0x18}; }

Bytes record_of(const Bytes& payload) {
  // The length goes low byte first: a literal payload of 2244 bytes starts with C4 08.
  return Bytes{uint8_t(payload.size()), uint8_t(payload.size() >> 8)} + payload;
}

Bytes zaf_header(const std::string& magic, uint16_t frame_count, uint8_t frame_rate) {
  return Bytes(magic.begin(), magic.end()) +
         Bytes{0x1A, uint8_t(frame_count), uint8_t(frame_count >> 8), frame_rate, 0x00};
}

Bytes zaf5_header(uint16_t frame_count, uint16_t sample_rate, uint16_t block_length) {
  return Bytes{'Z', 'A', 'F', '5', 0x1A, uint8_t(frame_count), uint8_t(frame_count >> 8),
               0x60, 0x00, 0x5C, 0x00, 0x02, 0x18, 0x01,
               uint8_t(sample_rate), uint8_t(sample_rate >> 8),
               uint8_t(block_length), uint8_t(block_length >> 8), 0x00};
}

Bytes make_zaf3(uint8_t frame_rate, const std::vector<Bytes>& frames) {
  Bytes b = zaf_header("ZAF3", uint16_t(frames.size()), frame_rate);
  for (const Bytes& f : frames) b = b + f;
  return b;
}

Bytes make_zaf4(uint8_t frame_rate, const std::vector<Bytes>& payloads) {
  Bytes b = zaf_header("ZAF4", uint16_t(payloads.size()), frame_rate);
  for (const Bytes& p : payloads) b = b + record_of(p);
  return b;
}

Bytes make_zaf5(uint16_t sample_rate, uint16_t block_length, const std::vector<Bytes>& sounds,
                const std::vector<Bytes>& payloads) {
  Bytes b = zaf5_header(uint16_t(payloads.size()), sample_rate, block_length);
  // sounds needs an entry for each payload, as both are read with the same index.
  for (size_t i = 0; i < payloads.size(); ++i) b = b + sounds[i] + record_of(payloads[i]);
  return b;
}

SampleClip sample_zaf5() {
  SampleClip c;
  c.frames = {pattern_frame(1), pattern_frame(1), pattern_frame(2)};
  for (int i = 0; i < 3; ++i) {
    Bytes s(6);
    // The factor runs from 0 to 17 over the three blocks; the last product, 0x121, is cut to 0x21,
    // which still differs from the others.
    for (size_t k = 0; k < s.size(); ++k) s[k] = uint8_t(0x11 * (6 * i + int(k)));
    c.sounds.push_back(s);
  }
  // Frame 1 equals frame 0, so the copy payload stands for it exactly.
  c.bytes = make_zaf5(10400, 6, c.sounds,
                      {literal_payload(c.frames[0]), copy_payload(), literal_payload(c.frames[2])});
  return c;
}

}  // namespace zafplay_test
