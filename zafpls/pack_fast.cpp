#include "zafpls/pack_fast.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zafpls/mux.h"

namespace zafpls {

void pack_sound_block_fast(std::span<const uint8_t> samples, std::span<uint8_t> packed) {
  size_t k = 0;
#if defined(__SSE2__)
  constexpr size_t kStep = 16;  // packed bytes a step, from 32 samples
  // Each 16-bit lane holds an earlier sample (low byte) and a later one (high byte): the
  // earlier keeps its high nibble, the later's high nibble comes down to bits 3-0.
  const __m128i high_nibble = _mm_set1_epi16(0x00F0);
  for (; k + kStep <= packed.size(); k += kStep) {
    const uint8_t* in = samples.data() + 2 * k;  // unaligned: loaded with loadu
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + kStep));
    const __m128i pa = _mm_or_si128(_mm_and_si128(a, high_nibble), _mm_srli_epi16(a, 12));
    const __m128i pb = _mm_or_si128(_mm_and_si128(b, high_nibble), _mm_srli_epi16(b, 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(packed.data() + k), _mm_packus_epi16(pa, pb));
  }
#endif
  pack_sound_block(samples.subspan(2 * k), packed.subspan(k));
}

}  // namespace zafpls
