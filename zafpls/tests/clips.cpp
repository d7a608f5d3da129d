/*
 * Builds ZAF4 clips as input for the muxer and works out, apart from the muxer's own code, the
 * ZAF5 bytes it should produce. The expected clip is a header followed by a sound block and a
 * record for each payload. Both sides take their records from the same function, because the muxer
 * must copy them unchanged.
 */
#include "zafpls/tests/clips.h"

namespace zafpls_test {

Bytes record_of(const Bytes& payload) {
  Bytes r;
  r.reserve(2 + payload.size());
  r.push_back(uint8_t(payload.size()));
  r.push_back(uint8_t(payload.size() >> 8));
  r.insert(r.end(), payload.begin(), payload.end());
  return r;
}

// The count is written as given and never compared with payloads.size(), so a test can announce
// more frames than it supplies.
Bytes make_zaf4(uint16_t frame_count, uint8_t frame_rate, const std::vector<Bytes>& payloads) {
  Bytes b = {'Z', 'A', 'F', '4', 0x1A, uint8_t(frame_count), uint8_t(frame_count >> 8),
             frame_rate, 0x00};
  for (const Bytes& p : payloads) {
    Bytes r = record_of(p);
    b.insert(b.end(), r.begin(), r.end());
  }
  return b;
}

Bytes zaf5_header(uint16_t frame_count, uint16_t sample_rate, uint16_t block_length) {
  return {'Z',  'A',  'F',  '5',  0x1A, uint8_t(frame_count), uint8_t(frame_count >> 8),
          0x60, 0x00, 0x5C, 0x00, 0x02, 0x18, 0x01, uint8_t(sample_rate),
          uint8_t(sample_rate >> 8), uint8_t(block_length), uint8_t(block_length >> 8), 0x00};
}

Bytes sound_block(const Bytes& sound, unsigned i, unsigned samples_per_frame,
                  unsigned block_length) {
  // Past the end of the sound file, samples are silence: the centre line 128.
  auto sample = [&](size_t at) -> unsigned { return at < sound.size() ? sound[at] : 128; };
  // Shares are samples_per_frame apart, not 2 * block_length: with 61 samples and 30 packed bytes,
  // frame 1 starts at sample 61, not 60.
  size_t start = size_t(i) * samples_per_frame;
  Bytes block;
  for (unsigned k = 0; k < block_length; ++k)
    block.push_back(uint8_t((sample(start + 2 * k) & 0xF0) | (sample(start + 2 * k + 1) >> 4)));
  return block;
}

Bytes expected_zaf5(const std::vector<Bytes>& payloads, const Bytes& sound,
                    uint16_t sample_rate, uint8_t frame_rate) {
  // The frame rate must not be 0 here.
  unsigned s = sample_rate / frame_rate;
  unsigned b = s / 2;
  Bytes out = zaf5_header(uint16_t(payloads.size()), sample_rate, uint16_t(b));
  for (unsigned i = 0; i < payloads.size(); ++i) {
    Bytes block = sound_block(sound, i, s, b);
    Bytes record = record_of(payloads[i]);
    out.insert(out.end(), block.begin(), block.end());
    out.insert(out.end(), record.begin(), record.end());
  }
  return out;
}

std::vector<Bytes> payloads_of_lengths(const std::vector<unsigned>& lengths) {
  std::vector<Bytes> payloads;
  for (size_t f = 0; f < lengths.size(); ++f) {
    Bytes p(lengths[f]);
    // Payload 0 starts 1, 12, 23 and payload 1 starts 38, 49, so swapped records differ.
    for (size_t k = 0; k < p.size(); ++k) p[k] = uint8_t(f * 37 + k * 11 + 1);
    payloads.push_back(p);
  }
  return payloads;
}

Bytes ramp_sound(size_t size) {
  Bytes s(size);
  // 7 * 256 is a multiple of 256, so without k / 256 the ramp would repeat every 256 samples; with
  // it, sample 256 is 1 where sample 0 is 0.
  for (size_t k = 0; k < size; ++k) s[k] = uint8_t(k * 7 + k / 256);
  return s;
}

}  // namespace zafpls_test
