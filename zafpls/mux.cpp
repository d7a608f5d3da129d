#include "zafpls/mux.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "formats/pcm.h"
#include "formats/zaf.h"
#include "zafpls/pack_fast.h"

namespace zafpls {

namespace {

constexpr uint8_t kHighNibble = 0xF0;  // 1111xxxx: the part of an 8-bit sample that is kept
constexpr uint8_t kSilentSample = zaf::kPcmCentre;  // the centre line: packs to 0x88

// One frame's share of the sound and its packed block, sized for the faster build.
std::array<uint8_t, kMaxSampleRate> sound_buffer;
std::array<uint8_t, kMaxSampleRate / 2> packed_buffer;
std::array<uint8_t, zaf::kMaxPayloadBytes> payload_buffer;

}  // namespace

SoundLayout sound_layout(uint16_t sample_rate, uint8_t frame_rate) {
  // The integer quotient equals the truncated real one for every rate of 1 to 255.
  SoundLayout layout;
  layout.samples_per_frame = uint16_t(sample_rate / frame_rate);
  layout.block_length = uint16_t(layout.samples_per_frame / 2);
  return layout;
}

void pack_sound_block(std::span<const uint8_t> samples, std::span<uint8_t> packed) {
  for (size_t k = 0; k < packed.size(); ++k)
    packed[k] = uint8_t((samples[2 * k] & kHighNibble) | (samples[2 * k + 1] >> 4));
}

MuxStatus mux_clip(std::FILE* clip, std::FILE* sound, std::FILE* out, const Progress& progress,
                   uint16_t sample_rate) {
  zaf::ZafHeader header;
  switch (zaf::read_zaf_header(clip, zaf::kZaf4Magic, header)) {
    case zaf::ZafStatus::ok: break;
    case zaf::ZafStatus::bad_magic: return MuxStatus::bad_magic;
    case zaf::ZafStatus::short_header: return MuxStatus::short_header;
  }
  if (progress.started) progress.started(header.frame_count);

  // A clip without a frame rate gives no share of sound per frame: refused before the
  // output gets its first byte.
  if (header.frame_rate == 0) return MuxStatus::no_frame_rate;
  const SoundLayout layout = sound_layout(sample_rate, header.frame_rate);
  zaf::write_zaf5_header(out, header.frame_count, sample_rate, layout.block_length);

  const std::span<uint8_t> sound_share(sound_buffer.data(), layout.samples_per_frame);
  const std::span<uint8_t> block(packed_buffer.data(), layout.block_length);
  for (unsigned i = 0; i < header.frame_count; ++i) {
    if (progress.frame) progress.frame(i);

    // A short read at the end of the sound is no error: the missing samples are silence.
    const size_t got = std::fread(sound_share.data(), 1, sound_share.size(), sound);
    std::fill(sound_share.begin() + std::ptrdiff_t(got), sound_share.end(), kSilentSample);
    pack_sound_block_fast(sound_share, block);
    // The block write is not checked here: a failing disk is caught by the payload write
    // or by the check at the end.
    (void)std::fwrite(block.data(), 1, block.size(), out);

    uint16_t length = 0;
    if (zaf::read_frame_record(clip, payload_buffer, length) != zaf::RecordStatus::ok)
      return MuxStatus::broken_record;
    if (!zaf::write_frame_record(out, std::span(payload_buffer).first(length)))
      return MuxStatus::write_failed;
  }

  // Buffered writes may fail only when flushed; never report such an output as written.
  if (std::fflush(out) != 0 || std::ferror(out)) return MuxStatus::write_failed;
  return MuxStatus::ok;
}

}  // namespace zafpls
