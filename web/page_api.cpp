// The page's way into the cores: plain C functions over one loaded clip and one image at a
// time. Strings and buffers stay owned here and live until the next call that replaces them;
// the page copies what it keeps.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture/picture_placement.h"
#include "web/capture_in_memory.h"
#include "web/clip_maker.h"
#include "web/loaded_clip.h"
#include "web/wav_bytes.h"

// The maker's progress, handed to the functions the page sets on the module.
EM_JS(void, report_step, (int index, int count, const char* name), {
  if (Module.onStep) Module.onStep(index, count, UTF8ToString(name));
});
EM_JS(void, report_frame, (long counter), {
  if (Module.onFrame) Module.onFrame(counter);
});

namespace {

zafweb::LoadedClip clip;
zafweb::RgbaImage image;
std::vector<uint8_t> input;  // the bytes of the file being loaded
std::vector<uint8_t> wav;
std::vector<uint8_t> made;  // the clip zaf_make made last
std::string make_problem;

zafweb::CaptureInMemory capture;  // the capture being made from a video
std::array<uint8_t, zaf::capture::kFrameRgbaBytes> capture_picture;
std::vector<int16_t> capture_samples;
zaf::capture::Placement placement;
std::string capture_problem;

// 1 for ok; else 0, with the reason kept for zaf_capture_problem.
int capture_result(zaf::capture::Status status) {
  if (status == zaf::capture::Status::ok) return 1;
  capture_problem = zaf::capture::status_text(status);
  return 0;
}

// A start or end from the page: kind 0 unset, 1 a frame number, 2 seconds.
zaf::chain::Position position_of(int kind, double value) {
  zaf::chain::Position p;
  p.set = kind != 0;
  p.is_time = kind == 2;
  if (kind == 1) p.frame = long(value);
  if (kind == 2) p.seconds = value;
  return p;
}

zafclip::Aspect aspect_of(int square) {
  return square != 0 ? zafclip::Aspect::square : zafclip::Aspect::screen;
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
const char* zaf_kind_name() { return clip.header_read ? zafclip::kind_name(clip.header.kind) : ""; }

int zaf_frame_count() { return clip.playable() ? clip.header.frame_count : 0; }
double zaf_frame_rate() { return zafclip::clip_frame_rate(clip.header); }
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

// Makes a clip of the capture in the input as zafmake does with --rate, --thin, --filter (-1:
// zafcv's own), --start and --end; 1 when made. The input is released either way.
int zaf_make(int sound_rate, int thin, int filter, int start_kind, double start, int end_kind,
             double end) {
  zaf::chain::Options options;
  options.sound_rate = sound_rate;
  options.thin = thin != 0;
  if (filter >= 0) options.coding.filter = filter;
  options.start = position_of(start_kind, start);
  options.end = position_of(end_kind, end);
  size_t steps = zaf::chain::step_count(options);
  zaf::chain::MemoryProgress progress;
  progress.step_started = [&](size_t index, const zaf::chain::Step& step) {
    report_step(int(index), int(steps), zaf::chain::step_name(step).c_str());
  };
  progress.frame = [](long counter) { report_frame(counter); };
  make_problem.clear();
  const bool ok = zafweb::make_clip(input, options, progress, made, make_problem);
  std::vector<uint8_t>().swap(input);
  return ok ? 1 : 0;
}
const uint8_t* zaf_made() { return made.data(); }
int zaf_made_size() { return int(made.size()); }
const char* zaf_make_problem() { return make_problem.c_str(); }

// A capture of a video's seconds for a clip at clip_rate (thin 1: thinned from 15600 Hz), its
// pictures width x height pixels (square) fitted into the frame, in four greys (dither 1:
// through the stable dither): the frame count, 0 when it cannot be made.
int zaf_capture_begin(int clip_rate, int thin, double seconds, int width, int height,
                      int dither) {
  capture_problem.clear();
  if (!capture.begin(clip_rate, thin != 0, seconds, dither != 0, capture_problem)) return 0;
  placement = zaf::capture::place_picture(width, height, 1.0, zaf::capture::FitMode::fit);
  return capture.plan().frame_count;
}
double zaf_capture_frame_seconds() { return capture.plan().frame_seconds; }
// The rate the sound is to be given at.
int zaf_capture_sound_rate() { return capture.sound_rate(); }
// Where the picture lands in the frame: 0 left, 1 top, 2 width, 3 height.
int zaf_capture_placement(int part) {
  const int parts[] = {placement.left, placement.top, placement.width, placement.height};
  return part >= 0 && part < 4 ? parts[part] : 0;
}
// The next frame's 96 x 92 RGBA picture goes here, then zaf_capture_add_picture.
uint8_t* zaf_capture_picture() { return capture_picture.data(); }
int zaf_capture_add_picture() { return capture_result(capture.add_picture(capture_picture)); }
// Room for count mono 16-bit samples, then zaf_capture_add_sound(count).
int16_t* zaf_capture_samples(int count) {
  capture_samples.assign(size_t(count), 0);
  return capture_samples.data();
}
int zaf_capture_add_sound(int count) {
  return capture_result(capture.add_sound(std::span(capture_samples).first(size_t(count))));
}
// Finishes the capture into the input buffer, where zaf_load and zaf_make take it: its size,
// 0 when it failed.
int zaf_capture_finish() {
  if (!capture.finish(input, capture_problem)) return 0;
  return int(input.size());
}
const uint8_t* zaf_captured() { return input.data(); }
const char* zaf_capture_problem() { return capture_problem.c_str(); }

}  // extern "C"
