/*
 * Walks a clip once from front to back, gathering the sizes of its frames, and turns the header
 * and those sizes into readable lines. check_clip drives the reader in file order: header, frames,
 * a capture's sound area, then whatever is left. The first status other than ok ends the walk.
 * print_summary works from the header and the gathered sizes alone and reads nothing from the
 * clip.
 */
#include "clip/check.h"

#include <algorithm>

namespace zafclip {

namespace {

const char* kind_text(ClipKind kind) {
  switch (kind) {
    case ClipKind::zaf3: return "ZAF3 (plain frames)";
    case ClipKind::zaf4: return "ZAF4 (run-coded frames)";
    case ClipKind::zaf5: return "ZAF5 (run-coded frames with sound)";
    case ClipKind::kom: return "KOM capture (palette frames with ADPCM sound)";
  }
  return "unknown";
}

}  // namespace

ClipStatus check_clip(std::FILE* in, ClipReader& reader, ClipStats& stats) {
  // Clears the sizes of an earlier clip. After a fault the stats hold just the frames read before
  // it.
  stats = ClipStats{};
  ClipStatus status = open_clip(in, reader);
  if (status != ClipStatus::ok) return status;
  for (int f = 0; f < reader.header.frame_count; ++f) {
    status = read_frame(reader);
    if (status != ClipStatus::ok) return status;
    const int bytes = frame_bytes(reader);
    // The first frame sets the minimum, since comparing with the initial 0 would keep it at 0.
    // Frames of 700, 500 and 900 bytes give 700, 500, 500.
    stats.min_bytes = stats.frames == 0 ? bytes : std::min(stats.min_bytes, bytes);
    stats.max_bytes = std::max(stats.max_bytes, bytes);
    stats.total_bytes += bytes;
    ++stats.frames;
  }
  // A capture's sound blocks lie together after its last frame, so they are checked in a second
  // loop. Their bytes are already in the totals, because frame_bytes adds the block length to each
  // KOM frame.
  if (reader.header.kind == ClipKind::kom)
    for (int f = 0; f < reader.header.frame_count; ++f) {
      status = read_sound_block(reader);
      if (status != ClipStatus::ok) return status;
    }
  stats.trailing_bytes = count_trailing_bytes(reader);
  return ClipStatus::ok;
}

double clip_duration(const ClipHeader& h) {
  const double rate = clip_frame_rate(h);
  // Guards the division: a rate of 0 gives 0 seconds. 150 frames at 10 per second give 15.
  return rate > 0 ? h.frame_count / rate : 0;
}

void print_summary(std::FILE* out, const ClipHeader& h, const ClipStats& s) {
  std::fprintf(out, "kind: %s\n", kind_text(h.kind));
  std::fprintf(out, "frames: %d\n", int(h.frame_count));

  const double rate = clip_frame_rate(h);
  if (rate <= 0)
    std::fprintf(out, "frame rate: unknown\n");
  else if (h.kind == ClipKind::kom)
    std::fprintf(out, "frame rate: %d per second (%.2f from the sound)\n", h.kom_frame_rate, rate);
  else if (h.kind == ClipKind::zaf5)
    std::fprintf(out, "frame rate: %.2f per second (from the sound)\n", rate);
  else
    std::fprintf(out, "frame rate: %d per second\n", int(h.frame_rate));

  if (h.kind == ClipKind::kom && has_sound(h))
    std::fprintf(out, "sound: %d Hz, %d-byte blocks (%d samples of 4-bit ADPCM)\n",
                 int(h.sample_rate), int(h.block_length), 2 * int(h.block_length));
  else if (h.kind == ClipKind::kom)
    std::fprintf(out, "sound: none (rate code %d, %d-byte blocks)\n", int(h.rate_code),
                 int(h.block_length));
  else if (h.kind == ClipKind::zaf5)
    std::fprintf(out, "sound: %d Hz, %d-byte blocks (%d samples of 4 bits)\n",
                 int(h.sample_rate), int(h.block_length), 2 * int(h.block_length));
  else
    std::fprintf(out, "sound: none\n");

  if (rate > 0) std::fprintf(out, "duration: %.2f s\n", clip_duration(h));

  // Without frames the average in the last branch would divide by zero. A capture's frames all
  // have one size, so min_bytes stands for each of them.
  if (s.frames == 0)
    std::fprintf(out, "bytes per frame: none (no frames)\n");
  else if (h.kind == ClipKind::kom)
    std::fprintf(out, "bytes per frame: %d (%d picture, %d sound)\n", s.min_bytes,
                 zaf::kKomFrameBytes, int(h.block_length));
  else if (s.min_bytes == s.max_bytes)
    std::fprintf(out, "bytes per frame: %d\n", s.min_bytes);
  else
    std::fprintf(out, "bytes per frame: %.1f on average, %d to %d\n",
                 double(s.total_bytes) / s.frames, s.min_bytes, s.max_bytes);
}

}  // namespace zafclip
