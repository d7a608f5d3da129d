#include "media/time_text.h"

#include <cstdint>
#include <cstdio>

extern "C" {
#include <libavutil/parseutils.h>
}

namespace media {

std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", seconds);
  return text;
}

bool parse_time(const char* text, double& seconds) {
  // Only the forms the help names: the library would also take " 2", "+1" and "1.5s".
  for (const char* at = text; *at != '\0'; ++at)
    if (!((*at >= '0' && *at <= '9') || *at == ':' || *at == '.')) return false;
  int64_t us = 0;
  if (av_parse_time(&us, text, 1) < 0 || us < 0) return false;
  seconds = double(us) / 1e6;
  return true;
}

}  // namespace media
