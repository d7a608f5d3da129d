// Times as a person writes them on a command line, read the way the media libraries read
// durations: seconds ("2.5") or [HH:]MM:SS[.ms].
#pragma once

namespace media {

// False for text that is not a time, or a time before 0.
bool parse_time(const char* text, double& seconds);

}  // namespace media
