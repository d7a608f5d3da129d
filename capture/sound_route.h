// What the chain makes of the capture's sound, sample by sample, so that the encoder can aim
// at the clip's sound and the timing plan can count it.
//
// The sound extractor copies the sound area from one byte before it (a pixel byte, whose two
// codes lead the stream), the decoders condition every code by default (one unit toward 0,
// clamped to -128..127), then:
//   kept         every sample (capture rate = clip rate)
//   rate_change  15600 -> 10400 Hz by the decoder's rate step of 1.5 input samples: in each
//                piece of 32768 samples, counted afresh, the samples at 3k and 3k + 1 are kept
//   thinned      15600 -> 10400 Hz by thinning: of six samples s0..s5, s0, (s1 + s2) / 2, s3,
//                (s4 + s5) / 2, averages rounded down
// and the muxer keeps each sample's upper four bits, played as n x 16 on the 8-bit scale.
#pragma once

#include <cstdint>

#include "formats/kom.h"

namespace zaf::capture {

enum class SoundRoute { kept, rate_change, thinned };

// Samples the extractor's leading pixel byte puts before the capture's first one.
constexpr int kLeadSamples = 2;

// Samples the rate change counts its positions in afresh, and the positions it makes of them.
constexpr int64_t kRateChangePiece = 32768;
constexpr int64_t kRateChangePieceOutputs = (kRateChangePiece * 2 + 2) / 3;  // 21846

// What one sample of the decoded stream (index from the stream's start) becomes.
struct SampleFate {
  enum Kind : uint8_t {
    dropped,      // not in the clip
    output,       // output sample `index` on its own
    pair_first,   // averaged with the next sample into output `index`
    pair_second,  // averaged with the one before into output `index`
  } kind = output;
  int64_t index = 0;
};

SampleFate sample_fate(SoundRoute route, int64_t stream_index);

// Clip samples the route makes of the first n samples of the stream.
int64_t outputs_of(SoundRoute route, int64_t n);

// The capture's sample rate for a clip rate and route: the clip's own when kept, else 15600
// (the routes that change the rate lead to 10400 Hz only). 0 when the pair cannot be.
int capture_rate_for(SoundRoute route, int clip_rate);

}  // namespace zaf::capture
