/*
 * Fills a slot by a whole-frame read or, once reads stop, from the slot before it, which must
 * therefore be loaded first.
 */
#include "zafcv/clip_reader.h"

namespace zafcv {

void load_frame(FrameRing& ring, FrameSource& source, int k) {
  Frame& slot = frame_slot(ring, k);
  if (k < source.frame_count && !source.exhausted) {
    if (std::fread(slot.data(), 1, slot.size(), source.in) == slot.size()) {
      ++source.frames_read;
      return;
    }
    source.exhausted = true;  // the partial frame is dropped below
  }
  if (k == 0)
    slot.fill(0);
  else
    slot = frame_slot(ring, k - 1);
}

}  // namespace zafcv
