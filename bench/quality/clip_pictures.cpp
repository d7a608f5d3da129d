/*
 * Unpacks a clip's two-bit greys into one luma byte a pixel and packs such greys back into ZAF3
 * frames. Reading checks the header first, then decodes frame by frame into a single buffer that
 * is refilled before each call to the sink. Writing takes greys 0..3, not the luma that reading
 * yields, and the header has to go out before the frames.
 */
#include "bench/quality/clip_pictures.h"

#include <array>
#include <memory>

#include "formats/zaf.h"
#include "clip/clip_reader.h"

namespace quality {

namespace {

constexpr int kGreyMask = 0x3;

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool read_clip(const std::string& path, const FrameSink& sink, ClipFacts& facts, std::string& error) {
  std::unique_ptr<std::FILE, FileClose> in(std::fopen(path.c_str(), "rb"));
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  auto reader = std::make_unique<zafclip::ClipReader>();
  zafclip::ClipStatus status = zafclip::open_clip(in.get(), *reader);
  // A kom clip opens without error but is refused here, reported as a bad magic.
  if (status == zafclip::ClipStatus::ok && reader->header.kind == zafclip::ClipKind::kom)
    status = zafclip::ClipStatus::bad_magic;
  if (status != zafclip::ClipStatus::ok) {
    error = path + ": " + zafclip::describe(*reader, status);
    return false;
  }
  facts = {};
  facts.frames = reader->header.frame_count;
  facts.frame_rate = zafclip::clip_frame_rate(reader->header);
  double bytes = 0;
  LumaFrame shown;
  for (int f = 0; f < facts.frames; ++f) {
    if ((status = zafclip::read_frame(*reader)) != zafclip::ClipStatus::ok) {
      error = path + ": " + zafclip::describe(*reader, status);
      return false;
    }
    // ZAF3 frames have a fixed size; for the other kinds the length changes with each frame read.
    bytes += reader->header.kind == zafclip::ClipKind::zaf3 ? zaf::kGreyFrameBytes : reader->payload_length;
    for (size_t i = 0; i < shown.size(); ++i) {
      // The first pixel sits in the top bits: with four pixels a byte, pixel 5 is in byte 1,
      // shifted by 4.
      const int shift = (zaf::kGreyPixelsPerByte - 1 - int(i % zaf::kGreyPixelsPerByte)) * zaf::kGreyPixelBits;
      shown[i] = uint8_t(((reader->frame[i / zaf::kGreyPixelsPerByte] >> shift) & kGreyMask) * kGreyLuma);
    }
    sink(f, facts.frame_rate > 0 ? f / facts.frame_rate : 0, shown);
  }
  facts.record_bytes = facts.frames ? bytes / facts.frames : 0;
  return true;
}

void write_zaf3_header(std::FILE* out, int frames, int frame_rate) {
  zaf::write_zaf_header(out, zaf::kZaf3Magic, uint16_t(frames), uint8_t(frame_rate));
}

bool write_zaf3_frame(std::FILE* out, const LumaFrame& greys) {
  std::array<uint8_t, zaf::kGreyFrameBytes> packed{};
  for (size_t i = 0; i < greys.size(); ++i) {
    const int shift = (zaf::kGreyPixelsPerByte - 1 - int(i % zaf::kGreyPixelsPerByte)) * zaf::kGreyPixelBits;
    // ORing relies on packed starting zeroed, and a grey above 3 would spill into its neighbour's
    // bits.
    packed[i / zaf::kGreyPixelsPerByte] |= uint8_t(greys[i] << shift);
  }
  return std::fwrite(packed.data(), 1, packed.size(), out) == packed.size();
}

}  // namespace quality
