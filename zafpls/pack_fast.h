// The sound packing's fast path: the same bytes as pack_sound_block, sixteen packed bytes a
// step where the processor has 128-bit vectors (every x86-64 one), else one at a time.
#pragma once

#include <cstdint>
#include <span>

namespace zafpls {

// pack_sound_block, byte for byte.
void pack_sound_block_fast(std::span<const uint8_t> samples, std::span<uint8_t> packed);

}  // namespace zafpls
