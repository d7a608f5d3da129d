#include "time_text.h"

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
  int64_t us = 0;
  if (av_parse_time(&us, text, 1) < 0 || us < 0) return false;
  seconds = double(us) / 1e6;
  return true;
}

}  // namespace media
