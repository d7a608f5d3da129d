/*
 * Lists the files a run will write, the single outputs first and then the frame PNGs in order, and
 * passes the list to the shared output check.
 */
#include "zafplay/output_names.h"

#include "cli/output_file.h"
#include "cli/output_rule.h"

namespace zafplay {

std::vector<std::string> run_outputs(const ExportSettings& s, const std::string& video,
                                     int frame_count) {
  std::vector<std::string> outputs;
  // An empty name is an output not asked for; standard output is no named file, so it cannot clash
  // with one.
  for (const std::string* name : {&s.sheet, &s.wav, &video})
    if (!name->empty() && !zaf::cli::is_standard_output(*name)) outputs.push_back(*name);
  if (!s.frames_dir.empty())
    for (int f = 0; f < frame_count; ++f) outputs.push_back(frame_png_path(s.frames_dir, f, frame_count));
  return outputs;
}

std::string output_named_twice(const std::vector<std::string>& outputs) {
  return zaf::cli::check_outputs({}, outputs);
}

}  // namespace zafplay
