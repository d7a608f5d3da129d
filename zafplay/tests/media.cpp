/*
 * Reads PNG and WAV files back into plain structs through libpng and libsndfile. Each reader
 * starts from a struct whose ok is false and sets it only once the whole read has succeeded, so
 * callers check ok before using the rest. After a failure some fields may already be filled in.
 */
#include "zafplay/tests/media.h"

#include <png.h>
#include <sndfile.h>

#include <csetjmp>
#include <cstdio>

namespace zafplay_test {

namespace {

// libpng longjmps back here on a fault; image lives in the caller, not in this frame.
bool decode_png(png_structp png, png_infop info, PngImage& image) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_read_info(png, info);
  image.width = int(png_get_image_width(png, info));
  image.height = int(png_get_image_height(png, info));
  image.bit_depth = png_get_bit_depth(png, info);
  image.colour_type = png_get_color_type(png, info);
  if (image.bit_depth != 8) return false;
  if (image.colour_type == PNG_COLOR_TYPE_RGB)
    image.channels = 3;
  else if (image.colour_type != PNG_COLOR_TYPE_GRAY)
    return false;
  // The checks above leave one byte a sample, so a row is width bytes in grey and three times that
  // in RGB, just what png_read_row writes.
  const size_t row = size_t(image.width) * size_t(image.channels);
  image.pixels.resize(row * size_t(image.height));
  for (int y = 0; y < image.height; ++y)
    png_read_row(png, image.pixels.data() + size_t(y) * row, nullptr);
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

PngImage read_png(const std::string& path) {
  PngImage image;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return image;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  image.ok = decode_png(png, info, image);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return image;
}

WavSound read_wav(const std::string& path) {
  WavSound sound;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (f == nullptr) return sound;
  sound.sample_rate = info.samplerate;
  sound.channels = info.channels;
  sound.format = info.format;
  sound.samples.resize(size_t(info.frames) * size_t(info.channels));
  // sf_read_raw copies the stored bytes unconverted, and the buffer allows one byte a sample, as
  // 8-bit sound needs.
  sound.ok = sf_read_raw(f, sound.samples.data(), sf_count_t(sound.samples.size())) ==
             sf_count_t(sound.samples.size());
  sf_close(f);
  return sound;
}

}  // namespace zafplay_test
