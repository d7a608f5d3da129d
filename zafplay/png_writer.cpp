/*
 * Encodes an 8-bit image with libpng, onto an open stream or into a named file. save_png opens the
 * output, has write_png fill its stream and commits last, so a failed encode is never committed.
 * write_png owns the libpng structs, while encode makes the calls that may jump out; the error
 * text is by then in the string given to write_png.
 */
#include "zafplay/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "cli/output_file.h"

namespace zafplay {

namespace {

// libpng reports through callbacks; the text lands here and the error longjmps out.
void on_png_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  // libpng must not regain control after an error, so this jumps to the setjmp in encode.
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// Everything libpng touches between setjmp and a longjmp lives here, not on the stack.
struct PngJob {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
};

bool encode(PngJob& job, const zafclip::GreyImage& image) {
  if (setjmp(png_jmpbuf(job.png))) return false;
  png_init_io(job.png, job.file);
  png_set_IHDR(job.png, job.info, png_uint_32(image.width), png_uint_32(image.height), 8,
               image.channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(job.png, job.info);
  // Rows lie packed without padding: at 120 pixels and three channels, row 2 starts at byte 720.
  for (int y = 0; y < image.height; ++y)
    png_write_row(job.png, image.pixels.data() +
                               size_t(y) * size_t(image.width) * size_t(image.channels));
  png_write_end(job.png, nullptr);
  return true;
}

}  // namespace

bool write_png(std::FILE* file, const zafclip::GreyImage& image, std::string& error) {
  PngJob job;
  job.file = file;
  job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
  if (job.png != nullptr) job.info = png_create_info_struct(job.png);
  const bool ok = job.png != nullptr && job.info != nullptr && encode(job, image);
  if (job.png == nullptr || job.info == nullptr) error = "out of memory";
  // Reached after success and failure alike, since encode returns normally even when libpng jumps.
  png_destroy_write_struct(&job.png, &job.info);
  return ok;
}

bool save_png(const std::string& name, const zafclip::GreyImage& image, std::string& error) {
  zaf::cli::OutputFile out;
  std::string why;
  if (!out.open(name, why) || !write_png(out.stream(), image, why) || !out.commit(why)) {
    error = name + ": " + why;
    return false;
  }
  return true;
}

}  // namespace zafplay
