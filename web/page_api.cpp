// The page's way into the cores: plain C functions over one loaded clip and one image at a
// time. Strings and buffers stay owned here and live until the next call that replaces them;
// the page copies what it keeps.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "loaded_clip.h"
#include "wav_bytes.h"

namespace {

zafweb::LoadedClip clip;
zafweb::RgbaImage image;
std::vector<uint8_t> input;  // the bytes of the file being loaded
std::vector<uint8_t> wav;

zafplay::Aspect aspect_of(int square) {
  return square != 0 ? zafplay::Aspect::square : zafplay::Aspect::screen;
}

}  // namespace

extern "C" {

// A buffer of size bytes for the page to copy a file into before zaf_load.
uint8_t* zaf_input(size_t size) {
  input.assign(size, 0);
  return input.data();
}

// Checks and decodes the input; 1 when the clip can be shown and played.
int zaf_load() {
  zafweb::load_clip(input, clip);
  std::vector<uint8_t>().swap(input);
  return clip.playable() ? 1 : 0;
}

const char* zaf_summary() { return clip.summary.c_str(); }
const char* zaf_problem() { return clip.problem.c_str(); }
const char* zaf_warning() { return clip.warning.c_str(); }
const char* zaf_kind_name() { return clip.header_read ? zafplay::kind_name(clip.header.kind) : ""; }

int zaf_frame_count() { return clip.playable() ? clip.header.frame_count : 0; }
double zaf_frame_rate() { return zafplay::clip_frame_rate(clip.header); }
int zaf_sample_rate() { return clip.samples.empty() ? 0 : clip.header.sample_rate; }
// Samples of sound a frame lasts, which paces the picture by the sound.
int zaf_samples_per_frame() { return 2 * clip.header.block_length; }
const uint8_t* zaf_samples() { return clip.samples.data(); }
int zaf_sample_count() { return int(clip.samples.size()); }

// Draws frame number frame (or the contact sheet) into the image; 0 when there is none.
int zaf_draw_frame(int frame, int scale, int square) {
  if (!clip.playable() || frame < 0 || frame >= clip.header.frame_count) return 0;
  zafweb::draw_frame(clip, frame, scale, aspect_of(square), image);
  return 1;
}
int zaf_draw_sheet(int scale, int square) {
  return zafweb::draw_sheet(clip, scale, aspect_of(square), image) ? 1 : 0;
}
const uint8_t* zaf_image() { return image.pixels.data(); }
int zaf_image_width() { return image.width; }
int zaf_image_height() { return image.height; }

// The sound as a WAV file; 0 bytes when the clip has none.
int zaf_make_wav() {
  wav.clear();
  if (!clip.samples.empty()) wav = zafweb::wav_bytes(clip.header.sample_rate, clip.samples);
  return int(wav.size());
}
const uint8_t* zaf_wav() { return wav.data(); }

}  // extern "C"
