// Times as a person writes them on a command line, read the way the media libraries read
// durations: seconds ("2.5") or [HH:]MM:SS[.ms]; and seconds as messages show them.
#pragma once

#include <string>

namespace media {

// Seconds as a message shows them: "2.50".
std::string seconds_text(double seconds);

// False for text that is not a time, or a time before 0.
bool parse_time(const char* text, double& seconds);

}  // namespace media
