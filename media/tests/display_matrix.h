// Media files whose picture stream carries a display matrix, as a phone's portrait video does,
// made for tests by copying another file's packets as they are.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace synthetic {

using DisplayMatrix = std::array<int32_t, 9>;

// The matrix the libraries make for a turn by clockwise degrees, then the flips.
DisplayMatrix display_matrix(double clockwise_degrees, bool hflip = false, bool vflip = false);

// Copies the file at from to to (the container its name says), every stream's packets as
// they are, the picture stream's display matrix set to matrix. False with a reason in error.
bool copy_with_display_matrix(const std::string& from, const std::string& to,
                              const DisplayMatrix& matrix, std::string& error);

}  // namespace synthetic
