// Writing an 8-bit grey image as a PNG file.
#pragma once

#include <string>

#include "grey_image.h"

namespace zafplay {

// Writes image to path. On failure returns false with a short reason in error.
bool write_grey_png(const std::string& path, const GreyImage& image, std::string& error);

}  // namespace zafplay
