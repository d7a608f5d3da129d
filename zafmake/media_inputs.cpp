/*
 * Holds a path's last extension, lower-cased and without its dot, against kMediaExtensions, and
 * joins the same table into text.
 */
#include "zafmake/media_inputs.h"

#include <algorithm>
#include <filesystem>

#include "cli/lower_case.h"

namespace zafmake {

// "a.MP4" gives "mp4" and matches; ".mp4" alone counts as having no extension.
bool is_media_name(const std::string& path) {
  std::string ext = zaf::cli::lower_case(std::filesystem::path(path).extension().string());
  if (ext.empty()) return false;
  ext.erase(0, 1);  // the dot
  return std::find(kMediaExtensions.begin(), kMediaExtensions.end(), ext) != kMediaExtensions.end();
}

std::string media_extensions_text() {
  std::string text;
  for (std::string_view ext : kMediaExtensions) text += (text.empty() ? "" : ", ") + std::string(ext);
  return text;
}

}  // namespace zafmake
