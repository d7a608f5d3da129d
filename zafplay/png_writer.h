// Writing an 8-bit grey or RGB image as a PNG stream or file.
#pragma once

#include <cstdio>
#include <string>

#include "clip/grey_image.h"

namespace zafplay {

// Writes image to file (grey for one channel, RGB for three), which stays open for the
// caller to finish. On failure returns false with a short reason in error.
bool write_png(std::FILE* file, const zafclip::GreyImage& image, std::string& error);

// Writes image as the PNG file name, which appears only when complete ("-": standard
// output). False with the name and the reason in error.
bool save_png(const std::string& name, const zafclip::GreyImage& image, std::string& error);

}  // namespace zafplay
