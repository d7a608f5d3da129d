// A ZAF5 clip's sound as 8-bit unsigned samples: each 4-bit sample n, the earlier one in a
// byte's high nibble, becomes n << 4.
#pragma once

#include <cstdint>
#include <span>

namespace zafclip {

// 8-bit unsigned value of every sample in block, in order: 2 x block.size() values.
void unpack_sound(std::span<const uint8_t> block, std::span<uint8_t> samples);

}  // namespace zafclip
