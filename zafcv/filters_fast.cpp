#include "zafcv/filters_fast.h"

#include <array>
#include <bit>
#include <utility>

#include "zafcv/byte_words.h"
#include "zafcv/filters.h"

namespace zafcv {

namespace {

constexpr int kFrameBytes = zaf::kGreyFrameBytes;
constexpr int kPixelsPerByte = zaf::kGreyPixelsPerByte;
constexpr int kPixelBits = zaf::kGreyPixelBits;

#if defined(ZAFCV_SSE2)
// The pixel difference counts (0-4) of sixteen bytes at once, as more_pixels_differ makes
// them: the 16-bit shifts move bits across bytes only where the masks clear them again.
__m128i differing_pixels(__m128i a, __m128i b) {
  const __m128i field_low_bits = _mm_set1_epi8(0x55), pair_bits = _mm_set1_epi8(0x33),
                nibble_bits = _mm_set1_epi8(0x0F);
  const __m128i d = _mm_xor_si128(a, b);
  const __m128i fields = _mm_and_si128(_mm_or_si128(d, _mm_srli_epi16(d, 1)), field_low_bits);
  const __m128i pairs = _mm_add_epi8(_mm_and_si128(fields, pair_bits),
                                     _mm_and_si128(_mm_srli_epi16(fields, 2), pair_bits));
  return _mm_add_epi8(_mm_and_si128(pairs, nibble_bits),
                      _mm_and_si128(_mm_srli_epi16(pairs, 4), nibble_bits));
}
#endif

// Bit p set where frames a and b differ at byte p in at least one and at most level pixels.
void find_close_changes(const uint8_t* a, const uint8_t* b, int level, Bitmap& close) {
#if defined(ZAFCV_SSE2)
  const __m128i zero = _mm_setzero_si128(), above_level = _mm_set1_epi8(char(level + 1));
  BitmapMasks masks;
  for (int v = 0; v < kFrameBytes / kVectorBytes; ++v) {
    const __m128i counts =
        differing_pixels(load_vector(a + kVectorBytes * v), load_vector(b + kVectorBytes * v));
    const __m128i within =
        _mm_andnot_si128(_mm_cmpeq_epi8(counts, zero), _mm_cmplt_epi8(counts, above_level));
    masks.set(v, _mm_movemask_epi8(within));
  }
  masks.copy_to(close);
#else
  close.fill(0);
  for (int p = 0; p < kFrameBytes; p += kWordBytes) {
    const uint64_t now = load_word(a + p), next = load_word(b + p);
    const uint64_t within =
        ~equal_bytes(now, next) & ~more_pixels_differ(now, next, level) & kHighBits;
    close[size_t(p / kBitsPerWord)] |= flag_bits(within) << (p % kBitsPerWord);
  }
#endif
}

// Bytes where the frames on both sides agree, the current one differs, and in at most
// level pixels: they take the previous frame's byte.
void flicker(FrameRing& ring, int i, int16_t level) {
  uint8_t* current = frame_slot(ring, i).data();
  const uint8_t* previous = i > 0 ? frame_slot(ring, i - 1).data() : current;
  const uint8_t* next = frame_slot(ring, i + 1).data();
#if defined(ZAFCV_SSE2)
  // Every vector is stored, changed or not: whether one changes follows no pattern.
  const __m128i above_level = _mm_set1_epi8(char(level + 1));
  for (int p = 0; p < kFrameBytes; p += kVectorBytes) {
    const __m128i before = load_vector(previous + p), now = load_vector(current + p);
    const __m128i back = _mm_and_si128(
        _mm_andnot_si128(_mm_cmpeq_epi8(now, before), _mm_cmpeq_epi8(before, load_vector(next + p))),
        _mm_cmplt_epi8(differing_pixels(now, before), above_level));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(current + p),
                     _mm_or_si128(_mm_and_si128(back, before), _mm_andnot_si128(back, now)));
  }
#else
  for (int p = 0; p < kFrameBytes; p += kWordBytes) {
    const uint64_t before = load_word(previous + p), now = load_word(current + p);
    const uint64_t back = equal_bytes(before, load_word(next + p)) & ~equal_bytes(now, before) &
                          ~more_pixels_differ(now, before, level);
    if (back == 0) continue;
    const uint64_t bytes = (back >> 7) * 0xFF;
    store_word(current + p, (now & ~bytes) | (before & bytes));
  }
#endif
}

#if defined(ZAFCV_SSE2)
// The averaging of sixteen positions at once, one in each byte lane: frame[j] holds frame
// i + j's bytes at the sixteen positions, each one with frames i and i + 1 within level
// pixels. As in the one-position form, every test is made as if all frames before it had
// joined.
struct FrameLanes {
  __m128i frame[kWindowFrames];
};
struct FieldLanes {
  __m128i field[kPixelsPerByte];  // one pixel field, 0-3 a lane
};

FieldLanes fields_of(__m128i bytes) {
  // The 16-bit shifts bring bits of the next byte only above the two kept.
  const __m128i field = _mm_set1_epi8(0x3);
  static_assert(kPixelsPerByte == 4 && kPixelBits == 2);
  return {{_mm_and_si128(_mm_srli_epi16(bytes, 6), field),
           _mm_and_si128(_mm_srli_epi16(bytes, 4), field),
           _mm_and_si128(_mm_srli_epi16(bytes, 2), field), _mm_and_si128(bytes, field)}};
}

// The bytes whose fields are those given (each 0-3: the shifts stay inside a byte).
__m128i bytes_of(const FieldLanes& f) {
  return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(f.field[0], 6), _mm_slli_epi16(f.field[1], 4)),
                      _mm_or_si128(_mm_slli_epi16(f.field[2], 2), f.field[3]));
}

// The rounded means (n / 2 + sum) / n of field sums over n frames: the number of k = 1 to 3
// with sum >= k n - n / 2 (a sum is at most 3 n, so the mean at most 3).
template <int N>
FieldLanes rounded_means(const FieldLanes& sums) {
  const __m128i t1 = _mm_set1_epi8(char(N - N / 2 - 1)),
                t2 = _mm_set1_epi8(char(2 * N - N / 2 - 1)),
                t3 = _mm_set1_epi8(char(3 * N - N / 2 - 1));
  FieldLanes means;
#pragma GCC unroll 4
  for (int f = 0; f < kPixelsPerByte; ++f) {
    const __m128i s = sums.field[f];
    // Each comparison that holds gives -1.
    const __m128i minus_mean = _mm_add_epi8(
        _mm_add_epi8(_mm_cmpgt_epi8(s, t1), _mm_cmpgt_epi8(s, t2)), _mm_cmpgt_epi8(s, t3));
    means.field[f] = _mm_sub_epi8(_mm_setzero_si128(), minus_mean);
  }
  return means;
}

template <size_t... J>
void average_lanes(FrameLanes& lanes, int level, std::index_sequence<J...>) {
  constexpr int kFirstTested = 2;  // frame i + 1 joined before
  FieldLanes sums = fields_of(lanes.frame[0]);
  const FieldLanes second = fields_of(lanes.frame[1]);
#pragma GCC unroll 4
  for (int f = 0; f < kPixelsPerByte; ++f) sums.field[f] = _mm_add_epi8(sums.field[f], second.field[f]);
  // A frame stays out where its fields differ from the mean in more than level of them,
  // that is where minus the number of equal fields is above level - 4.
  const __m128i too_far = _mm_set1_epi8(char(level - kPixelsPerByte));
  __m128i joining = _mm_set1_epi8(-1);          // lanes whose frames have all joined so far
  __m128i taken = _mm_set1_epi8(kFirstTested);  // frames taken into the mean
  __m128i mean = _mm_setzero_si128();           // set where a lane's run has stopped
  const auto test = [&](auto j) {
    if constexpr (j >= kFirstTested) {
      const FieldLanes means = rounded_means<int(j)>(sums);
      const FieldLanes candidate = fields_of(lanes.frame[j]);
      __m128i minus_equal = _mm_setzero_si128();
#pragma GCC unroll 4
      for (int f = 0; f < kPixelsPerByte; ++f)
        minus_equal = _mm_add_epi8(minus_equal, _mm_cmpeq_epi8(means.field[f], candidate.field[f]));
      const __m128i stays_out = _mm_cmpgt_epi8(minus_equal, too_far);
      mean = _mm_or_si128(mean, _mm_and_si128(bytes_of(means), _mm_and_si128(joining, stays_out)));
      joining = _mm_andnot_si128(stays_out, joining);
      taken = _mm_sub_epi8(taken, joining);
#pragma GCC unroll 4
      for (int f = 0; f < kPixelsPerByte; ++f)
        sums.field[f] = _mm_add_epi8(sums.field[f], candidate.field[f]);
    }
  };
  (test(std::integral_constant<size_t, J>{}), ...);
  mean = _mm_or_si128(mean, _mm_and_si128(bytes_of(rounded_means<kWindowFrames>(sums)), joining));
  // Frames i to i + taken - 1 get the mean; the others keep their bytes.
  const auto put = [&](size_t j) {
    const __m128i gets_mean = _mm_cmpgt_epi8(taken, _mm_set1_epi8(char(j)));
    lanes.frame[j] =
        _mm_or_si128(_mm_and_si128(gets_mean, mean), _mm_andnot_si128(gets_mean, lanes.frame[j]));
  };
  (put(J), ...);
}

// The bytes of frame at sixteen positions, one a lane, put together in two 64-bit words.
__m128i gather(const uint8_t* frame, const uint16_t* at) {
  constexpr int kHalf = kVectorBytes / 2;
  uint64_t low = 0, high = 0;
#pragma GCC unroll 8
  for (int lane = 0; lane < kHalf; ++lane) {
    low |= uint64_t(frame[at[lane]]) << (8 * lane);
    high |= uint64_t(frame[at[kHalf + lane]]) << (8 * lane);
  }
  return _mm_set_epi64x(int64_t(high), int64_t(low));
}

// Puts the sixteen lanes of bytes back at their positions in frame.
void scatter(__m128i bytes, uint8_t* frame, const uint16_t* at) {
  constexpr int kHalf = kVectorBytes / 2;
  const auto low = uint64_t(_mm_cvtsi128_si64(bytes));
  const auto high = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(bytes, bytes)));
#pragma GCC unroll 8
  for (int lane = 0; lane < kHalf; ++lane) {
    frame[at[lane]] = uint8_t(low >> (8 * lane));
    frame[at[kHalf + lane]] = uint8_t(high >> (8 * lane));
  }
}

// The positions flagged in open, sixteen at a time: their bytes are gathered into lanes,
// averaged together, and put back.
void average_positions(const std::array<uint8_t*, kWindowFrames>& window, const Bitmap& open,
                       int level) {
  // A group is filled up with the last position again: its lanes get the same result and
  // put back the same bytes.
  std::array<uint16_t, kFrameBytes + kVectorBytes> positions;
  size_t count = 0;
  for (size_t w = 0; w < open.size(); ++w)
    for (uint64_t ahead = open[w]; ahead != 0; ahead &= ahead - 1)
      positions[count++] = uint16_t(w * kBitsPerWord + size_t(std::countr_zero(ahead)));
  if (count == 0) return;
  for (size_t k = count; k % kVectorBytes != 0; ++k) positions[k] = positions[count - 1];

  for (size_t first = 0; first < count; first += kVectorBytes) {
    const uint16_t* at = positions.data() + first;
    FrameLanes lanes;
#pragma GCC unroll 7
    for (size_t j = 0; j < kWindowFrames; ++j) lanes.frame[j] = gather(window[j], at);
    average_lanes(lanes, level, std::make_index_sequence<kWindowFrames>{});
#pragma GCC unroll 7
    for (size_t j = 0; j < kWindowFrames; ++j) scatter(lanes.frame[j], window[j], at);
  }
}
#else
constexpr int kLaneBits = 5;                          // a field sum of up to 21 fits
constexpr unsigned kPairIndexes = 1u << (2 * kLaneBits);  // two lanes index a table

struct Tables {
  // Pixel fields that are not 0 in x: the pixel difference count of a and b is of a ^ b.
  std::array<uint8_t, 256> fields_set{};
  // A byte's four pixels in 5-bit lanes (bits 7-6 in the lowest), so that four field sums
  // add as one number: a lane never carries into the next.
  std::array<uint32_t, 256> spread{};
  // For n frames and two lanes of sums, their rounded means (n / 2 + sum) / n as two
  // 2-bit fields, the lower lane's in bits 3-2.
  std::array<std::array<uint8_t, kPairIndexes>, kWindowFrames + 1> mean_pair{};
};

constexpr unsigned field_of(unsigned x, int f) {
  return (x >> (kPixelBits * (kPixelsPerByte - 1 - f))) & 0x3;
}

constexpr Tables make_tables() {
  Tables t;
  for (unsigned x = 0; x < 256; ++x) {
    for (int f = 0; f < kPixelsPerByte; ++f) {
      if (field_of(x, f) != 0) ++t.fields_set[x];
      t.spread[x] |= field_of(x, f) << (kLaneBits * f);
    }
  }
  constexpr unsigned lane_mask = (1u << kLaneBits) - 1;
  for (unsigned n = 1; n <= unsigned(kWindowFrames); ++n) {
    for (unsigned index = 0; index < kPairIndexes; ++index) {
      const unsigned low_lane = index & lane_mask, high_lane = index >> kLaneBits;
      const unsigned low_mean = (n / 2 + low_lane) / n, high_mean = (n / 2 + high_lane) / n;
      // Lanes past any real sum are never looked up; their means are kept in 2 bits.
      t.mean_pair[n][index] = uint8_t(((low_mean & 0x3) << kPixelBits) | (high_mean & 0x3));
    }
  }
  return t;
}

constexpr Tables kTables = make_tables();

// The byte of rounded field means of sums (packed as spread packs pixels) over n frames.
uint8_t mean_byte(uint32_t sums, int n) {
  const auto& m = kTables.mean_pair[size_t(n)];
  constexpr int pair_bits = 2 * kLaneBits;
  return uint8_t(m[sums & (kPairIndexes - 1)] << (2 * kPixelBits) | m[sums >> pair_bits]);
}

// Position p of the window, where frames i and i + 1 differ in at most level pixels, so
// that frame i + 1 joins (the mean of one frame is that frame). Every test is made as if
// all frames before it had joined, which is the only case in which it counts: the tests
// then do not wait for each other, and the first one that fails gives the number of frames
// taken. No branch depends on the pixels.
template <size_t... J>
void average_at(const std::array<uint8_t*, kWindowFrames>& window, size_t p, int level,
                std::index_sequence<J...>) {
  constexpr size_t kFirstTested = 2;  // frame i + 1 joined before
  const std::array<uint8_t, kWindowFrames> frames = {window[J][p]...};
  // means[n]: the rounded mean of frames i to i + n - 1; sums: that of the frames so far.
  std::array<uint8_t, kWindowFrames + 1> means{};
  uint32_t sums = kTables.spread[frames[0]] + kTables.spread[frames[1]];
  unsigned joined = 0;  // bit j - 2: frame i + j stays within level pixels of the mean
  const auto test = [&](auto j) {
    if constexpr (j >= kFirstTested) {
      means[j] = mean_byte(sums, j);
      joined |= unsigned(kTables.fields_set[means[j] ^ frames[j]] <= level) << (j - kFirstTested);
      sums += kTables.spread[frames[j]];
    }
  };
  (test(std::integral_constant<size_t, J>{}), ...);
  means[kWindowFrames] = mean_byte(sums, kWindowFrames);
  const int n = int(kFirstTested) + std::countr_one(joined);
  const uint8_t mean = means[size_t(n)];
  // Frames i to i + n - 1 take the mean, the others keep their byte: a mask per frame, as
  // a branch per frame would be taken at random.
  const unsigned taken = (1u << n) - 1;
  const auto put = [&](size_t j) {
    const auto mask = uint8_t(0u - ((taken >> j) & 1));
    window[j][p] = uint8_t(frames[j] ^ ((frames[j] ^ mean) & mask));
  };
  (put(J), ...);
}

// The positions flagged in open, one at a time.
void average_positions(const std::array<uint8_t*, kWindowFrames>& window, const Bitmap& open,
                       int level) {
  for (size_t w = 0; w < open.size(); ++w) {
    for (uint64_t ahead = open[w]; ahead != 0; ahead &= ahead - 1) {
      const size_t p = w * kBitsPerWord + size_t(std::countr_zero(ahead));
      average_at(window, p, level, std::make_index_sequence<kWindowFrames>{});
    }
  }
}
#endif

void average(FrameRing& ring, int i, int16_t level) {
  std::array<uint8_t*, kWindowFrames> window;
  for (int j = 0; j < kWindowFrames; ++j) window[size_t(j)] = frame_slot(ring, i + j).data();
  // Positions where the next frame differs, yet in at most level pixels; at the others
  // nothing changes. A position only ever changes its own bytes, so they can be averaged
  // in any order.
  Bitmap open;
  find_close_changes(window[0], window[1], level, open);
  average_positions(window, open, level);
}

}  // namespace

void apply_filter_fast(FrameRing& ring, int i, int16_t mode, int16_t level) {
  if (mode == kFlickerMode)
    flicker(ring, i, level);
  else if (mode == kAveragingMode)
    average(ring, i, level);
}

}  // namespace zafcv
