// SHA-256 of a byte string, for tests that pin a file's exact bytes by its digest.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zaftest {

// The digest as 64 lower-case hex digits.
std::string sha256_hex(std::span<const uint8_t> bytes);

}  // namespace zaftest
