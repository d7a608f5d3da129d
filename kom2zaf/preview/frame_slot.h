// Frame slots: each second of the clock is cut into as many slots as the clip has frames
// per second, and a paced frame waits until the slot number changes.
#pragma once

#include <cstdint>

#include "formats/bytes.h"

namespace preview {

// Slot of hundredth h (0..99) at frame rate F: (h x F) / 100, the product wrapping to a
// signed 16-bit number, the division truncating toward zero.
inline int16_t frame_slot(int hundredths, int16_t frame_rate) {
  return int16_t(zaf::wrap16(hundredths * frame_rate) / 100);
}

// At rates -1, 0 and 1 every hundredth falls in slot 0, the slot a run starts from, so a
// wait for a new slot could never end: such clips are shown unpaced.
inline bool slots_change(int16_t frame_rate) { return frame_rate < -1 || frame_rate > 1; }

}  // namespace preview
