/*
 * Makes test clips with known faults: a synthetic source is written, the ffmpeg program encodes it
 * again, libavformat lists where one stream's packets lie, and a few header bits at those places
 * are overwritten in a copy of the file in memory. Edits replace bits and never insert or remove
 * bytes, so the listed places stay right throughout. The copy goes back to disk only once the
 * chosen packets are all broken, so a failure on the way leaves the encoded file as ffmpeg wrote
 * it.
 */
#include "media/tests/damaged_media.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "media/av_handles.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace synthetic {

namespace {

using zaftest::Bytes;

// pos is the payload's byte offset in the file, which lets the damage be done on raw bytes; time
// and duration are in seconds, time counted from the stream's start.
struct PacketPlace {
  int64_t pos = 0;
  int size = 0;
  bool key = false;
  double time = 0, duration = 0;
};

// The packets of the file's best stream of type, in file order.
bool packets_of(const std::string& path, AVMediaType type, std::vector<PacketPlace>& places,
                std::string& error) {
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
    error = path + ": cannot open";
    return false;
  }
  const media::InputFormat format(raw);
  const int stream = avformat_find_stream_info(raw, nullptr) < 0 ? -1 : av_find_best_stream(raw, type, -1, -1, nullptr, 0);
  const media::Packet p(av_packet_alloc());
  if (stream < 0 || !p) {
    error = path + ": no stream to break";
    return false;
  }
  const AVStream* s = raw->streams[stream];
  const double unit = av_q2d(s->time_base);
  // With a time base of 1/1000, a start of 40 and a pts of 240, a packet's time comes out as 0.24
  // - 0.04 = 0.2 s.
  const double start = s->start_time != AV_NOPTS_VALUE ? double(s->start_time) * unit : 0;
  while (av_read_frame(raw, p.get()) >= 0) {
    if (p->stream_index == stream)
      places.push_back({p->pos, p->size, (p->flags & AV_PKT_FLAG_KEY) != 0, double(p->pts) * unit - start,
                        double(p->duration) * unit});
    av_packet_unref(p.get());
  }
  return true;
}

// The bits of a NAL unit's payload, past its emulation prevention bytes (a 3 after two
// zero bytes), read and overwritten in place.
class BitCursor {
 public:
  BitCursor(Bytes& bytes, size_t at, size_t end) : bytes_(bytes), at_(at), end_(end) {}

  bool read(int& bit) {
    if (!settle()) return false;
    bit = (bytes_[at_] >> (7 - bit_)) & 1;
    return advance();
  }
  bool write(int bit) {
    if (!settle()) return false;
    const uint8_t mask = uint8_t(0x80 >> bit_);
    bytes_[at_] = uint8_t(bit ? bytes_[at_] | mask : bytes_[at_] & ~mask);
    return advance();
  }
  // An Exp-Golomb code.
  bool read_ue(uint32_t& value) {
    // The code is n zeros, a one, then n more bits: 00110 has n = 2 and rest = 2, so the value is
    // 4 - 1 + 2 = 5. More than 31 zeros are refused, which keeps the shift below within 32 bits.
    int zeros = 0, bit = 0;
    while (read(bit) && bit == 0)
      if (++zeros > 31) return false;
    // Running out of bytes leaves bit at 0, so this catches it as well.
    if (bit != 1) return false;
    uint32_t rest = 0;
    for (int i = 0; i < zeros; ++i) {
      if (!read(bit)) return false;
      rest = rest << 1 | uint32_t(bit);
    }
    value = (1u << zeros) - 1 + rest;
    return true;
  }
  bool write_ue(uint32_t value) {
    // For value 15 the code is 16, binary 10000: bits comes to 4, so four zeros go out and then
    // the five bits, nine in all.
    const uint32_t code = value + 1;
    int bits = 0;
    while ((code >> bits) > 1) ++bits;
    for (int i = 0; i < bits; ++i)
      if (!write(0)) return false;
    for (int i = bits; i >= 0; --i)
      if (!write(int((code >> i) & 1))) return false;
    return true;
  }

 private:
  // At a byte's start, past an emulation prevention byte.
  bool settle() {
    // Only a 3 at a byte's start after two whole zero bytes is skipped, and the count starts over,
    // as the skipped byte breaks the run of zeros.
    if (bit_ == 0 && at_ < end_ && zeros_ >= 2 && bytes_[at_] == 3) {
      zeros_ = 0;
      ++at_;
    }
    return at_ < end_;
  }
  bool advance() {
    if (++bit_ == 8) {
      // Counted once the byte is finished, so a byte changed by write counts with its new value.
      zeros_ = bytes_[at_] == 0 ? zeros_ + 1 : 0;
      bit_ = 0;
      ++at_;
    }
    return true;
  }

  Bytes& bytes_;
  size_t at_, end_;
  int bit_ = 0, zeros_ = 0;
};

constexpr int kIdrUnit = 5, kSliceUnit = 1;
constexpr uint32_t kTooLargeSliceType = 15;  // slice types go up to 9
constexpr uint32_t kPSliceType = 5;

enum class SliceFault { intra, refused, too_large };

// Breaks the slice header of the NAL unit at [at, end): an I slice of an IDR unit gets a
// non-intra type of the same length (7 -> 8, 2 -> 1), or a shorter P type, which shifts the
// header after it; any other slice a type too large.
bool break_slice(Bytes& file, size_t at, size_t end, SliceFault fault) {
  const int type = file[at] & 0x1F;
  if (type != kIdrUnit && type != kSliceUnit) return false;
  BitCursor cursor(file, at + 1, end);
  uint32_t first_macroblock = 0, slice_type = 0;
  if (!cursor.read_ue(first_macroblock)) return false;
  // Remembers where the slice type starts, since reading it moves cursor on; both work on the same
  // bytes, each with its own position.
  BitCursor writer = cursor;
  if (!cursor.read_ue(slice_type)) return false;
  const bool intra = type == kIdrUnit && (slice_type == 7 || slice_type == 2);
  // 7 is 0001000 and 8 is 0001001; 2 is 011 and 1 is 010: the code keeps its length, so the rest
  // of the header stays aligned.
  if (fault == SliceFault::intra && intra) return writer.write_ue(slice_type == 7 ? 8 : 1);
  // 5 is 00110, two bits shorter than the code for 7, so the fields after it are read from the
  // wrong bits.
  if (fault == SliceFault::refused && intra) return writer.write_ue(kPSliceType);
  // The header is read no further than its type: what the longer code overwrites is not read.
  return writer.write_ue(kTooLargeSliceType);
}

// The slice units of the AVCC packet at place (4-byte lengths): their [start, end).
std::vector<std::pair<size_t, size_t>> slices_in(const Bytes& file, const PacketPlace& place) {
  std::vector<std::pair<size_t, size_t>> slices;
  size_t at = size_t(place.pos);
  const size_t end = at + size_t(place.size);
  while (at + 5 <= end && end <= file.size()) {
    const size_t length = size_t(file[at]) << 24 | size_t(file[at + 1]) << 16 | size_t(file[at + 2]) << 8 | file[at + 3];
    at += 4;
    // A length that is zero or runs past the packet ends the walk; slices found before it are
    // kept.
    if (length == 0 || at + length > end) break;
    const int type = file[at] & 0x1F;
    if (type == kIdrUnit || type == kSliceUnit) slices.emplace_back(at, at + length);
    at += length;
  }
  return slices;
}

bool run_ffmpeg(const std::string& arguments, std::string& error) {
  const std::string ffmpeg = zaftest::find_program("ffmpeg");
  if (ffmpeg.empty()) {
    error = "no ffmpeg program";
    return false;
  }
  int status = -1;
  const std::string out = zaftest::shell_output("'" + ffmpeg + "' -nostdin -v error -y " + arguments + " 2>&1", &status);
  if (status != 0) error = "ffmpeg: " + out;
  return status == 0;
}

bool break_pictures(Bytes& file, const std::vector<PacketPlace>& places, Damage damage, Broken& broken,
                    std::string& error) {
  int keys = 0;
  for (size_t i = 0; i < places.size(); ++i) {
    keys += places[i].key ? 1 : 0;
    std::vector<std::pair<size_t, size_t>> slices = slices_in(file, places[i]);
    // These two bits are nal_ref_idc; zero means that no other picture is predicted from this one.
    const bool unreferenced = !slices.empty() && (file[slices[0].first] & 0x60) == 0;
    // keys is 2 from the second key picture until the third. slice and refused take that key
    // picture alone, picture the first unreferenced one after it, most_slices packets 1 to 4, 6 to
    // 9 and so on.
    const bool chosen = damage == Damage::slice || damage == Damage::refused ? places[i].key && keys == 2
                        : damage == Damage::picture     ? keys == 2 && unreferenced && broken.packets.empty()
                        : damage == Damage::most_slices ? i % 5 != 0
                                                        : true;
    if (!chosen) continue;
    if (damage != Damage::picture && damage != Damage::every_slice && !slices.empty()) slices.resize(1);
    const SliceFault fault = damage == Damage::slice     ? SliceFault::intra
                             : damage == Damage::refused ? SliceFault::refused
                                                         : SliceFault::too_large;
    if (slices.empty()) {
      error = "picture packet " + std::to_string(i) + " holds no slice";
      return false;
    }
    for (const auto& [start, end] : slices)
      if (!break_slice(file, start, end, fault)) {
        error = "picture packet " + std::to_string(i) + ": a slice header that cannot be broken";
        return false;
      }
    broken.packets.push_back(int64_t(i));
  }
  return true;
}

// The AC-3 frame at place gets frame size code 0, its sample rate code kept.
bool break_sound(Bytes& file, const std::vector<PacketPlace>& places, Broken& broken, std::string& error) {
  const size_t i = places.size() / 2;
  const size_t at = size_t(places[i].pos);
  constexpr size_t kSizeCodeByte = 4;  // after the sync word and the first CRC
  // The sync word 0B 77 confirms that the packet's position is the frame's own first byte before
  // anything is changed.
  if (at + kSizeCodeByte >= file.size() || file[at] != 0x0B || file[at + 1] != 0x77) {
    error = "sound packet " + std::to_string(i) + " is not where an AC-3 frame starts";
    return false;
  }
  file[at + kSizeCodeByte] &= 0xC0;
  broken.packets.push_back(int64_t(i));
  return true;
}

}  // namespace

bool write_damaged_media(const std::string& path, const MediaSettings& s, Damage damage, Broken& broken,
                         std::string& error) {
  broken = {};
  const bool sound = std::filesystem::path(path).extension() == ".avi";
  if (sound != (damage == Damage::sound_frame) && damage != Damage::none) {
    error = "an .avi takes sound damage, an .mp4 slice damage";
    return false;
  }
  const std::string source = path + (sound ? ".source.avi" : ".source.mp4");
  if (!write_media(source, s, error)) return false;
  // A rate of 29.97 gives a key picture every 30 frames; a rate that rounds to 0 still gives 1.
  const int key_interval = std::max(1, int(std::lround(av_q2d(s.frame_rate))));
  const std::string keys = std::to_string(key_interval);
  // Equal keyint and min-keyint with no scene cuts put key pictures at a fixed distance, and the
  // fixed B-picture settings supply pictures that nothing is predicted from; the choice of packets
  // relies on both.
  const bool made =
      run_ffmpeg("-i '" + source + "' " +
                     (sound ? "-c:v copy -c:a ac3"
                            : "-c:a copy -c:v libx264 -preset veryfast -x264-params slices=4:keyint=" + keys +
                                  ":min-keyint=" + keys + ":scenecut=0:bframes=2:b-adapt=0:b-pyramid=none") +
                     " '" + path + "'",
                 error);
  // Removed before made is looked at, so that a failed encode leaves no source behind.
  std::filesystem::remove(source);
  if (!made) return false;
  std::vector<PacketPlace> places;
  if (!packets_of(path, sound ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO, places, error)) return false;
  broken.stream_packets = int64_t(places.size());
  if (damage == Damage::none) return true;
  Bytes file = zaftest::read_file(path);
  if (!(sound ? break_sound(file, places, broken, error)
              : break_pictures(file, places, damage, broken, error)))
    return false;
  if (broken.packets.empty()) {
    error = "no second key picture, or none after it that nothing is predicted from, to break";
    return false;
  }
  const PacketPlace& first = places[size_t(broken.packets.front())];
  broken.time = first.time;
  broken.duration = first.duration;
  zaftest::write_file(path, file);
  return true;
}

}  // namespace synthetic
