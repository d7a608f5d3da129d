#include "output_names.h"

#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "cli/output_file.h"
#include "cli/output_rule.h"

namespace zafplay {

std::vector<std::string> run_outputs(const ExportSettings& s, const std::string& video,
                                     int frame_count) {
  std::vector<std::string> outputs;
  for (const std::string* name : {&s.sheet, &s.wav, &video})
    if (!name->empty() && !zaf::cli::is_standard_output(*name)) outputs.push_back(*name);
  if (!s.frames_dir.empty())
    for (int f = 0; f < frame_count; ++f) outputs.push_back(frame_png_path(s.frames_dir, f, frame_count));
  return outputs;
}

std::string output_named_twice(const std::vector<std::string>& outputs) {
  // A folder that is not made yet has no device and inode to compare: the path does.
  std::unordered_map<std::string, const std::string*> seen;
  for (const std::string& name : outputs) {
    std::error_code failed;
    const std::filesystem::path whole = std::filesystem::absolute(name, failed);
    const std::string path = std::filesystem::weakly_canonical(whole, failed).string();
    if (failed) continue;
    if (!seen.emplace(path, &name).second)
      return name + ": named twice as an output of the run; nothing written";
  }
  return zaf::cli::check_outputs({}, outputs);
}

}  // namespace zafplay
