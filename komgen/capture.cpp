/*
 * Writes a capture in one forward pass: header, all pictures, then all sound blocks, one per
 * frame. The buffers are shared by every call, so two captures cannot be written at the same time.
 * The first failed write ends the run with false.
 */
#include "komgen/capture.h"

#include <array>

#include "capture/kom_writer.h"
#include "formats/adpcm_encoder.h"
#include "formats/kom.h"
#include "komgen/picture.h"
#include "komgen/tune.h"

namespace komgen {

namespace {

// Buffers for one frame and one sound block, reused for every frame.
std::array<uint8_t, zaf::kKomPaletteBytes> palette_buffer;
std::array<uint8_t, zaf::kKomPixelBytes> pixel_buffer;
std::array<uint8_t, kMaxBlockSize> block_buffer;
std::array<int16_t, 2 * kMaxBlockSize> target_buffer;

zaf::KomHeader header_for(const CaptureSettings& s) {
  return {int16_t(s.frame_count), int16_t(s.block_size), int16_t(s.rate_code)};
}

}  // namespace

void write_capture_header(std::FILE* out, const CaptureSettings& s) {
  zaf::write_kom_header(out, header_for(s), kHeaderText);
}

int capture_frame_rate(int block_size, int sample_rate) {
  return zaf::derive_frame_rate(int16_t(sample_rate), int16_t(block_size));
}

void frame_targets(const CaptureSettings& s, int frame, std::span<int16_t> targets) {
  const int rate = zaf::kom_sample_rate(int16_t(s.rate_code));
  // Each block byte holds two samples, so frame 3 with 520-byte blocks starts at sample 3 x 2 x
  // 520 = 3120. Counting from the start of the capture keeps the melody unbroken across blocks.
  const int64_t first = int64_t(frame) * 2 * s.block_size;
  for (size_t i = 0; i < targets.size(); ++i) targets[i] = tune_sample(first + int64_t(i), rate);
}

bool write_capture(std::FILE* out, const CaptureSettings& s) {
  using zaf::capture::Status;
  zaf::capture::KomWriter kom(out, header_for(s), kHeaderText);

  for (int f = 0; f < s.frame_count; ++f) {
    render_frame(f, palette_buffer, pixel_buffer);
    if (kom.add_frame(palette_buffer, pixel_buffer) != Status::ok) return false;
  }

  // One ADPCM stream over all the blocks: the encoder's state runs on from block to block.
  zaf::AdpcmEncoder encoder;
  // The views cover just the part of the buffers in use, so block_size must not exceed
  // kMaxBlockSize.
  const auto block = std::span(block_buffer).first(size_t(s.block_size));
  const auto targets = std::span(target_buffer).first(2 * size_t(s.block_size));
  for (int f = 0; f < s.frame_count; ++f) {
    frame_targets(s, f, targets);
    zaf::encode_samples(encoder, targets, block);
    if (kom.add_sound_block(block) != Status::ok) return false;
  }
  // The capture counts as written only if finish() succeeds too, even when every frame and block
  // was accepted.
  return kom.finish() == Status::ok;
}

}  // namespace komgen
