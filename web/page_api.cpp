// The page's way into the cores: plain C functions over one loaded clip and one image at a
// time. Strings and buffers stay owned here and live until the next call that replaces them;
// the page copies what it keeps. Each function marked ZAF_EXPORT is one of the module's
// exports (the page calls it with a leading underscore: core._zaf_load()); there is no other
// list of them. No input makes any of them throw or abort: every size, count and number the
// page hands over is checked before anything is made of it.
#include "web/page_api.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "capture/clip_options.h"
#include "capture/exact_timing.h"
#include "capture/luma_scaler.h"
#include "capture/picture_placement.h"
#include "capture/sound_resampler.h"
#include "capture/source_geometry.h"
#include "capture/source_clock.h"
#include "capture/source_timing.h"
#include "chain/frame_range.h"
#include "chain/position_text.h"
#include "chain/zafmake_options.h"
#include "web/capture_in_memory.h"
#include "web/clip_maker.h"
#include "web/loaded_clip.h"
#include "web/wav_bytes.h"
#include "zafplay/export.h"

#ifdef __EMSCRIPTEN__
// The maker's progress, handed to the functions the page sets on the module.
EM_JS(void, report_step, (int index, int count, const char* name, int counts_frames), {
  if (Module.onStep) Module.onStep(index, count, UTF8ToString(name), counts_frames !== 0);
});
EM_JS(void, report_frame, (long counter), {
  if (Module.onFrame) Module.onFrame(counter);
});
#else
// Off the browser (the desktop tests) nobody listens.
void report_step(int, int, const char*, int) {}
void report_frame(long) {}
#endif

namespace {

// The most any buffer the page asks for may hold: more than the largest capture (32767
// frames of 9216 picture and 15610 sound bytes, 813 MB) or clip, and half the memory the
// module can grow to.
constexpr size_t kMaxRoomBytes = size_t(1) << 30;

// Room for count values of T that the page fills: none (a null pointer) when count is more
// than kMaxRoomBytes hold or than the memory can give, where a vector would throw.
template <class T>
class Room {
 public:
  Room() = default;
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;
  ~Room() { std::free(data_); }

  T* make(size_t count) {
    release();
    if (count > kMaxRoomBytes / sizeof(T)) return nullptr;
    data_ = static_cast<T*>(std::calloc(std::max<size_t>(count, 1), sizeof(T)));
    if (data_ != nullptr) size_ = count;
    return data_;
  }
  void release() {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
  }
  std::span<const T> values() const { return {data_, size_}; }

 private:
  T* data_ = nullptr;
  size_t size_ = 0;
};

zafweb::LoadedClip clip;
zafweb::RgbaImage image;
Room<uint8_t> input;  // the bytes of the file being loaded or made into a clip
std::vector<uint8_t> wav;
std::vector<uint8_t> made;  // the clip zaf_make made last
std::string make_problem;

Room<char> text;  // a text from the page, such as a start or an end
zaf::chain::Position position;  // the one zaf_read_position read last

zafweb::CaptureInMemory capture;  // the capture being made from a video
// The decoded picture the page copies in (its luma plane, or packed RGB), and what the
// capture core's scaler makes of it.
std::vector<uint8_t> capture_picture;
size_t capture_picture_bytes = 0;  // what the page last made room for
zaf::capture::LumaScaler capture_scaler;
std::array<uint8_t, zaf::capture::kFramePixels> capture_luma;
zaf::capture::SourceGeometry capture_geometry;  // of the last picture's size
Room<int16_t> capture_samples;
// Decoded sound as it comes, in float planes, and the resampler that brings it to the
// capture's sound, made on its first piece.
Room<float> capture_planes;
int planes_made_for[2] = {0, 0};  // the channels and frames of the room
std::optional<zaf::capture::SoundResampler> capture_resampler;
zaf::capture::Placement placement;
std::optional<zaf::capture::FramePicker> picker;  // which pictures the frames show
// What the capture being made was begun with, for a piece of the source planned again.
struct CaptureBegun {
  int clip_rate = 0, thin = 0, width = 0, height = 0, dither = 0;
  double source_fps = 0, seconds = 0;
} begun_with;
double piece_start = 0;  // where in the source the capture starts, in seconds
std::vector<uint8_t> captured;  // the capture zaf_capture_finish made last
std::string capture_problem;
std::string capture_note;

// 1 for ok; else 0, with the reason kept for zaf_capture_problem.
int capture_result(zaf::capture::Status status) {
  if (status == zaf::capture::Status::ok) return 1;
  capture_problem = zaf::capture::status_text(status);
  return 0;
}

bool capture_begun() {
  if (capture.begun()) return true;
  capture_problem = "no capture is being made";
  return false;
}

// A start or end from the page, as zaf_read_position gives it: kind 0 unset, 1 a frame
// number, 2 seconds. False for a kind or value the reader never gives.
bool position_of(int kind, double value, zaf::chain::Position& p) {
  p = {};
  if (kind == 0) return true;
  const bool frame = kind == 1 && value >= 0 && value < 1e9 && value == std::floor(value);
  const bool time = kind == 2 && value >= 0 && std::isfinite(value);
  if (!frame && !time) return false;
  p.set = true;
  p.is_time = time;
  if (frame) p.frame = long(value);
  if (time) p.seconds = value;
  return true;
}

zafclip::Aspect aspect_of(int square) {
  return square != 0 ? zafclip::Aspect::square : zafclip::Aspect::screen;
}

bool scale_ok(int scale) { return scale >= 1 && scale <= zafplay::kMaxScale; }

// Of the option at index, one of its texts, held until the next call; "" out of range.
const char* option_text(int index, std::string_view zaf::chain::OptionLine::*part) {
  static std::string held;
  held.clear();
  if (index >= 0 && index < int(std::size(zaf::chain::kZafmakeOptions)))
    held = zaf::chain::kZafmakeOptions[index].*part;
  return held.c_str();
}

// zafmake's options that shape the clip, as the maker's form gave them (zaf_option_take), for
// the capture and the clip made next; from_media: for a video's (else a capture's).
zaf::capture::ClipOptions page_options;
bool page_options_media = false;
std::string options_problem;

// The options the page reads and hands to the cores, of those that shape a clip: all but the
// palette capture (its quantiser's library is not built for the page).
bool page_takes(int id) {
  namespace o = zaf::chain::zafmake_option;
  return zaf::capture::is_clip_option(id) && id != o::colour;
}

// The options' checks together, as zafmake makes them before it reads any input.
bool page_options_valid(std::string& problem) {
  return zaf::capture::check_clip_options(page_options, problem) &&
         zaf::capture::check_preview_options(page_options, false, problem) &&
         (!page_options_media || zaf::capture::media_options_valid(page_options, problem));
}

}  // namespace

extern "C" {

// A buffer of size bytes for the page to copy a file into before zaf_load or zaf_make; null
// when a file that large cannot be held.
ZAF_EXPORT uint8_t* zaf_input(size_t size) { return input.make(size); }

// Checks and decodes the input; 1 when the clip can be shown and played.
ZAF_EXPORT int zaf_load() {
  zafweb::load_clip(input.values(), clip);
  input.release();
  return clip.playable() ? 1 : 0;
}

ZAF_EXPORT const char* zaf_summary() { return clip.summary.c_str(); }
ZAF_EXPORT const char* zaf_problem() { return clip.problem.c_str(); }
ZAF_EXPORT const char* zaf_warning() { return clip.warning.c_str(); }
ZAF_EXPORT const char* zaf_kind_name() {
  return clip.header_read ? zafclip::kind_name(clip.header.kind) : "";
}

ZAF_EXPORT int zaf_frame_count() { return clip.playable() ? clip.header.frame_count : 0; }
ZAF_EXPORT double zaf_frame_rate() { return zafclip::clip_frame_rate(clip.header); }
ZAF_EXPORT int zaf_sample_rate() { return clip.samples.empty() ? 0 : clip.header.sample_rate; }
// Samples of sound a frame lasts, which paces the picture by the sound.
ZAF_EXPORT int zaf_samples_per_frame() { return 2 * clip.header.block_length; }
ZAF_EXPORT const uint8_t* zaf_samples() { return clip.samples.data(); }
ZAF_EXPORT int zaf_sample_count() { return int(clip.samples.size()); }

// Draws frame number frame (or the contact sheet) into the image at a scale of 1 to 8; 0
// when there is none.
ZAF_EXPORT int zaf_draw_frame(int frame, int scale, int square) {
  if (!clip.playable() || frame < 0 || frame >= clip.header.frame_count) return 0;
  if (!scale_ok(scale)) return 0;
  zafweb::draw_frame(clip, frame, scale, aspect_of(square), image);
  return 1;
}
ZAF_EXPORT int zaf_draw_sheet(int scale, int square) {
  if (!scale_ok(scale)) return 0;
  return zafweb::draw_sheet(clip, scale, aspect_of(square), image) ? 1 : 0;
}
ZAF_EXPORT const uint8_t* zaf_image() { return image.pixels.data(); }
ZAF_EXPORT int zaf_image_width() { return image.width; }
ZAF_EXPORT int zaf_image_height() { return image.height; }

// The sound as a WAV file; 0 bytes when the clip has none.
ZAF_EXPORT int zaf_make_wav() {
  wav.clear();
  if (!clip.samples.empty()) wav = zafweb::wav_bytes(clip.header.sample_rate, clip.samples);
  return int(wav.size());
}
ZAF_EXPORT const uint8_t* zaf_wav() { return wav.data(); }

// Room for a text of size bytes (UTF-8, no terminating zero) that the page hands over, such
// as a start or an end; null when a text that long cannot be held.
ZAF_EXPORT char* zaf_text(size_t size) { return text.make(size); }

// Reads the text as zafmake reads --start and --end: 1 for a frame number, 2 for a time, 0
// when it is neither. Its value, for zaf_make, is zaf_position_value().
ZAF_EXPORT int zaf_read_position() {
  const std::span<const char> t = text.values();
  if (!zaf::chain::read_position(std::string_view(t.data(), t.size()), zaf::chain::BareNumber::frame,
                                 position))
    return 0;
  return position.is_time ? 2 : 1;
}
ZAF_EXPORT double zaf_position_value() {
  return position.is_time ? position.seconds : double(position.frame);
}

// zafmake's options, in its help's order (zaf::chain::kZafmakeOptions): how many there are,
// and of the one at index its long name, the value its help names ("" when it takes none),
// its help line (further lines after '\n') and whether it shapes a clip made from a video (1)
// or only zafmake's run (0). An index out of range gives "" and 0.
ZAF_EXPORT int zaf_option_count() { return int(std::size(zaf::chain::kZafmakeOptions)); }
ZAF_EXPORT const char* zaf_option_name(int index) {
  return option_text(index, &zaf::chain::OptionLine::long_name);
}
ZAF_EXPORT const char* zaf_option_value(int index) {
  return option_text(index, &zaf::chain::OptionLine::value_name);
}
ZAF_EXPORT const char* zaf_option_help(int index) {
  return option_text(index, &zaf::chain::OptionLine::help);
}
ZAF_EXPORT int zaf_option_for_video(int index) {
  return index >= 0 && index < zaf_option_count() && zaf::chain::kZafmakeOptions[index].for_video;
}

// The maker's options, started afresh for a clip from a video (from_media 1) or a capture.
ZAF_EXPORT void zaf_options_clear(int from_media) {
  page_options = {};
  page_options_media = from_media != 0;
  options_problem.clear();
}
// Reads the option at index (as zaf_option_name names it) as zafmake reads it, its value the
// text (zaf_text; ignored for an option that takes none): 1 when taken, else 0 with zafmake's
// message in zaf_options_problem.
ZAF_EXPORT int zaf_option_take(int index) {
  options_problem.clear();
  if (index < 0 || index >= zaf_option_count()) {
    options_problem = "no such option";
    return 0;
  }
  const zaf::chain::OptionLine& line = zaf::chain::kZafmakeOptions[index];
  const std::string shown = "--" + std::string(line.long_name);
  if (!page_takes(line.id)) {
    options_problem = shown + " is zafmake's only";
    return 0;
  }
  const std::span<const char> t = text.values();
  const std::string value(t.data(), t.size());
  if (!line.value_name.empty() && value.empty()) {
    options_problem = "option '" + shown + "' needs a value";
    return 0;
  }
  return zaf::capture::read_clip_option(line.id, shown, line.value_name.empty() ? nullptr : value.c_str(),
                                        page_options, options_problem)
             ? 1
             : 0;
}
// The options taken so far checked together, as zafmake checks them (and for a video as it
// checks a media file's): 1 when they go together, else 0 with its message.
ZAF_EXPORT int zaf_options_check() { return page_options_valid(options_problem) ? 1 : 0; }
ZAF_EXPORT const char* zaf_options_problem() { return options_problem.c_str(); }

}  // extern "C"

namespace {

// zaf_make's work over the capture in bytes (a span, or a vector moved in).
template <class Capture>
int make_from(Capture&& bytes, int sound_rate, int thin, int filter, int start_kind,
              double start, int end_kind, double end) {
  zaf::chain::Options options;
  zaf::capture::set_chain_options(page_options, page_options_media, options);
  options.sound_rate = sound_rate;
  options.thin = thin != 0;
  if (filter >= 0) options.coding.filter = filter;
  make_problem.clear();
  made.clear();
  if (!position_of(start_kind, start, options.start) || !position_of(end_kind, end, options.end)) {
    make_problem = "a start or an end that is no frame number or time";
    return 0;
  }
  zaf::capture::set_preview_chain(page_options, page_options_media, options);
  size_t steps = zaf::chain::step_count(options);
  zaf::chain::MemoryProgress progress;
  progress.step_started = [&](size_t index, const zaf::chain::Step& step) {
    report_step(int(index), int(steps), zaf::chain::step_name(step).c_str(),
                zaf::chain::counts_frames(step) ? 1 : 0);
  };
  progress.frame = [](long counter) { report_frame(counter); };
  if (zafweb::make_clip(std::forward<Capture>(bytes), options, progress, made, make_problem)) return 1;
  make_problem = zaf::capture::in_preview_terms(page_options, make_problem);
  return 0;
}

}  // namespace

extern "C" {

// Makes a clip of the capture in the input as zafmake does with --rate, --thin, --filter (-1:
// zafcv's own), --start and --end (kind and value as zaf_read_position gives them, kind 0:
// none), and the options taken (zaf_option_take: --level, --volume, --no-drift, and a
// capture's levels and weights); 1 when made. The input is released either way. Each step is reported with whether
// it counts frames, whose counters follow.
ZAF_EXPORT int zaf_make(int sound_rate, int thin, int filter, int start_kind, double start,
                        int end_kind, double end) {
  const int ok = make_from(input.values(), sound_rate, thin, filter, start_kind, start, end_kind, end);
  input.release();
  return ok;
}
// The same over the capture zaf_capture_finish made, moved into the run where it lies: a
// capture made from a video never leaves the module whole, nor is copied in it. The capture
// is released either way.
ZAF_EXPORT int zaf_make_captured(int sound_rate, int thin, int filter, int start_kind, double start,
                                 int end_kind, double end) {
  return make_from(std::exchange(captured, {}), sound_rate, thin, filter, start_kind, start, end_kind, end);
}
ZAF_EXPORT const uint8_t* zaf_made() { return made.data(); }
ZAF_EXPORT int zaf_made_size() { return int(made.size()); }
ZAF_EXPORT const char* zaf_make_problem() { return make_problem.c_str(); }

// With --preview (zaf_option_take), what zaf_make made is the grey clip of the one frame: it
// drawn into the image as zafmake has zafplay draw it for the PNG, at --scale and with
// --aspect's pixels; 1 when drawn, 0 when no preview was made.
ZAF_EXPORT int zaf_draw_preview() {
  image = {};
  if (!page_options.preview.set || made.empty()) return 0;
  zafweb::LoadedClip preview;
  zafweb::load_clip(made, preview);
  if (!preview.playable() || preview.header.frame_count < 1) return 0;
  const bool square = page_options.preview_aspect == "square";
  zafweb::draw_frame(preview, 0, page_options.preview_scale, aspect_of(square ? 1 : 0), image);
  return 1;
}

// A capture of a video's seconds for a clip at clip_rate (thin 1: thinned from 15600 Hz), its
// pictures width x height pixels (square) fitted into the frame, in four greys (dither 1:
// through the stable dither): the frame count, 0 when it cannot be made (zaf_capture_problem
// says why). A video longer than a capture holds is cut, with zaf_capture_note saying so.
namespace {

// zafmake's --fit or --fill, --no-normalise and --compress, for the captures begun next.
zaf::capture::FitMode capture_fit = zaf::capture::FitMode::fit;
zaf::capture::LoudnessSettings capture_loudness;

// The turn the video's file asks for (degrees clockwise); how its pictures go onto the frame
// (the pixels' shape set per picture size), and the geometry of one as the video states its
// size.
int capture_turn_degrees = 0;
zaf::capture::PictureShape capture_shape;
zaf::capture::SourceGeometry geometry;

// The maker's options for the capture begun next, once checked: the four greys, the frame
// rate, the loudness, and the way of a width x height stored picture onto the frame (turned
// as its file asks unless --no-autorotate, cropped, fitted or filled). False with the reason.
bool choose_from_options(int width, int height, std::string& problem) {
  const zaf::capture::ClipOptions& o = page_options;
  if (!page_options_valid(problem)) return false;
  capture.choose(zaf::capture::media_greys(o), o.fps);
  capture_loudness.target_db = o.loudness.target_db;
  zaf::capture::PictureShape& shape = capture_shape;
  shape = {};
  shape.fit = capture_fit;
  if (!o.no_autorotate) shape.turn = zaf::capture::turn_for({true, double(capture_turn_degrees), false}).turn;
  shape.cropped = !o.crop.empty();
  shape.crop = o.crop_rect;
  return zaf::capture::source_geometry(width, height, shape, geometry, problem);
}

int begin_capture(int clip_rate, int thin, double source_fps, double seconds, int width, int height,
                  int dither, double start = 0) {
  capture_problem.clear();
  capture_note.clear();
  std::vector<uint8_t>().swap(captured);
  capture_samples.release();
  capture_planes.release();
  capture_resampler.reset();
  picker.reset();
  capture_geometry = {};
  if (width < 1 || height < 1) {
    capture_problem = "its pictures have no size";
    return 0;
  }
  if (!choose_from_options(width, height, capture_problem)) return 0;
  if (!capture.begin(clip_rate, thin != 0, source_fps, seconds, dither != 0, capture_problem,
                     capture_loudness))
    return 0;
  // kommake's notes, one a line: the cut, and a frame rate that misses the one wanted (in
  // zafmake's words, whose --rate is kommake's --clip-rate).
  capture_note = zaf::capture::cut_note(capture.plan());
  zaf::capture::RateMiss miss;
  if (zaf::capture::rate_missed(clip_rate, page_options.fps, source_fps, capture.plan(), miss))
    capture_note += (capture_note.empty() ? "" : "\n") + zaf::capture::rate_note(miss, "--rate");
  placement = geometry.placement;
  picker.emplace(capture.plan(), start);
  begun_with = {clip_rate, thin, width, height, dither, source_fps, seconds};
  piece_start = start;
  return capture.plan().frame_count;
}

}  // namespace

// zafmake's --fill (fill 1; 0: --fit, the default), --no-normalise (normalise 0) and
// --compress (compress 1) for the captures begun from now on.
ZAF_EXPORT void zaf_capture_options(int fill, int normalise, int compress) {
  capture_fit = fill != 0 ? zaf::capture::FitMode::fill : zaf::capture::FitMode::fit;
  capture_loudness = page_options.loudness;
  capture_loudness.enabled = normalise != 0;
  capture_loudness.compress = compress != 0;
}

// The turn the video's file asks for its pictures, degrees clockwise (mediabunny's track
// rotation: 0, 90, 180 or 270), for the captures begun from now on; their width and height
// are then the pictures' as stored.
ZAF_EXPORT void zaf_capture_turn(int degrees) { capture_turn_degrees = ((degrees % 360) + 360) % 360; }
// Of the stored picture, the part the frame shows (0 left, 1 top, 2 width, 3 height, in its
// stored pixels), how that part is turned onto the frame (4: quarter turns clockwise, 5: 1
// when then mirrored left to right), and 6: 1 when the picture goes whole, as it is.
ZAF_EXPORT int zaf_capture_source(int part) {
  const zaf::capture::PixelRect& r = geometry.source;
  const int parts[] = {r.x, r.y, r.width, r.height, geometry.turn.quarters, geometry.turn.mirrored ? 1 : 0,
                       geometry.whole() ? 1 : 0};
  return part >= 0 && part < 7 ? parts[part] : 0;
}

ZAF_EXPORT int zaf_capture_begin(int clip_rate, int thin, double seconds, int width, int height,
                                 int dither) {
  return begin_capture(clip_rate, thin, 0, seconds, width, height, dither);
}

// As zaf_capture_begin, for a source whose demuxer states of its picture stream the average
// rate, the base rate, the duration, the frame count and where its packets end (0, or not
// finite, for what it does not state): the rate and the length kommake takes of them
// (zaf::capture::source_clock). A length none of them gives is refused.
ZAF_EXPORT int zaf_capture_begin_source(int clip_rate, int thin, double average_rate, double base_rate,
                                        double duration, double frame_count, double packets_end,
                                        int width, int height, int dither) {
  zaf::capture::StatedTiming stated;
  stated.average_rate = average_rate;
  stated.base_rate = base_rate;
  stated.duration = duration;
  stated.frame_count = frame_count >= 1 && frame_count < 1e12 ? int64_t(frame_count) : 0;
  stated.packets_end = packets_end;
  const zaf::capture::SourceClock clock = zaf::capture::source_clock(stated);
  if (clock.seconds <= 0) {
    capture_problem = "does not say how long it lasts";
    return 0;
  }
  return begin_capture(clip_rate, thin, clock.frame_rate, clock.seconds, width, height, dither);
}
// Plans the capture begun again for the piece of the source a start and an end (kind and
// value as zaf_read_position gives them, kind 0: none), or the --duration taken, pick, as zafmake has kommake pick it
// (its --first-frame and --last-frame), before anything is decoded: its frame count, or 0
// with zafmake's reason. The pictures are then due from zaf_capture_piece_from() on, and
// the sound from zaf_capture_piece_start() to zaf_capture_piece_end().
ZAF_EXPORT int zaf_capture_trim(int start_kind, double start, int end_kind, double end) {
  if (!capture_begun()) return 0;
  zaf::chain::Position first, last;
  if (!position_of(start_kind, start, first) || !position_of(end_kind, end, last)) {
    capture_problem = "a start or an end that is no frame number or time";
    return 0;
  }
  // --duration (zaf_option_take) as zafmake hands it to kommake: a length from the start,
  // or from the first frame; --preview as one frame from its own.
  zaf::chain::Position length = page_options.length;
  if (page_options.preview.set) {
    first = page_options.preview;
    length = {true, false, 1, 0};
  }
  if (length.set && !first.set) first = {true, false, 0, 0};
  if (!first.set && !last.set) return capture.plan().frame_count;
  if (zaf::chain::comes_before(last, first)) {
    capture_problem = "--end comes before --start";
    return 0;
  }
  const CaptureBegun b = begun_with;
  // The grid of the capture of the whole source, as kommake plans it.
  if (begin_capture(b.clip_rate, b.thin, b.source_fps, std::max(b.seconds, 1.0), b.width, b.height,
                    b.dither) == 0)
    return 0;
  zaf::chain::SourcePiece piece;
  if (!zaf::chain::pick_source_piece(first, last, length, b.seconds, capture.plan().frame_seconds, piece,
                                     capture_problem))
    return 0;
  return begin_capture(b.clip_rate, b.thin, b.source_fps, piece.seconds, b.width, b.height, b.dither,
                       piece.start);
}
// The time of the video (seconds from its first picture) from which the capture's first
// frame picks its picture.
ZAF_EXPORT double zaf_capture_piece_from() {
  return zaf::capture::frame_due_by(piece_start, capture.plan().frame_seconds, 0);
}
// Where the capture's own time starts and ends in the video, in seconds.
ZAF_EXPORT double zaf_capture_piece_start() { return piece_start; }
ZAF_EXPORT double zaf_capture_piece_end() {
  return piece_start + capture.plan().frame_count * capture.plan().frame_seconds;
}
// Samples of silence before sound whose first sample is due at time (seconds into the
// video), at the rate zaf_capture_sound_rate gives; negative: of it to drop, as kommake
// lines it up with the capture's start.
ZAF_EXPORT double zaf_capture_sound_lead(double time) {
  return double(zaf::capture::sound_lead(std::isfinite(time) ? time : 0, piece_start, capture.sound_rate()));
}
// A picture due at time (seconds from the first) has come: how many frames, from the next one
// on, show the picture before it (this one, when it is the first), as kommake picks them.
ZAF_EXPORT int zaf_capture_frames_before(double time) {
  return picker ? picker->frames_before(std::isfinite(time) ? time : 0) : 0;
}
// Frames not yet handed out: at the source's end they show its last picture.
ZAF_EXPORT int zaf_capture_frames_left() { return picker ? picker->frames_left() : 0; }
// What the page tells of the capture planned, as kommake's notes do, one a line; "" for nothing.
ZAF_EXPORT const char* zaf_capture_note() { return capture_note.c_str(); }
// The time of the video whose picture frame number frame shows: the latest picture due by
// then, as kommake picks pictures.
ZAF_EXPORT double zaf_capture_frame_due(int frame) {
  return zaf::capture::frame_due_by(0, capture.plan().frame_seconds, frame);
}
// The rate the sound is to be given at.
ZAF_EXPORT int zaf_capture_sound_rate() { return capture.sound_rate(); }
// Where the picture lands in the frame: 0 left, 1 top, 2 width, 3 height.
ZAF_EXPORT int zaf_capture_placement(int part) {
  const int parts[] = {placement.left, placement.top, placement.width, placement.height};
  return part >= 0 && part < 4 ? parts[part] : 0;
}
// Room for a decoded picture of bytes bytes (reused while big enough; null when that many
// cannot be held), then zaf_capture_add_luma or zaf_capture_add_rgb.
ZAF_EXPORT uint8_t* zaf_capture_picture_room(int bytes) {
  capture_picture_bytes = 0;
  if (bytes < 1 || size_t(bytes) > kMaxRoomBytes) return nullptr;
  capture_picture_bytes = size_t(bytes);
  if (capture_picture.size() < size_t(bytes)) {
    std::vector<uint8_t>().swap(capture_picture);
    capture_picture.resize(size_t(bytes));  // (a failure aborts the module, as any would)
  }
  return capture_picture.data();
}

namespace {

// Whether the room holds planes planes of width x height pixels of pixel_bytes bytes, stride
// bytes a row, one after another; then geometry is the way of a picture of that size onto the
// frame: the video's pictures (as begun, in square pixels) turned, cropped and placed as
// zafmake does it.
bool picture_fits(int width, int height, int stride, int pixel_bytes, int times, int planes = 1) {
  if (!capture_begun()) return false;
  if (times < 1) {
    capture_problem = "a picture shown by no frame";
    return false;
  }
  if (width < 1 || height < 1 || stride < width * int64_t(pixel_bytes) ||
      int64_t(stride) * (int64_t(planes) * height - 1) + int64_t(width) * pixel_bytes >
          int64_t(capture_picture_bytes)) {
    capture_problem = "a picture larger than the room made for it";
    return false;
  }
  const zaf::capture::SourceGeometry& g = capture_geometry;
  if (g.stored_width == width && g.stored_height == height) return true;
  // The pixels' shape: the size the video shows its pictures at over their stored size.
  zaf::capture::PictureShape shape = capture_shape;
  shape.pixel_aspect = double(begun_with.width) * height / (double(begun_with.height) * width);
  if (!zaf::capture::source_geometry(width, height, shape, capture_geometry, capture_problem)) {
    capture_geometry = {};
    return false;
  }
  return true;
}

// Whether the luma is weighed from the pictures' RGB by weights given (--weights).
bool weighs_rgb() {
  const zaf::capture::LumaWeights& w = capture.weights();
  return w.green + w.red + w.blue > 0;
}

// The weights RGB's luma is weighed by: those given, else the matrix's (0 Rec. 601, 1 Rec.
// 709, 2 Rec. 2020).
zaf::capture::RgbWeights rgb_weights(int matrix) {
  return weighs_rgb() ? zaf::capture::weights_of(capture.weights())
                      : zaf::capture::weights_of(zaf::capture::LumaMatrix(matrix));
}

}  // namespace

// 1 when the pictures are to be handed over as RGB (zaf_capture_add_rgb), whatever the
// decoder gives: --weights weighs their RGB.
ZAF_EXPORT int zaf_capture_wants_rgb() { return weighs_rgb() ? 1 : 0; }

// The next times frames show the picture whose 8-bit luma plane (width x height, stride bytes
// a row; full_range 0: 16-235) the room holds: scaled by the capture core as kommake scales
// it. 1 for done, else 0.
ZAF_EXPORT int zaf_capture_add_luma(int width, int height, int stride, int full_range, int times) {
  if (!picture_fits(width, height, stride, 1, times)) return 0;
  if (weighs_rgb()) {
    capture_problem = "--weights weighs the pictures' RGB, and a luma plane was given";
    return 0;
  }
  capture_scaler.scale({capture_picture.data(), stride, width, height, full_range != 0}, capture_geometry,
                       capture_luma);
  return capture_result(capture.add_luma(capture_luma, capture_geometry.placement, times));
}
// The same for packed RGB (pixel_bytes 3 or 4; bgr 1: blue first), whose luma is weighed by
// matrix (0 Rec. 601, 1 Rec. 709, 2 Rec. 2020).
ZAF_EXPORT int zaf_capture_add_rgb(int width, int height, int stride, int pixel_bytes, int bgr, int matrix,
                                   int times) {
  if (!capture_begun()) return 0;
  if ((pixel_bytes != 3 && pixel_bytes != 4) || matrix < 0 || matrix > 2) {
    capture_problem = "no such RGB pixels or colour matrix";
    return 0;
  }
  if (!picture_fits(width, height, stride, pixel_bytes, times)) return 0;
  const zaf::capture::RgbPlane rgb{capture_picture.data(), stride, width, height, pixel_bytes,
                                   bgr != 0 ? zaf::capture::RgbOrder::bgr : zaf::capture::RgbOrder::rgb};
  capture_scaler.scale_rgb(rgb, rgb_weights(matrix), capture_geometry, capture_luma);
  return capture_result(capture.add_luma(capture_luma, capture_geometry.placement, times));
}
// The same for planar RGB as video coded in RGB decodes: the room holds the green, blue and
// red planes (width x height, stride bytes a row), each height x stride bytes after the one
// before.
ZAF_EXPORT int zaf_capture_add_gbr(int width, int height, int stride, int matrix, int times) {
  if (!capture_begun()) return 0;
  if (matrix < 0 || matrix > 2) {
    capture_problem = "no such RGB pixels or colour matrix";
    return 0;
  }
  if (!picture_fits(width, height, stride, 1, times, 3)) return 0;
  const uint8_t* green = capture_picture.data();
  const std::ptrdiff_t plane = std::ptrdiff_t(stride) * height;
  const zaf::capture::RgbPlanes rgb{green + 2 * plane, green, green + plane, stride, width, height};
  capture_scaler.scale_rgb(rgb, rgb_weights(matrix), capture_geometry, capture_luma);
  return capture_result(capture.add_luma(capture_luma, capture_geometry.placement, times));
}
// Room for count mono 16-bit samples, then zaf_capture_add_sound(count); null when that many
// cannot be held.
ZAF_EXPORT int16_t* zaf_capture_samples(int count) {
  return count < 0 ? nullptr : capture_samples.make(size_t(count));
}
ZAF_EXPORT int zaf_capture_add_sound(int count) {
  if (!capture_begun()) return 0;
  const std::span<const int16_t> room = capture_samples.values();
  if (count < 0 || size_t(count) > room.size()) {
    capture_problem = "more samples than there was room made for";
    return 0;
  }
  const int result = capture_result(capture.add_sound(room.first(size_t(count))));
  capture_samples.release();
  return result;
}
// Decoded sound, as it comes: room for channels planes of frames full-scale samples, one
// after the other, then zaf_capture_add_planes; null when that many cannot be held.
ZAF_EXPORT float* zaf_capture_planes(int channels, int frames) {
  if (channels < 1 || frames < 0 || size_t(channels) * size_t(frames) > size_t(INT32_MAX)) return nullptr;
  planes_made_for[0] = channels;
  planes_made_for[1] = frames;
  return capture_planes.make(size_t(channels) * size_t(frames));
}
namespace {

// Adds the samples made of the sound so far to the capture, but the first drop of them: how
// many it dropped, -1 when the capture refused them.
int add_resampled(const std::vector<float>& sound, int drop) {
  const size_t dropped = std::min(sound.size(), size_t(std::max(drop, 0)));
  std::vector<int16_t> samples;
  zaf::capture::append_samples(std::span(sound).subspan(dropped), samples);
  return capture_result(capture.add_sound(samples)) == 1 ? int(dropped) : -1;
}

}  // namespace
// Mixes the planes in the room to mono and brings them from rate Hz to the capture's sound
// rate, as kommake does, adding the samples they complete to the capture, but the first drop
// of them (the first call's rate holds for the rest): how many it dropped, -1 when it failed
// (zaf_capture_problem says why).
ZAF_EXPORT int zaf_capture_add_planes(int channels, int frames, int rate, int drop) {
  if (!capture_begun()) return -1;
  const std::span<const float> room = capture_planes.values();
  if (room.data() == nullptr || channels != planes_made_for[0] || frames != planes_made_for[1]) {
    capture_problem = "other planes than there was room made for";
    return -1;
  }
  if (rate < 1 || (capture_resampler && capture_resampler->from() != rate)) {
    capture_problem = rate < 1 ? "its sound states no sample rate" : "its sound changes its sample rate midway";
    return -1;
  }
  if (!capture_resampler) capture_resampler.emplace(rate, capture.sound_rate());
  std::vector<const float*> planes;
  for (int c = 0; c < channels; ++c) planes.push_back(room.data() + size_t(c) * size_t(frames));
  std::vector<float> sound;
  capture_resampler->add(planes, size_t(frames), sound);
  capture_planes.release();
  return add_resampled(sound, drop);
}
// After the last planes: adds the samples the resampler still holds, as zaf_capture_add_planes.
ZAF_EXPORT int zaf_capture_end_planes(int drop) {
  if (!capture_begun()) return -1;
  if (!capture_resampler) return 0;
  std::vector<float> sound;
  capture_resampler->flush(sound);
  capture_resampler.reset();
  return add_resampled(sound, drop);
}
// Finishes the capture: its size, 0 when it failed. Its bytes are zaf_captured's.
ZAF_EXPORT int zaf_capture_finish() {
  if (!capture_begun()) return 0;
  if (!capture.finish(captured, capture_problem)) return 0;
  return int(captured.size());
}
ZAF_EXPORT const uint8_t* zaf_captured() { return captured.data(); }
ZAF_EXPORT const char* zaf_capture_problem() { return capture_problem.c_str(); }

}  // extern "C"
