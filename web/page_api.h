// The module's C API (page_api.cpp, where each function says what it does), declared for the
// desktop tests that call it as the page does. ZAF_EXPORT marks a definition as one of the
// module's exports; off the browser it marks nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#define ZAF_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define ZAF_EXPORT
#endif

extern "C" {

// A clip: loaded, described, drawn, its sound.
uint8_t* zaf_input(size_t size);
int zaf_load();
const char* zaf_summary();
const char* zaf_problem();
const char* zaf_warning();
const char* zaf_kind_name();
int zaf_frame_count();
double zaf_frame_rate();
int zaf_sample_rate();
int zaf_samples_per_frame();
const uint8_t* zaf_samples();
int zaf_sample_count();
int zaf_draw_frame(int frame, int scale, int square);
int zaf_draw_sheet(int scale, int square);
const uint8_t* zaf_image();
int zaf_image_width();
int zaf_image_height();
int zaf_make_wav();
const uint8_t* zaf_wav();

// zafmake's options: names, values, help lines, and whether each shapes a clip from a video.
int zaf_option_count();
const char* zaf_option_name(int index);
const char* zaf_option_value(int index);
const char* zaf_option_help(int index);
int zaf_option_for_video(int index);
// The maker's options, read and checked as zafmake reads them, for the capture and clip next.
void zaf_options_clear(int from_media);
int zaf_option_take(int index);
int zaf_options_check();
const char* zaf_options_problem();

// A start or an end read, and a clip made from the capture in the input.
char* zaf_text(size_t size);
int zaf_read_position();
double zaf_position_value();
int zaf_make(int sound_rate, int thin, int filter, int start_kind, double start, int end_kind,
             double end);
int zaf_make_captured(int sound_rate, int thin, int filter, int start_kind, double start,
                      int end_kind, double end);
const uint8_t* zaf_made();
int zaf_made_size();
const char* zaf_make_problem();
int zaf_draw_preview();

// A capture made from a video's pictures and sound.
void zaf_capture_options(int fill, int normalise, int compress);
void zaf_capture_turn(int degrees);
int zaf_capture_source(int part);
int zaf_capture_begin(int clip_rate, int thin, double seconds, int width, int height, int dither);
int zaf_capture_begin_source(int clip_rate, int thin, double average_rate, double base_rate,
                             double duration, double frame_count, double packets_end, int width,
                             int height, int dither);
int zaf_capture_trim(int start_kind, double start, int end_kind, double end);
double zaf_capture_piece_from();
int zaf_capture_frames_before(double time);
int zaf_capture_frames_left();
const char* zaf_capture_note();
double zaf_capture_frame_due(int frame);
int zaf_capture_sound_rate();
int zaf_capture_placement(int part);
uint8_t* zaf_capture_picture_room(int bytes);
int zaf_capture_wants_rgb();
int zaf_capture_add_luma(int width, int height, int stride, int full_range, int times);
int zaf_capture_add_rgb(int width, int height, int stride, int pixel_bytes, int bgr, int matrix, int times);
int zaf_capture_add_gbr(int width, int height, int stride, int matrix, int times);
int16_t* zaf_capture_samples(int count);
int zaf_capture_add_sound(int count);
float* zaf_capture_planes(int channels, int frames);
int zaf_capture_add_planes(int channels, int frames, int rate, int drop);
int zaf_capture_end_planes(int drop);
int zaf_capture_finish();
const uint8_t* zaf_captured();
const char* zaf_capture_problem();

}  // extern "C"
