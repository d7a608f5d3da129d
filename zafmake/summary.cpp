#include "summary.h"

#include <iconv.h>

#include <filesystem>

namespace zafmake {

namespace {

double duration_of(const Outcome& o) {
  return o.frame_rate > 0 ? double(o.frames) / o.frame_rate : 0;
}

bool is_utf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 9;
    if (more == 9 || i + more >= s.size()) return false;
    for (size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    i += more + 1;
  }
  return true;
}

// Shift_JIS text (the converters' Japanese messages) as UTF-8; "" when it is not that.
std::string utf8_from_sjis(const std::string& s) {
  iconv_t cd = iconv_open("UTF-8", "SHIFT_JIS");
  if (cd == iconv_t(-1)) return "";
  std::string out(s.size() * 3 + 4, '\0');
  char* in_at = const_cast<char*>(s.data());
  size_t in_left = s.size();
  char* out_at = out.data();
  size_t out_left = out.size();
  const size_t r = iconv(cd, &in_at, &in_left, &out_at, &out_left);
  iconv_close(cd);
  if (r == size_t(-1) || in_left != 0) return "";
  out.resize(out.size() - out_left);
  return out;
}

std::string json_string(std::string s) {
  if (!is_utf8(s)) {
    const std::string converted = utf8_from_sjis(s);
    if (!converted.empty()) {
      s = converted;
    } else {  // neither: bytes above 0x7F become U+FFFD
      std::string ascii;
      for (char c : s) ascii += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : "\xEF\xBF\xBD";
      s = ascii;
    }
  }
  std::string out = "\"";
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

void print_summary(std::FILE* out, const std::vector<Job>& jobs,
                   const std::vector<Outcome>& outcomes) {
  int made = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Outcome& o = outcomes[i];
    if (!o.ok) {
      std::fprintf(out, "%s: failed: %s%s\n", jobs[i].shown.c_str(),
                   o.program.empty() || o.program == "zafmake" ? "" : (o.program + ": ").c_str(),
                   o.message.c_str());
      continue;
    }
    ++made;
    std::string sound = o.sound_rate == 0 ? "no sound"
                                           : std::to_string(o.sound_rate) + " Hz sound";
    if (o.sound_rate != 0 && o.sound_rate != o.capture_rate)
      sound += " (from " + std::to_string(o.capture_rate) + " Hz)";
    std::fprintf(out, "%s -> %s: %d frames, %d fps, %s, %.2f s, %lld bytes, made in %.2f s\n",
                 jobs[i].shown.c_str(), jobs[i].output.c_str(), o.frames, o.frame_rate,
                 sound.c_str(), duration_of(o), o.bytes, o.seconds);
  }
  std::fprintf(out, "%d of %zu made", made, jobs.size());
  if (made < int(jobs.size())) std::fprintf(out, ", %zu failed", jobs.size() - size_t(made));
  std::fputs("\n", out);
}

void print_json(std::FILE* out, const std::vector<Job>& jobs,
                const std::vector<Outcome>& outcomes) {
  int made = 0;
  std::fputs("{\"inputs\": [", out);
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Outcome& o = outcomes[i];
    std::fprintf(out, "%s\n  {\"input\": %s, \"output\": %s, \"ok\": %s", i == 0 ? "" : ",",
                 json_string(jobs[i].shown).c_str(), json_string(jobs[i].output).c_str(),
                 o.ok ? "true" : "false");
    if (o.ok) {
      ++made;
      std::fprintf(out,
                   ", \"frames\": %d, \"frame_rate\": %d, \"sound_rate\": %d, \"capture_rate\": "
                   "%d, \"duration\": %.3f, \"bytes\": %lld, \"seconds\": %.3f, \"kept\": [",
                   o.frames, o.frame_rate, o.sound_rate, o.capture_rate, duration_of(o), o.bytes,
                   o.seconds);
      for (size_t k = 0; k < o.kept.size(); ++k)
        std::fprintf(out, "%s%s", k == 0 ? "" : ", ", json_string(o.kept[k]).c_str());
      std::fputs("]}", out);
    } else {
      std::fprintf(out, ", \"program\": %s, \"message\": %s}",
                   json_string(o.program.empty() ? "zafmake" : o.program).c_str(),
                   json_string(o.message).c_str());
    }
  }
  std::fprintf(out, "\n], \"made\": %d, \"failed\": %zu}\n", made, jobs.size() - size_t(made));
}

std::string shell_quote(const std::string& word) {
  if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789-_./=,+:%@") == std::string::npos)
    return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string job_command(const std::string& zafmake_path, const Settings& s, const Job& job) {
  namespace fs = std::filesystem;
  std::string command = shell_quote(zafmake_path);
  for (const std::string& option : s.job_options) command += " " + shell_quote(option);
  // Below -o's folder the command names the folder (with its '/'), so that it is made.
  const fs::path output = fs::absolute(job.output).lexically_normal();
  command += " -o " + shell_quote(job.make_folders ? output.parent_path().string() + "/"
                                                   : output.string());
  command += " -- " + shell_quote(fs::absolute(job.input).lexically_normal().string());
  return command;
}

}  // namespace zafmake
