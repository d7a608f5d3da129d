#include "capture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "formats/block_io.h"
#include "formats/kom.h"

namespace zafmake {

namespace {

constexpr int kMaxFrameRate = 255;      // the clip header holds the rate in a byte

// Copies bytes from in to out; false when in ends first or a write comes up short.
bool copy_bytes(std::FILE* in, std::FILE* out, long bytes) {
  std::array<uint8_t, 65536> buffer;
  while (bytes > 0) {
    const size_t want = size_t(std::min(bytes, long(buffer.size())));
    const size_t got = std::fread(buffer.data(), 1, want, in);
    if (got != want || std::fwrite(buffer.data(), 1, got, out) != got) return false;
    bytes -= long(got);
  }
  return true;
}

// adpdec's rate options are in kHz.
std::string khz(int rate) {
  return std::to_string(rate / 1000) + "." + std::to_string(rate % 1000 / 100);
}

}  // namespace

int clip_frame_rate(int block_size, int sample_rate) {
  if (block_size > zaf::kMaxRatedBlockSize) return 0;  // read unsigned here, signed by kom2zaf
  return zaf::derive_frame_rate(int16_t(sample_rate), int16_t(block_size));
}

bool check_capture(std::FILE* in, CaptureInfo& info, std::string& reason) {
  zaf::KomHeader header;
  switch (zaf::read_kom_header(in, header)) {
    case zaf::KomStatus::ok: break;
    case zaf::KomStatus::bad_magic:
      reason = "not a KOM capture (it does not start with KOM2 or KOM3)";
      return false;
    case zaf::KomStatus::short_header:
      reason = "the KOM header is cut short";
      return false;
  }
  info.frames = header.frame_count;
  info.block_size = uint16_t(header.block_size);
  info.rate_code = header.rate_code;
  info.sample_rate = zaf::kom_sample_rate(header.rate_code);
  info.frame_rate = clip_frame_rate(info.block_size, info.sample_rate);
  if (info.sample_rate == 0) {
    reason = "rate code " + std::to_string(info.rate_code) +
             " gives no sample rate (2, 3 and 4 are 7800, 10400 and 15600 Hz)";
    return false;
  }
  if (info.frames < 0) {
    reason = "the frame count is above 32767";
    return false;
  }
  if (info.frames == 0) {
    reason = "the capture holds no frames";
    return false;
  }
  if (info.frame_rate == 0) {
    reason = "the clip frame rate is 0 (block size " + std::to_string(info.block_size) + " at " +
             std::to_string(info.sample_rate) + " Hz)";
    return false;
  }
  if (info.frame_rate > kMaxFrameRate) {
    reason = "the clip frame rate " + std::to_string(info.frame_rate) +
             " is above 255 (block size " + std::to_string(info.block_size) + ")";
    return false;
  }
  return true;
}

bool pick_frames(const Position& start, const Position& end, const CaptureInfo& info,
                 FrameRange& range, std::string& reason) {
  // Frames per second of the capture's own timing, and a margin for decimal times such as
  // 0.1s that have no exact binary value.
  const double per_second = double(info.sample_rate) / (2.0 * info.block_size);
  constexpr double kMargin = 1e-9;
  const long last_frame = info.frames - 1;
  // A time far past the end (any number of digits is a time) counts as the end itself, so
  // that it converts to a whole number at all.
  auto frames_in = [&](double seconds) {
    return std::min(seconds * per_second, double(info.frames));
  };
  long first = 0, last = last_frame;
  if (start.set)
    first = start.is_time ? long(std::floor(frames_in(start.seconds) + kMargin)) : start.frame;
  if (end.set)
    last = end.is_time ? long(std::ceil(frames_in(end.seconds) - kMargin)) - 1 : end.frame;
  if (first > last_frame) {
    reason = "--start is past the last frame (" + std::to_string(last_frame) + ")";
    return false;
  }
  last = std::min(last, last_frame);
  if (last < first) {
    reason = "--end comes before --start: no frame is left";
    return false;
  }
  range = {int(first), int(last)};
  return true;
}

bool write_trimmed_capture(std::FILE* in, std::FILE* out, const CaptureInfo& info,
                           FrameRange range, std::string& reason) {
  CaptureInfo again;
  if (!check_capture(in, again, reason)) return false;
  std::getc(in);  // the reserved byte; the frames follow it
  zaf::KomHeader header;
  header.frame_count = int16_t(range.count());
  header.block_size = int16_t(info.block_size);
  header.rate_code = int16_t(info.rate_code);
  zaf::write_kom_header(out, header, "");

  // Frames first..last, then (past the rest of the frame area and the blocks before first)
  // their sound blocks. pcmlift's copy of the result starts on the last pixel byte of the
  // last kept frame, as it starts on the last frame's in the whole capture.
  const long frame_bytes = zaf::kKomFrameBytes;
  zaf::skip_forward(in, range.first * frame_bytes);
  if (!copy_bytes(in, out, range.count() * frame_bytes)) {
    reason = "the capture ends inside its frames";
    return false;
  }
  zaf::skip_forward(in, (info.frames - 1 - range.last) * frame_bytes +
                            long(range.first) * info.block_size);
  if (!copy_bytes(in, out, long(range.count()) * info.block_size)) {
    reason = "the capture's sound area is cut short";
    return false;
  }
  if (std::fflush(out) != 0 || std::ferror(out) != 0) {
    reason = "cannot write the trimmed capture";
    return false;
  }
  return true;
}

SoundRoute sound_route(int capture_rate, const Settings& s) {
  SoundRoute route;
  if (capture_rate == 15600 && s.rate == 10400 && s.thin) {
    route.program = "adpthin";
  } else {
    route.program = "adpdec";
    if (capture_rate != s.rate) {
      route.options.push_back("-I" + khz(capture_rate));
      route.options.push_back("-F" + khz(s.rate));
    }
    if (!s.volume.empty()) route.options.push_back("-V" + s.volume);
  }
  if (s.no_drift) route.options.push_back("-C");
  return route;
}

const char* muxer_for(int clip_rate) { return clip_rate == 15600 ? "zafpls-15600" : "zafpls"; }

}  // namespace zafmake
