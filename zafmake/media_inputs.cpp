#include "media_inputs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace zafmake {

bool is_media_name(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  if (ext.empty()) return false;
  ext.erase(0, 1);  // the dot
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(kMediaExtensions.begin(), kMediaExtensions.end(), ext) != kMediaExtensions.end();
}

std::string media_extensions_text() {
  std::string text;
  for (std::string_view ext : kMediaExtensions) text += (text.empty() ? "" : ", ") + std::string(ext);
  return text;
}

}  // namespace zafmake
