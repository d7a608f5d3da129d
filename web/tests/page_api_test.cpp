// The module's C API called as the page calls it: a capture's length that is none is refused
// before any work and one too long is cut as kommake cuts it; no size, count or number the
// page could hand over makes a function throw (which aborts the page) or reach past a buffer;
// the frame bound, the sound's pace, the frame's due time and a start or an end as the chain
// reads them.
#include "web/page_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "capture/picture_placement.h"
#include "capture/sound_resampler.h"
#include "capture/source_timing.h"
#include "web/capture_in_memory.h"
#include "web/tests/clips.h"
#include "tests/support/files.h"

namespace {

using zaftest::Bytes;

// Puts a file's bytes into the module and loads them; whether it plays.
bool load(const Bytes& bytes) {
  uint8_t* room = zaf_input(bytes.size());
  if (room == nullptr) return false;
  std::memcpy(room, bytes.data(), bytes.size());
  return zaf_load() == 1;
}

// The next frames (times of them) show a width x height picture of one full-range luma.
int add_flat_picture(int width, int height, uint8_t luma, int times = 1) {
  uint8_t* room = zaf_capture_picture_room(width * height);
  if (room == nullptr) return 0;
  std::memset(room, luma, size_t(width * height));
  return zaf_capture_add_luma(width, height, width, 1, times);
}

int read_position(const std::string& text) {
  char* room = zaf_text(text.size());
  if (room == nullptr) return -1;
  std::memcpy(room, text.data(), text.size());
  return zaf_read_position();
}

TEST(PageApi, CaptureLengthsThatAreNoneAreRefusedAndHugeOnesCut) {
  const struct {
    double seconds;
    const char* problem;
  } refused[] = {{std::nan(""), "does not say how long it lasts"},
                 {HUGE_VAL, "does not say how long it lasts"},
                 {-HUGE_VAL, "does not say how long it lasts"},
                 {-2, "says it lasts -2.00 s"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(zaf_capture_begin(10400, 0, c.seconds, 320, 240, 0), 0);
    EXPECT_STREQ(zaf_capture_problem(), c.problem);
    // Nothing was begun to add to or finish.
    EXPECT_EQ(zaf_capture_add_luma(1, 1, 1, 1, 1), 0);
    EXPECT_STREQ(zaf_capture_problem(), "no capture is being made");
    EXPECT_EQ(zaf_capture_finish(), 0);
  }

  // Longer than a capture holds: the most frames, and kommake's note, which names the time
  // the capture ends (32767 frames of the exact timing taken for a video without a rate).
  for (const double seconds : {1e9, 1e300, 3000.0}) {
    SCOPED_TRACE(seconds);
    EXPECT_EQ(zaf_capture_begin(10400, 0, seconds, 320, 240, 0), 32767);
    const double frame_seconds = zaf_capture_frame_due(1) - zaf_capture_frame_due(0);
    char ends[32];
    std::snprintf(ends, sizeof ends, "%.1f", 32767 * frame_seconds);
    EXPECT_EQ(std::string(zaf_capture_note()),
              std::string("longer than 32767 frames; the capture ends after ") + ends + " s");
    EXPECT_STREQ(zaf_capture_problem(), "");
  }
  EXPECT_GT(zaf_capture_begin(10400, 0, 2, 320, 240, 0), 0);
  EXPECT_STREQ(zaf_capture_note(), "");
}

// A video's own rate and length, as its demuxer states them, plan the capture kommake plans
// for it: the same frames and frame time as the capture of those seconds at that rate.
TEST(PageApi, AVideoIsPlannedFromItsOwnRateAndLength) {
  const struct {
    double average_rate, duration, frame_count, packets_end;
    double rate, seconds;
  } cases[] = {{30, 2, 60, 2, 30, 2}, {25, 2, 0, 2, 25, 2}, {12, HUGE_VAL, 0, 2.5, 12, 2.5},
               {12, std::nan(""), 0, 3, 12, 3}, {25, 2, 75, 2, 25, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    const int frames = zaf_capture_begin_source(10400, 0, c.average_rate, 0, c.duration, c.frame_count,
                                                c.packets_end, 320, 240, 0);
    const double frame_seconds = zaf_capture_frame_due(1) - zaf_capture_frame_due(0);
    zafweb::CaptureInMemory same;
    std::string error;
    ASSERT_TRUE(same.begin(10400, false, c.rate, c.seconds, false, error)) << error;
    EXPECT_EQ(frames, same.plan().frame_count);
    EXPECT_DOUBLE_EQ(frame_seconds, same.plan().frame_seconds);
  }
  // The picker hands each frame the picture due by its time.
  ASSERT_GT(zaf_capture_begin_source(10400, 0, 25, 0, 1, 0, 1, 320, 240, 0), 0);
  const int total = zaf_capture_frames_left();
  EXPECT_EQ(zaf_capture_frames_before(0), 0);
  EXPECT_EQ(zaf_capture_frames_before(zaf_capture_frame_due(3) + 1e-6), 4);
  EXPECT_EQ(zaf_capture_frames_left(), total - 4);
  // No length stated anywhere: refused before any work.
  EXPECT_EQ(zaf_capture_begin_source(10400, 0, 25, 0, HUGE_VAL, 0, 0, 320, 240, 0), 0);
  EXPECT_STREQ(zaf_capture_problem(), "does not say how long it lasts");
}

// --fit and --fill place a wide picture as the capture core places it for kommake, and the
// choice holds for the captures begun after it.
TEST(PageApi, TheCaptureOptionsPlaceThePicture) {
  for (const auto mode : {zaf::capture::FitMode::fill, zaf::capture::FitMode::fit}) {
    zaf_capture_options(mode == zaf::capture::FitMode::fill, 1, 0);
    ASSERT_GT(zaf_capture_begin_source(10400, 0, 25, 0, 1, 0, 1, 1280, 720, 0), 0);
    const zaf::capture::Placement want = zaf::capture::place_picture(1280, 720, 1.0, mode);
    EXPECT_EQ(zaf_capture_placement(0), want.left);
    EXPECT_EQ(zaf_capture_placement(1), want.top);
    EXPECT_EQ(zaf_capture_placement(2), want.width);
    EXPECT_EQ(zaf_capture_placement(3), want.height);
  }
  EXPECT_GT(zaf_capture_placement(1), 0);  // fitted: bars above and below
}

// The maker's option name with its value ("" for none) taken as the page takes it.
int take_option(const std::string& name, const std::string& value) {
  int index = 0;
  while (index < zaf_option_count() && name != zaf_option_name(index)) ++index;
  char* room = zaf_text(value.size());
  if (room == nullptr) return -1;
  std::memcpy(room, value.data(), value.size());
  return zaf_option_take(index);
}

// The maker's options are read and checked as zafmake reads them, and shape the captures
// begun after them: the frame rate, the turn and the crop; none is left for the next.
TEST(PageApi, TheMakersOptionsAreZafmakesAndShapeTheCapture) {
  struct Refused {
    std::vector<std::pair<std::string, std::string>> options;
    const char* problem;
  };
  const Refused refused[] = {
      {{{"gamma", "11"}}, "--gamma: '11' is not a number from 0.1 to 10"},
      {{{"weights", "0,0,0"}}, "--weights: the weights add up to 0"},
      {{{"crop", "1x0+0+0"}}, "--crop: '1x0+0+0' is not WxH+X+Y"},
      {{{"black", "9"}, {"white", "6"}},
       "black level + white level is 15: a media file's luma needs at most 14, a range between them"},
      {{{"duration", "2"}, {"end", "5"}}, "--duration and --end both say where the clip ends; give one"},
      {{{"colour", ""}}, "--colour is zafmake's only"},
      {{{"fps", ""}}, "option '--fps' needs a value"},
  };
  for (const Refused& r : refused) {
    zaf_options_clear(1);
    bool taken = true;
    for (const auto& [name, value] : r.options) taken = taken && take_option(name, value) == 1;
    if (taken) {
      EXPECT_EQ(zaf_options_check(), 0) << r.problem;
    }
    // (The crop's message goes on to say what the form's parts are.)
    EXPECT_TRUE(std::string(zaf_options_problem()).starts_with(r.problem)) << zaf_options_problem();
  }

  zaf_options_clear(1);
  zaf_capture_options(0, 1, 0);
  zaf_capture_turn(0);
  const int plain = zaf_capture_begin_source(10400, 0, 25, 0, 2, 0, 2, 320, 240, 0);
  ASSERT_EQ(take_option("fps", "12"), 1);
  ASSERT_EQ(zaf_options_check(), 1);
  const int slower = zaf_capture_begin_source(10400, 0, 25, 0, 2, 0, 2, 320, 240, 0);
  EXPECT_LT(std::abs(slower - 24), 2) << plain;
  EXPECT_GT(plain, 40);

  // A quarter turn: a wide stored picture stands upright, fitted between bars at the sides.
  zaf_options_clear(1);
  zaf_capture_turn(90);
  ASSERT_GT(zaf_capture_begin_source(10400, 0, 25, 0, 1, 0, 1, 320, 240, 0), 0);
  EXPECT_EQ(zaf_capture_source(4), 1);
  EXPECT_EQ(zaf_capture_source(6), 0);
  EXPECT_LT(zaf_capture_placement(2), zaf_capture_placement(3) * 5 / 4);
  // Not with --no-autorotate; and a crop, counted in the picture as turned, that reaches
  // outside it is refused before anything is made.
  ASSERT_EQ(take_option("no-autorotate", ""), 1);
  ASSERT_GT(zaf_capture_begin_source(10400, 0, 25, 0, 1, 0, 1, 320, 240, 0), 0);
  EXPECT_EQ(zaf_capture_source(6), 1);
  zaf_options_clear(1);
  ASSERT_EQ(take_option("crop", "300x10+0+0"), 1);
  EXPECT_EQ(zaf_capture_begin_source(10400, 0, 25, 0, 1, 0, 1, 320, 240, 0), 0);
  EXPECT_NE(std::string(zaf_capture_problem()), "");
  zaf_capture_turn(0);
  ASSERT_GT(zaf_capture_begin_source(10400, 0, 25, 0, 1, 0, 1, 320, 240, 0), 0);
  EXPECT_EQ(zaf_capture_source(2), 300);
  zaf_options_clear(0);
}

// A decoded picture copied into the module, its luma plane or packed RGB, lands on the frame
// as kommake scales it: placed by the size the video shows it at, limited range brought to
// full, RGB weighed by its matrix; each frame's greys as kom2zaf reads them.
TEST(PageApi, DecodedPlanesAreScaledAndCodedAsKommakeDoes) {
  // Left half black, right half white; 320 x 240 shown, fitted as 96 x 90 from row 1.
  struct Case {
    int width, pixel_bytes;  // pixel_bytes 1: luma
    bool full_range;
    uint8_t black, white;
  };
  const Case cases[] = {{320, 1, false, 16, 235}, {320, 1, true, 0, 255},
                        {160, 1, false, 16, 235},  // stored half as wide: its pixels twice as wide
                        {320, 4, true, 0, 255}, {320, 3, true, 0, 255},
                        {320, 0, true, 0, 255}};  // 0: planar RGB, green, blue and red
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width * 10 + c.pixel_bytes);  // (planar: each plane the same halves)
    ASSERT_GT(zaf_capture_begin(10400, 0, 0.2, 320, 240, 0), 0);
    const int bytes = std::max(c.pixel_bytes, 1), rows = c.pixel_bytes == 0 ? 3 * 240 : 240;
    const int stride = c.width * bytes + 3, height = 240;
    uint8_t* room = zaf_capture_picture_room(stride * rows);
    ASSERT_NE(room, nullptr);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < c.width * bytes; ++x) room[y * stride + x] = x / bytes < c.width / 2 ? c.black : c.white;
    const int frames = zaf_capture_frames_left();
    const int added = c.pixel_bytes == 1 ? zaf_capture_add_luma(c.width, height, stride, c.full_range, frames)
                      : c.pixel_bytes == 0 ? zaf_capture_add_gbr(c.width, height, stride, 0, frames)
                                           : zaf_capture_add_rgb(c.width, height, stride, c.pixel_bytes, 1, 1, frames);
    ASSERT_EQ(added, 1) << zaf_capture_problem();
    const int size = zaf_capture_finish();
    ASSERT_GT(size, 0) << zaf_capture_problem();
    ASSERT_TRUE(load(Bytes(zaf_captured(), zaf_captured() + size))) << zaf_problem();
    ASSERT_EQ(zaf_draw_frame(frames - 1, 1, 1), 1);
    ASSERT_EQ(zaf_image_width(), zaf::kFrameWidth);
    const uint8_t* frame = zaf_image();
    for (int y = 0; y < zaf::kFrameHeight; ++y)
      for (const int x : {0, 40, 55, 95}) {
        const bool bar = y == 0 || y == zaf::kFrameHeight - 1;
        ASSERT_EQ(frame[size_t(y * zaf::kFrameWidth + x) * 4], bar || x < 48 ? 0 : 255) << x << "," << y;
      }
  }

  // What the room does not hold, or no frame shows, is refused with a reason.
  ASSERT_GT(zaf_capture_begin(10400, 0, 0.2, 320, 240, 0), 0);
  ASSERT_NE(zaf_capture_picture_room(320 * 240), nullptr);
  EXPECT_EQ(zaf_capture_picture_room(0), nullptr);
  EXPECT_EQ(zaf_capture_picture_room(-5), nullptr);
  const struct {
    int width, height, stride, pixel_bytes, matrix, times;
    const char* problem;
  } refused[] = {{320, 241, 320, 1, 0, 1, "a picture larger than the room made for it"},
                 {320, 240, 319, 1, 0, 1, "a picture larger than the room made for it"},
                 {0, 240, 320, 1, 0, 1, "a picture larger than the room made for it"},
                 {80, 240, 320, 4, 0, 1, "a picture larger than the room made for it"},
                 {320, 240, 320, 1, 0, 0, "a picture shown by no frame"},
                 {100, 100, 300, 2, 0, 1, "no such RGB pixels or colour matrix"},
                 {100, 100, 300, 3, 3, 1, "no such RGB pixels or colour matrix"},
                 {320, 81, 320, 0, 0, 1, "a picture larger than the room made for it"},  // 3 planes
                 {320, 80, 320, 0, 3, 1, "no such RGB pixels or colour matrix"}};
  for (const auto& r : refused) {
    const int added = r.pixel_bytes == 1 ? zaf_capture_add_luma(r.width, r.height, r.stride, 0, r.times)
                      : r.pixel_bytes == 0 ? zaf_capture_add_gbr(r.width, r.height, r.stride, r.matrix, r.times)
                                           : zaf_capture_add_rgb(r.width, r.height, r.stride, r.pixel_bytes, 0,
                                                                 r.matrix, r.times);
    EXPECT_EQ(added, 0) << r.width << "x" << r.height;
    EXPECT_STREQ(zaf_capture_problem(), r.problem);
  }
}

TEST(PageApi, SizesAndCountsBeyondReachAreRefused) {
  constexpr size_t kHuge = std::numeric_limits<size_t>::max();
  EXPECT_EQ(zaf_input(kHuge), nullptr);
  EXPECT_EQ(zaf_input((size_t(1) << 30) + 1), nullptr);
  EXPECT_EQ(zaf_text(kHuge), nullptr);
  EXPECT_EQ(zaf_load(), 0);  // nothing to load: the empty file's problem
  EXPECT_STRNE(zaf_problem(), "");

  ASSERT_GT(zaf_capture_begin(10400, 0, 1, 320, 240, 0), 0);
  EXPECT_EQ(zaf_capture_samples(-1), nullptr);
  EXPECT_EQ(zaf_capture_samples(std::numeric_limits<int>::max()), nullptr);
  ASSERT_NE(zaf_capture_samples(100), nullptr);
  for (const int count : {101, -1, std::numeric_limits<int>::min()}) {
    EXPECT_EQ(zaf_capture_add_sound(count), 0) << count;
    EXPECT_STREQ(zaf_capture_problem(), "more samples than there was room made for");
  }
  EXPECT_EQ(zaf_capture_add_sound(100), 1);
  EXPECT_EQ(zaf_capture_add_sound(1), 0);  // the room went with the samples
  EXPECT_EQ(zaf_capture_begin(10400, 0, 1, 0, 240, 0), 0);
  EXPECT_STREQ(zaf_capture_problem(), "its pictures have no size");
  EXPECT_EQ(zaf_capture_begin(12000, 0, 1, 320, 240, 0), 0);
  EXPECT_STREQ(zaf_capture_problem(), "12000 Hz is not a clip's sound rate");

  // A start or an end the reader never gives.
  for (const auto& [kind, value] : {std::pair{1, std::nan("")}, std::pair{1, 1e30}, std::pair{1, -1.0},
                                    std::pair{1, 2.5}, std::pair{2, HUGE_VAL}, std::pair{2, -0.5},
                                    std::pair{3, 1.0}}) {
    EXPECT_EQ(zaf_make(10400, 0, -1, kind, value, 0, 0), 0) << kind << " " << value;
    EXPECT_STREQ(zaf_make_problem(), "a start or an end that is no frame number or time");
  }
}

// Decoded sound handed over in float planes, in pieces of any size, is the sound kommake's
// resampler makes of it: mixed to mono and brought to the capture's rate, the samples the
// page drops to line it up left out, in the capture's very bytes.
TEST(PageApi, DecodedSoundIsMixedAndResampledAsKommakeDoes) {
  constexpr int kRate = 44100, kFrames = 30000, kDrop = 300;
  std::vector<float> left(kFrames), right(kFrames), mono(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    left[size_t(i)] = 0.4f * float(std::sin(i * 0.031));
    right[size_t(i)] = 0.3f * float(std::sin(i * 0.57 + 1));
    mono[size_t(i)] = (left[size_t(i)] + right[size_t(i)]) / 2;
  }
  const auto captured = [](auto&& add_sound) {
    EXPECT_GT(zaf_capture_begin(10400, 0, 1, 320, 240, 0), 0);
    EXPECT_EQ(add_flat_picture(320, 240, 128), 1) << zaf_capture_problem();
    add_sound();
    EXPECT_GT(zaf_capture_finish(), 0) << zaf_capture_problem();
    return Bytes(zaf_captured(), zaf_captured() + zaf_capture_finish());
  };
  const Bytes planes = captured([&] {
    int drop = kDrop;
    for (int at = 0, piece = 1; at < kFrames; at += piece, piece = piece * 3 + 1) {
      const int n = std::min(piece, kFrames - at);
      float* room = zaf_capture_planes(2, n);
      ASSERT_NE(room, nullptr);
      std::copy_n(&left[size_t(at)], n, room);
      std::copy_n(&right[size_t(at)], n, room + n);
      const int dropped = zaf_capture_add_planes(2, n, kRate, drop);
      ASSERT_GE(dropped, 0) << zaf_capture_problem();
      drop -= dropped;
    }
    EXPECT_EQ(zaf_capture_end_planes(drop), 0);
  });
  const Bytes samples = captured([&] {
    zaf::capture::SoundResampler resampler(kRate, zaf_capture_sound_rate());
    std::vector<float> sound;
    resampler.add_mono(mono, sound);
    resampler.flush(sound);
    std::vector<int16_t> whole;
    zaf::capture::append_samples(std::span(sound).subspan(kDrop), whole);
    int16_t* room = zaf_capture_samples(int(whole.size()));
    ASSERT_NE(room, nullptr);
    std::copy(whole.begin(), whole.end(), room);
    EXPECT_EQ(zaf_capture_add_sound(int(whole.size())), 1);
  });
  EXPECT_TRUE(planes == samples);

  // Planes that are not those there was room for, and a rate that changes, are refused.
  ASSERT_GT(zaf_capture_begin(10400, 0, 1, 320, 240, 0), 0);
  EXPECT_EQ(zaf_capture_planes(0, 10), nullptr);
  EXPECT_EQ(zaf_capture_planes(2, -1), nullptr);
  EXPECT_EQ(zaf_capture_planes(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()), nullptr);
  ASSERT_NE(zaf_capture_planes(2, 100), nullptr);
  for (const auto& [channels, frames] : {std::pair{2, 101}, std::pair{1, 100}, std::pair{4, 50}, std::pair{2, -100}}) {
    EXPECT_EQ(zaf_capture_add_planes(channels, frames, kRate, 0), -1) << channels << " x " << frames;
    EXPECT_STREQ(zaf_capture_problem(), "other planes than there was room made for");
  }
  EXPECT_EQ(zaf_capture_add_planes(2, 100, 0, 0), -1);
  EXPECT_STREQ(zaf_capture_problem(), "its sound states no sample rate");
  EXPECT_EQ(zaf_capture_add_planes(2, 100, kRate, 0), 0);
  ASSERT_NE(zaf_capture_planes(1, 10), nullptr);
  EXPECT_EQ(zaf_capture_add_planes(1, 10, 48000, 0), -1);
  EXPECT_STREQ(zaf_capture_problem(), "its sound changes its sample rate midway");
}

// The frames a clip has are drawn, and none past them; at zafplay's scales only.
TEST(PageApi, FramesScalesAndTheSoundsPace) {
  if (!zafweb_test::programs_built({"komgen", "zafmake", "kom2zaf", "zafcv"}))
    GTEST_SKIP() << "the chain's programs are not all built";
  zaftest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(zafweb_test::make_clips(dir, {"--frames=5"}));
  for (const char* name : {"capture.kom", "clip5.zaf"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(load(zaftest::read_file(dir.file(name)))) << zaf_problem();
    ASSERT_EQ(zaf_frame_count(), 5);
    for (const int frame : {0, 4}) EXPECT_EQ(zaf_draw_frame(frame, 1, 0), 1) << frame;
    for (const int frame : {-1, 5, 6}) EXPECT_EQ(zaf_draw_frame(frame, 1, 0), 0) << frame;
    for (const int scale : {0, -1, 9, std::numeric_limits<int>::max()}) {
      EXPECT_EQ(zaf_draw_frame(0, scale, 0), 0) << scale;
      EXPECT_EQ(zaf_draw_sheet(scale, 1), 0) << scale;
    }
    EXPECT_EQ(zaf_draw_frame(0, 8, 1), 1);
    EXPECT_EQ(zaf_image_width(), 96 * 8);
    // The sound the page plays lasts exactly the frames its pace counts.
    EXPECT_EQ(zaf_samples_per_frame() * zaf_frame_count(), zaf_sample_count());
  }
}

// The time the page seeks a video to for frame i is the last at which a picture still
// shows in frame i as kommake's picker places pictures (the frame's time and the tolerance).
TEST(PageApi, FrameDueTimesAreThePickers) {
  for (const int rate : {10400, 15600}) {
    SCOPED_TRACE(rate);
    const int frames = zaf_capture_begin(rate, 0, 3, 320, 240, 0);
    ASSERT_GT(frames, 0);
    zafweb::CaptureInMemory same;
    std::string error;
    ASSERT_TRUE(same.begin(rate, false, 0, 3, false, error)) << error;
    for (int i = 0; i < frames; ++i) {
      const double due = zaf_capture_frame_due(i);
      zaf::capture::FramePicker at(same.plan(), 0), after(same.plan(), 0);
      EXPECT_EQ(at.frames_before(due), i) << i;
      EXPECT_EQ(after.frames_before(std::nextafter(due, 1e9)), i + 1) << i;
    }
  }
}

TEST(PageApi, StartsAndEndsAsZafmakeReadsThem) {
  const struct {
    const char* text;
    int kind;
    double value;
  } cases[] = {{"12", 1, 12}, {"1.5s", 2, 1.5}, {".5s", 2, 0.5}, {"1.s", 2, 1},
               {"0:20", 2, 20}, {"1:02:03.5", 2, 3723.5}, {"0:60", 0, 0},
               {"1.5x", 0, 0}, {"1.5", 0, 0}, {"", 0, 0}, {"1e3s", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_position(c.text), c.kind);
    if (c.kind != 0) {
      EXPECT_DOUBLE_EQ(zaf_position_value(), c.value);
    }
  }
}

}  // namespace

// A capture made from a video is made into a clip where it lies, as it would be after a
// copy out of the module and back in; it is released after.
// A second's capture made in the module, its first three pictures flat greys step apart (the
// rest as the third); it stays in the module, its bytes returned.
Bytes made_capture(int step) {
  EXPECT_GT(zaf_capture_begin(10400, 0, 1.0, 64, 48, 0), 0) << zaf_capture_problem();
  for (int frame = 0; frame < 3; ++frame)
    EXPECT_EQ(add_flat_picture(64, 48, uint8_t(step * frame)), 1) << zaf_capture_problem();
  const int size = zaf_capture_finish();
  EXPECT_GT(size, 0) << zaf_capture_problem();
  return Bytes(zaf_captured(), zaf_captured() + size);
}

TEST(PageApi, ACaptureIsMadeIntoAClipWhereItLies) {
  const Bytes capture = made_capture(40);
  ASSERT_FALSE(capture.empty());

  uint8_t* room = zaf_input(capture.size());
  ASSERT_NE(room, nullptr);
  std::memcpy(room, capture.data(), capture.size());
  ASSERT_EQ(zaf_make(10400, 0, -1, 0, 0, 0, 0), 1) << zaf_make_problem();
  const Bytes copied(zaf_made(), zaf_made() + zaf_made_size());

  ASSERT_EQ(zaf_make_captured(10400, 0, -1, 0, 0, 0, 0), 1) << zaf_make_problem();
  EXPECT_EQ(Bytes(zaf_made(), zaf_made() + zaf_made_size()), copied);
  EXPECT_EQ(zaf_make_captured(10400, 0, -1, 0, 0, 0, 0), 0) << "the capture is released";
}

// --weights weighs the pictures' RGB: the page is asked for RGB, a luma plane is refused, and
// a red picture weighed as red alone comes out white.
TEST(PageApi, GivenWeightsWeighThePicturesRgb) {
  zaf_options_clear(1);
  ASSERT_EQ(take_option("weights", "0,255,0"), 1) << zaf_options_problem();
  ASSERT_EQ(zaf_options_check(), 1) << zaf_options_problem();
  ASSERT_GT(zaf_capture_begin(10400, 0, 0.2, 64, 48, 0), 0) << zaf_capture_problem();
  EXPECT_EQ(zaf_capture_wants_rgb(), 1);
  EXPECT_EQ(add_flat_picture(64, 48, 200), 0);
  uint8_t* room = zaf_capture_picture_room(64 * 48 * 4);
  ASSERT_NE(room, nullptr);
  for (int i = 0; i < 64 * 48; ++i) std::memcpy(room + 4 * i, "\xff\x00\x00\x00", 4);  // red
  const int frames = zaf_capture_frames_left();
  ASSERT_EQ(zaf_capture_add_rgb(64, 48, 64 * 4, 4, 0, 0, frames), 1) << zaf_capture_problem();
  const int size = zaf_capture_finish();
  ASSERT_GT(size, 0) << zaf_capture_problem();
  ASSERT_TRUE(load(Bytes(zaf_captured(), zaf_captured() + size))) << zaf_problem();
  ASSERT_EQ(zaf_draw_frame(0, 1, 1), 1);
  EXPECT_EQ(zaf_image()[size_t(46 * zaf::kFrameWidth + 48) * 4], 255);
  zaf_options_clear(1);
  ASSERT_GT(zaf_capture_begin(10400, 0, 0.2, 64, 48, 0), 0) << zaf_capture_problem();
  EXPECT_EQ(zaf_capture_wants_rgb(), 0) << "the next capture, without --weights";
  zaf_options_clear(0);
}

// With --preview, a capture is made into the grey clip of its one frame, drawn as zafplay
// draws it at --scale with --aspect's pixels; a video's capture is planned as that one frame.
TEST(PageApi, APreviewIsTheOneFramesGreyClipDrawn) {
  const Bytes capture = made_capture(120);
  ASSERT_FALSE(capture.empty());
  // The middle of the preview of frame number frame (and its size), or -1 when none is drawn.
  const auto preview = [&](const char* frame, const char* scale, const char* aspect) {
    zaf_options_clear(0);
    EXPECT_EQ(take_option("preview", frame), 1);
    EXPECT_EQ(take_option("scale", scale), 1);
    EXPECT_EQ(take_option("aspect", aspect), 1);
    EXPECT_EQ(zaf_options_check(), 1) << zaf_options_problem();
    std::memcpy(zaf_input(capture.size()), capture.data(), capture.size());
    if (zaf_make(10400, 0, -1, 0, 0, 0, 0) != 1 || zaf_draw_preview() != 1) return std::vector<int>{-1};
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(zaf_made()), 4), "ZAF3");
    const int w = zaf_image_width(), h = zaf_image_height();
    return std::vector<int>{zaf_image()[4 * (h / 2 * w + w / 2)], w, h};
  };
  const std::vector<int> first = preview("0", "2", "square"), last = preview("2", "1", "screen");
  EXPECT_EQ(std::vector<int>(first.begin() + 1, first.end()), (std::vector<int>{192, 184}));
  EXPECT_EQ(std::vector<int>(last.begin() + 1, last.end()), (std::vector<int>{120, 92}));
  EXPECT_LT(first[0], last[0]);  // black, then white
  // Past the last frame: refused in the preview's words.
  EXPECT_EQ(preview("100", "1", "screen")[0], -1);
  EXPECT_TRUE(std::string(zaf_make_problem()).starts_with("--preview")) << zaf_make_problem();

  // A video's: the one frame at the time, the pictures due from its own on.
  zaf_options_clear(1);
  ASSERT_EQ(take_option("preview", "1s"), 1);
  ASSERT_GT(zaf_capture_begin_source(10400, 0, 25, 0, 2, 0, 2, 320, 240, 0), 0);
  EXPECT_EQ(zaf_capture_trim(0, 0, 0, 0), 1) << zaf_capture_problem();
  EXPECT_NEAR(zaf_capture_piece_from(), 1.0, 0.05);
  // And nothing drawn without --preview.
  zaf_options_clear(0);
  std::memcpy(zaf_input(capture.size()), capture.data(), capture.size());
  ASSERT_EQ(zaf_make(10400, 0, -1, 0, 0, 0, 0), 1);
  EXPECT_EQ(zaf_draw_preview(), 0);
}

// kommake's note on a frame rate the clip misses, in zafmake's words.
TEST(PageApi, AMissedFrameRateIsNoted) {
  zaf_options_clear(1);
  ASSERT_EQ(take_option("fps", "24"), 1);
  ASSERT_GT(zaf_capture_begin_source(10400, 0, 30, 0, 1, 0, 1, 320, 240, 0), 0);
  EXPECT_STREQ(zaf_capture_note(), "24 fps made at 23.01 fps for a 10400 Hz clip; --rate 15600 keeps 24");
  ASSERT_GT(zaf_capture_begin_source(15600, 0, 30, 0, 1, 0, 1, 320, 240, 0), 0);
  EXPECT_STREQ(zaf_capture_note(), "");
  zaf_options_clear(0);
}
