/*
 * Builds a clip's whole JSON line in memory and writes it with one call. The keys keep a fixed
 * order, and a value that is not known becomes null instead of being dropped; only
 * kom2zaf_frame_rate is left out altogether, for clips of other kinds. What counts as known is
 * decided field by field from header_read, the sound, the rate, the frame count and the problem.
 */
#include "zafplay/json_summary.h"

#include "cli/json_text.h"

namespace zafplay {

namespace {

std::string number(double v) {
  char text[32];
  // Six significant digits: 29.97003 is written as 29.97.
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// Callers cast int fields to long, because a plain int would be ambiguous between the two
// overloads.
std::string number(long v) { return std::to_string(v); }

}  // namespace

void print_json(std::FILE* out, const ClipReport& r) {
  const zafclip::ClipHeader& h = r.header;
  const zafclip::ClipStats& s = r.stats;
  const std::string null = "null";
  // The argument is built even when the header was not read; only the choice of the result depends
  // on it.
  auto known = [&](const std::string& value) { return r.header_read ? value : null; };
  const bool sound = r.header_read && zafclip::has_sound(h);
  const double rate = zafclip::clip_frame_rate(h);

  std::string line = "{\"clip\": " + zaf::cli::json_string(r.name);
  line += ", \"kind\": " + known(zaf::cli::json_string(zafclip::kind_name(h.kind)));
  line += ", \"frames\": " + known(number(long(h.frame_count)));
  line += ", \"frame_rate\": " + (r.header_read && rate > 0 ? number(rate) : null);
  if (r.header_read && h.kind == zafclip::ClipKind::kom)
    line += ", \"kom2zaf_frame_rate\": " + number(long(h.kom_frame_rate));
  line += ", \"sample_rate\": " + (sound ? number(long(h.sample_rate)) : null);
  line += ", \"block_length\": " + (sound ? number(long(h.block_length)) : null);
  line += ", \"duration\": " + (r.header_read && rate > 0 ? number(zafclip::clip_duration(h)) : null);
  line += ", \"frame_bytes\": ";
  // Tested apart from the problem, so a clip with a fault still shows the sizes of the frames
  // counted.
  if (s.frames > 0)
    line += "{\"total\": " + number(s.total_bytes) + ", \"min\": " + number(long(s.min_bytes)) +
            ", \"max\": " + number(long(s.max_bytes)) + "}";
  else
    line += null;
  line += ", \"trailing_bytes\": " + (r.problem.empty() ? number(s.trailing_bytes) : null);
  line += ", \"problem\": " + (r.problem.empty() ? null : zaf::cli::json_string(r.problem));
  line += "}\n";
  std::fputs(line.c_str(), out);
}

}  // namespace zafplay
