/*
 * Steps through a clip with one stream for the frames and, for a capture with sound, a second one
 * on the same source. restart must succeed before advance, and go_to combines the two to reach a
 * given frame.
 */
#include "zafplay/playback.h"

#include "formats/block_io.h"
#include "zafplay/wav_writer.h"

namespace zafplay {

void Playback::close() {
  if (frames != nullptr) std::fclose(frames);
  if (sound != nullptr) std::fclose(sound);
  // Nulled so that a second close, or a restart after one, does not close a stream twice.
  frames = sound = nullptr;
}

bool Playback::restart() {
  close();
  frames = open_pass(*source);
  if (frames == nullptr || zafclip::open_clip(frames, reader) != zafclip::ClipStatus::ok) return false;
  const zafclip::ClipHeader& h = reader.header;
  if (with_sound && h.kind == zafclip::ClipKind::kom) {
    sound = open_pass(*source);
    if (sound == nullptr) return false;
    zaf::skip_forward(sound, h.frame_area_offset + long(h.frame_count) * zaf::kKomFrameBytes);
    // The first block has to be decoded from the starting state, not from wherever playback had
    // got to.
    kom_state = zaf::SampleState{};
  }
  return true;
}

bool Playback::advance() {
  if (zafclip::read_frame(reader) != zafclip::ClipStatus::ok) return false;
  const zafclip::ClipHeader& h = reader.header;
  const auto out = std::span(samples).first(2 * size_t(h.block_length));
  if (with_sound && h.kind == zafclip::ClipKind::zaf5)
    zafclip::unpack_sound(std::span(reader.sound).first(h.block_length), out);
  if (with_sound && h.kind == zafclip::ClipKind::kom) {
    const auto block = std::span(kom_block).first(h.block_length);
    if (std::fread(block.data(), 1, block.size(), sound) != block.size()) return false;
    zafclip::decode_kom_sound(kom_state, block, out);
  }
  zafclip::picture_of(reader, picture);
  return true;
}

bool Playback::go_to(int f) {
  // next() counts the frames read. With 5 read, go_to(6) advances twice, but go_to(4) starts again
  // although frame 4 was the last one read.
  if (f < next() && !restart()) return false;
  while (next() <= f)
    if (!advance()) return false;
  return true;
}

}  // namespace zafplay
