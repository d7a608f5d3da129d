// The KOM to ZAF3 conversion over open streams: header checks, frame rate, ZAF3 header,
// summary, then the frame loop with its preview calls. What a person sees of the run is
// left to the caller's progress callbacks (console_progress.h prints kom2zaf's own text).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "kom2zaf/command_line.h"

namespace kom2zaf {

enum class RunStatus {
  ok,                // the loop reached the end bound, or the keys stopped it
  zero_weight_sum,   // the settings cannot make greys; nothing was read or written
  zero_level_range,
  bad_magic,         // not "KOM2" or "KOM3"; nothing was written
  short_header,      // the capture ends inside its header; nothing was written
  count_out_of_range,  // the count reads as negative (32768 and up); nothing was written
  bad_bounds,        // end bound below start frame; nothing was written
  input_too_short,   // a converted frame's pixels came out short; the frames before stay
  write_error,       // a frame write came out short
};

// What a conversion reports as it goes; a callback left empty is not called.
struct Progress {
  // Once the ZAF3 header is out: the capture's count as read and the clip's frame rate.
  std::function<void(int16_t frame_count, int16_t frame_rate)> summary;
  // Before each frame index up to the end bound, the skipped ones before the start included.
  std::function<void(int16_t index)> frame;
};

// Reads the KOM capture from in (at its start) and writes the ZAF3 clip to out, reporting
// the summary and each frame index to progress. Calls preview::open_preview, check_keys,
// pace_frame and, only while the preview is showing, show_pixel; never
// restore_display_mode.
RunStatus convert_capture(std::FILE* in, std::FILE* out, const Settings& settings,
                          const Progress& progress);

}  // namespace kom2zaf
