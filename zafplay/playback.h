// A clip read frame by frame for the window, able to start again from its first frame: the
// frames are coded against each other and the sound is one stream, so going back means
// reading again from the start.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>

#include "clip/clip_reader.h"
#include "zafplay/clip_source.h"
#include "clip/frame_picture.h"
#include "clip/kom_sound.h"

namespace zafplay {

struct Playback {
  const ClipSource* source = nullptr;
  zafclip::ClipReader reader;
  std::FILE* frames = nullptr;
  std::FILE* sound = nullptr;  // a capture's sound area, read beside its frames
  zaf::SampleState kom_state;
  std::array<uint8_t, zafclip::kMaxSoundBlockBytes> kom_block{};
  std::array<uint8_t, 2 * zafclip::kMaxSoundBlockBytes> samples{};  // of the frame read last
  zafclip::FramePicture picture{};                                  // of the frame read last
  bool with_sound = false;

  void close();
  // Opens the clip again at its first frame (and a capture's sound area with it).
  bool restart();
  int next() const { return reader.frames_read; }
  // Reads the next frame, its picture and its sound.
  bool advance();
  // Reads up to frame index f, starting again when it lies behind.
  bool go_to(int f);
  // The 8-bit samples of the frame read last.
  std::span<const uint8_t> frame_sound() const {
    return std::span(samples).first(2 * size_t(reader.header.block_length));
  }
};

}  // namespace zafplay
