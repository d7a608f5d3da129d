// Writing an 8-bit grey or RGB image as a PNG stream.
#pragma once

#include <cstdio>
#include <string>

#include "grey_image.h"

namespace zafplay {

// Writes image to file (grey for one channel, RGB for three), which stays open for the
// caller to finish. On failure returns false with a short reason in error.
bool write_png(std::FILE* file, const GreyImage& image, std::string& error);

}  // namespace zafplay
