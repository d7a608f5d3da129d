// Copying the sound area of a KOM capture, block by block, into a bare ADPCM stream.
//
// The copy starts frame count x 9216 bytes after the rate code. The reserved byte after the
// rate code is not skipped first, so the copy begins one byte early (on the last pixel byte
// of the last frame) and ends one byte short of the sound area's end. Sound files already
// lifted this way are laid out like that, so the position is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "formats/kom.h"

namespace pcmlift {

// Bytes read at a time; a larger block is read and written in pieces of this size.
constexpr size_t kBlockBufferBytes = zaf::kMaxBlockSize;
// Blocks that fit the block buffer are moved as many whole blocks at a time as fit this
// buffer: the same bytes in far fewer reads and writes, and a block that comes back short
// still leaves exactly the complete blocks before it in the output.
constexpr size_t kGroupBufferBytes = 256 * 1024;

enum class LiftStatus {
  ok,
  bad_magic,     // not "KOM2" or "KOM3"
  short_header,  // the file ends before the header's fields are complete
  count_out_of_range,  // the count reads as negative (32768 and up); nothing is printed
  input_error,   // a block read came back short
  write_error,   // a block could not be written
};

// Reads the KOM header from in (at its start), prints "frame = N" on console, moves over
// the frame area and copies frame count blocks to out. The block size is taken as the
// unsigned 16-bit field it is in the file; a negative (16-bit) frame count is refused.
// On a failure the blocks copied before it stay in out. out is flushed before ok is
// returned, so that a full disk shows as write_error.
LiftStatus lift_sound(std::FILE* in, std::FILE* out, std::FILE* console);

}  // namespace pcmlift
