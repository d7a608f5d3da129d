// Writing a KOM capture strictly forward, in the file's own order: the header, every frame,
// then every sound block. Sound blocks given while frames are still to come wait in a
// temporary file until the last frame is out, so a maker may give pictures and sound in
// whatever order its source holds them.
//
//   "KOM3" text 0x1A count(be16) block(be16) rate-code 0x00  frames...  sound blocks...
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string_view>

#include "formats/kom.h"
#include "capture/status.h"

namespace zaf::capture {

class KomWriter {
 public:
  // Writes the header to out at once (the magic, text, which must not hold 0x1A, and the
  // fields); its writes are checked with those that follow.
  KomWriter(std::FILE* out, const zaf::KomHeader& header, std::string_view text);

  // The next frame: its packed palette and its colour numbers.
  Status add_frame(std::span<const uint8_t, zaf::kKomPaletteBytes> palette,
                   std::span<const uint8_t, zaf::kKomPixelBytes> pixels);
  // The next sound block, of the header's block size.
  Status add_sound_block(std::span<const uint8_t> block);
  // Checks that every frame and block came, and flushes out.
  Status finish();

  int frames_written() const { return frames_; }
  int blocks_added() const { return blocks_; }
  bool frames_done() const { return frames_ >= header_.frame_count; }
  bool sound_done() const { return blocks_ >= header_.frame_count; }

 private:
  Status write(std::span<const uint8_t> bytes);
  Status drain_spool();

  struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  std::FILE* out_;
  zaf::KomHeader header_;
  int frames_ = 0, blocks_ = 0;
  std::unique_ptr<std::FILE, FileClose> spool_;  // blocks that came before the last frame
};

}  // namespace zaf::capture
