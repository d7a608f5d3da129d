#include "media/stream_end.h"

#include <algorithm>
#include <vector>

#include "media/time_text.h"

namespace media {

namespace {

// A picture may end this much before the stated length (in frames of the stream) and the
// file still count as whole: containers round their durations, and a last packet may not
// carry its own duration.
constexpr double kEndSlackFrames = 1.5;

// A GIF's last byte.
constexpr uint8_t kGifTrailer = 0x3B;

// The last bytes of the file (at most count), read again; none where the bytes cannot be
// gone back over (a pipe).
std::vector<uint8_t> read_tail(AVIOContext& io, int64_t count) {
  const int64_t size = avio_size(&io);
  if (size <= 0 || !(io.seekable & AVIO_SEEKABLE_NORMAL)) return {};
  const int64_t from = std::max<int64_t>(0, size - count);
  std::vector<uint8_t> tail(size_t(size - from));
  if (avio_seek(&io, from, SEEK_SET) < 0 || avio_read(&io, tail.data(), int(tail.size())) != int(tail.size()))
    return {};
  return tail;
}

// An Ogg page: "OggS", version, flags, granule, serial, sequence, checksum, then the
// count of segments and their lengths.
constexpr uint8_t kOggCapture[] = {'O', 'g', 'g', 'S'};
constexpr int kOggHeaderBytes = 27;
constexpr int kOggMaxPageBytes = kOggHeaderBytes + 255 + 255 * 255;
constexpr uint8_t kOggEndOfStream = 0x04;

// What is wrong with the last page of an Ogg file read to its end: cut inside it, or not
// the end of a stream (a cut at a page boundary reads cleanly, and the duration the
// demuxer finds from the last page then fits). Empty when the page closes a stream, or the
// bytes cannot be gone back over (a pipe).
std::string ogg_end_problem(AVIOContext& io) {
  const std::vector<uint8_t> tail = read_tail(io, kOggMaxPageBytes);
  if (tail.empty()) return {};
  for (size_t at = tail.size() >= kOggHeaderBytes ? tail.size() - kOggHeaderBytes + 1 : 0; at-- > 0;) {
    if (!std::equal(std::begin(kOggCapture), std::end(kOggCapture), tail.begin() + long(at))) continue;
    const size_t segments = tail[at + kOggHeaderBytes - 1];
    size_t page = kOggHeaderBytes + segments;
    if (at + page > tail.size()) return "ends early: the file stops inside its last page";
    for (size_t i = 0; i < segments; ++i) page += tail[at + kOggHeaderBytes + i];
    if (at + page > tail.size()) return "ends early: the file stops inside its last page";
    if (!(tail[at + 5] & kOggEndOfStream)) return "ends early: its last page does not end a stream";
    return {};
  }
  return "ends early: the file stops inside its last page";
}

}  // namespace

std::string missing_end(AVFormatContext& format, int picture_stream, const PictureTally& tally) {
  const AVStream& s = *format.streams[picture_stream];
  const double frame_rate = s.avg_frame_rate.den > 0 ? av_q2d(s.avg_frame_rate) : 0;
  const double slack = frame_rate > 0 ? kEndSlackFrames / frame_rate : 0.1;
  // A frame count from the header or the index (AVI's, GIF's frames counted on opening). An
  // AVI may hold a repeated picture as an empty chunk, which gives no packet: fewer packets
  // than frames mean a cut only where the pictures also stop before that many frame times.
  const bool empty_chunks = std::string(format.iformat->name) == "avi" && frame_rate > 0;
  if (tally.from_start && s.nb_frames > 0 && tally.packets < s.nb_frames &&
      (!empty_chunks || tally.end + slack < double(s.nb_frames) / frame_rate))
    return "ends early: " + std::to_string(tally.packets) + " of the " +
           std::to_string(s.nb_frames) + " frames it states are there";
  // The picture stream's own length; the file's only when the picture is all it holds, as
  // the sound of a whole file may well go on after the last picture.
  double duration = 0;
  if (s.duration > 0 && s.duration != AV_NOPTS_VALUE)
    duration = double(s.duration) * av_q2d(s.time_base);
  else if (format.nb_streams == 1 && format.duration > 0)
    duration = double(format.duration) / AV_TIME_BASE;
  // A picture stream that starts later than the file may state its length from the file's
  // start (an ASF file's streams all state its play time): the pictures' end is taken on
  // the file's clock, their stream's start counted.
  double end = tally.end;
  if (s.start_time != AV_NOPTS_VALUE && format.start_time != AV_NOPTS_VALUE)
    end += std::max(0.0, double(s.start_time) * av_q2d(s.time_base) - double(format.start_time) / AV_TIME_BASE);
  if (duration > 0 && end + slack < duration)
    return "ends early: its pictures stop at " + seconds_text(end) + " s of the " + seconds_text(duration) +
           " s it states";
  if (format.pb == nullptr) return {};
  const std::string name = format.iformat->name;
  if (name == "gif") {
    const std::vector<uint8_t> last = read_tail(*format.pb, 1);
    if (!last.empty() && last[0] != kGifTrailer) return "ends early: the file stops before its trailer";
  }
  if (name == "ogg") return ogg_end_problem(*format.pb);
  return {};
}

}  // namespace media
