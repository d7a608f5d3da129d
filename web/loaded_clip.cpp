/*
 * Decodes a whole clip from memory and draws its frames as RGBA images. load_clip goes over the
 * bytes twice, first to check them and then, only if they passed, to collect the frames and
 * samples. The drawing functions work from what was collected and never go back to the file. Both
 * passes share one reader, and the drawing functions keep static pictures, so calls must not
 * overlap.
 */
#include "web/loaded_clip.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "clip/clip_sound.h"
#include "zafplay/export.h"
#include "clip/kom_sound.h"

namespace zafweb {

namespace {

zafclip::ClipReader reader;  // 80 KB of buffers, kept out of the stack

// A stream over bytes, which are only read (fmemopen takes a pointer it may write through
// only in a writing mode).
std::FILE* open_bytes(std::span<const uint8_t> bytes) {
  return fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
}

// What the writer passed to print_summary left in memory.
std::string summary_text(const zafclip::ClipHeader& header, const zafclip::ClipStats& stats) {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  if (out == nullptr) return {};
  zafclip::print_summary(out, header, stats);
  // Closing the stream settles text and size, so they are read only after it. The buffer is then
  // this function's to free.
  std::fclose(out);
  std::string summary(text, size);
  std::free(text);
  return summary;
}

// Every kind but kom uses the grey size. decode_clip stores frames and picture_at finds them by
// this same number.
size_t frame_size(zafclip::ClipKind kind) {
  return kind == zafclip::ClipKind::kom ? zaf::kKomFrameBytes : zaf::kGreyFrameBytes;
}

// The second pass over a clip that passed the check: every frame, then the sound.
void decode_clip(std::FILE* in, LoadedClip& clip) {
  // Nothing in this function tests for failure: it relies on check_clip having passed the same
  // bytes.
  zafclip::open_clip(in, reader);
  const zafclip::ClipHeader& h = reader.header;
  const bool kom = h.kind == zafclip::ClipKind::kom;
  const size_t block = h.block_length;
  clip.frames.reserve(frame_size(h.kind) * h.frame_count);
  // A block decodes to twice its length in samples. With a block of 100, each frame gets 200
  // samples and those of frame 3 start at 600.
  if (zafclip::has_sound(h)) clip.samples.resize(2 * block * h.frame_count);
  for (int f = 0; f < h.frame_count; ++f) {
    zafclip::read_frame(reader);
    const std::span<const uint8_t> frame =
        kom ? std::span<const uint8_t>(reader.kom_frame) : std::span<const uint8_t>(reader.frame);
    clip.frames.insert(clip.frames.end(), frame.begin(), frame.end());
    // A ZAF5 frame brings its own sound block, which is in reader.sound once read_frame returns.
    if (h.kind == zafclip::ClipKind::zaf5 && zafclip::has_sound(h))
      zafclip::unpack_sound(std::span(reader.sound).first(block),
                            std::span(clip.samples).subspan(2 * block * size_t(f), 2 * block));
  }
  if (!kom || !zafclip::has_sound(h)) return;
  // A capture's sound follows all of its frames, one ADPCM stream.
  zaf::SampleState state;
  // state carries over from one block to the next, so the blocks must be decoded in order from the
  // first.
  for (int f = 0; f < h.frame_count; ++f) {
    zafclip::read_sound_block(reader);
    zafclip::decode_kom_sound(state, std::span(reader.sound).first(block),
                              std::span(clip.samples).subspan(2 * block * size_t(f), 2 * block));
  }
}

// zafplay's sheet step when --every is not given.
int default_sheet_step(int frame_count) {
  // Rounds up, so the tiles never outnumber kDefaultSheetTiles. If that were 20, 101 frames would
  // give a step of 6 and so 17 tiles. A count of 0 still gives a step of 1.
  return std::max(1, (frame_count + zafplay::kDefaultSheetTiles - 1) / zafplay::kDefaultSheetTiles);
}

// Copies a 3-channel image into image's RGBA pixels.
void to_rgba(const std::vector<uint8_t>& rgb, int width, int height, RgbaImage& image) {
  image.width = width;
  image.height = height;
  image.pixels.resize(size_t(width) * size_t(height) * 4);
  for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) {
    // Pixel 2, for example, moves from bytes 6 to 8 to bytes 8 to 10, and its alpha goes to byte
    // 11.
    std::copy_n(rgb.begin() + long(3 * i), 3, image.pixels.begin() + long(4 * i));
    image.pixels[4 * i + 3] = 0xFF;
  }
}

}  // namespace

void load_clip(std::span<const uint8_t> bytes, LoadedClip& clip) {
  clip = LoadedClip{};
  std::FILE* in = open_bytes(bytes);
  if (in == nullptr) {
    clip.problem = "cannot read the clip";
    return;
  }
  const zafclip::ClipStatus status = zafclip::check_clip(in, reader, clip.stats);
  std::fclose(in);
  clip.header_read =
      status != zafclip::ClipStatus::bad_magic && status != zafclip::ClipStatus::short_header;
  // Copied before the status is tested, so that a clip with a broken frame can still name its
  // kind. header_read says whether to rely on it.
  clip.header = reader.header;
  if (status != zafclip::ClipStatus::ok) {
    clip.problem = zafclip::describe(reader, status);
    return;
  }
  clip.summary = summary_text(clip.header, clip.stats);
  if (clip.stats.trailing_bytes > 0)
    clip.warning = std::to_string(clip.stats.trailing_bytes) +
                   " bytes after the last frame are ignored";

  in = open_bytes(bytes);
  // Decoding needs a fresh stream, as the check used up the first. Setting problem here makes the
  // clip unplayable even though its summary is already filled.
  if (in == nullptr) {
    clip.problem = "cannot read the clip";
    return;
  }
  decode_clip(in, clip);
  std::fclose(in);
}

void picture_at(const LoadedClip& clip, int frame, zafclip::FramePicture& picture) {
  const size_t size = frame_size(clip.header.kind);
  // Frames lie back to back at one size, so frame 5 starts at 5 * size. The range is not tested
  // here; callers must keep frame within the clip's count.
  const auto bytes = std::span(clip.frames).subspan(size * size_t(frame), size);
  if (clip.header.kind == zafclip::ClipKind::kom)
    zafclip::picture_of_kom(bytes.first<zaf::kKomFrameBytes>(), picture);
  else
    zafclip::picture_of_grey(bytes.first<zaf::kGreyFrameBytes>(), picture);
}

void draw_frame(const LoadedClip& clip, int frame, int scale, zafclip::Aspect aspect,
                RgbaImage& image) {
  static zafclip::FramePicture picture;
  const int width = zafclip::frame_width(scale, aspect), height = zaf::kFrameHeight * scale;
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  zafclip::GreyImage target{rgb, width, height, 3};
  picture_at(clip, frame, picture);
  zafclip::draw_picture(picture, scale, aspect, target, 0, 0);
  to_rgba(rgb, width, height, image);
}

bool draw_sheet(const LoadedClip& clip, int scale, zafclip::Aspect aspect, RgbaImage& image) {
  // Emptied before any test, so each return of false leaves no old picture behind.
  image = RgbaImage{};
  const int count = clip.header.frame_count;
  if (!clip.playable() || count == 0) return false;
  static zafclip::FramePicture picture;
  const int step = default_sheet_step(count);
  // The tile count is rounded up to cover a last, shorter step: 101 frames at a step of 6 make 17
  // tiles, the last showing frame 96.
  const zafclip::SheetLayout layout =
      zafclip::sheet_layout((count + step - 1) / step, zafplay::kDefaultColumns, scale, aspect);
  // Tested before the pixel buffer is made, so a sheet over the limit allocates nothing for it.
  if (long(layout.width) * layout.height > zafplay::kMaxSheetPixels) return false;
  std::vector<uint8_t> rgb(size_t(layout.width) * size_t(layout.height) * 3,
                           zafclip::kSheetBackground);
  zafclip::GreyImage sheet{rgb, layout.width, layout.height, 3};
  for (int tile = 0; tile < layout.tiles; ++tile) {
    int left = 0, top = 0;
    zafclip::tile_origin(layout, tile, left, top);
    picture_at(clip, tile * step, picture);
    zafclip::draw_picture(picture, scale, aspect, sheet, left, top);
  }
  to_rgba(rgb, layout.width, layout.height, image);
  return true;
}

}  // namespace zafweb
