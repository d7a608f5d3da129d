// A source's frame rate and length from what its demuxer states, however it states them: the
// rule every maker of captures takes them by (kommake over libavformat, the page over the
// browser's demuxer), so that both plan the same capture of the same file.
#pragma once

#include <cstdint>

namespace zaf::capture {

// What a demuxer gives of a source's picture stream; 0 (or not finite) for what it does not
// state.
struct StatedTiming {
  double average_rate = 0;  // frames a second over the stream (its frames over its length)
  double base_rate = 0;     // the stream's real base rate: the lowest its frames' times allow
  double duration = 0;      // seconds, as the container states it (the file's, else the stream's)
  int64_t frame_count = 0;  // frames, as the container states them
  double packets_end = 0;   // where the stream's last packet ends, from the packets themselves
};

struct SourceClock {
  double frame_rate = 0;  // 0: the source has none (a maker takes its default)
  double seconds = 0;     // 0: the source does not say how long it lasts
};

// The average rate, else the base rate; the length the larger of the duration stated and
// the frames stated over the rate, and where no duration is stated (or an infinite one, as
// for a stream without an index) the end of its packets.
SourceClock source_clock(const StatedTiming& stated);

}  // namespace zaf::capture
