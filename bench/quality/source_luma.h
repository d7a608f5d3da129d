// A media file's pictures as luma frames placed as kommake's --fit places them, with their
// times, and the one shown at any time (the last due by then, as kommake picks them).
#pragma once

#include <string>
#include <vector>

#include "bench/quality/measures.h"

namespace quality {

class SourceLuma {
 public:
  // Decodes every picture of the file. False with a reason in error.
  bool read(const std::string& path, std::string& error);

  // The picture shown at time seconds: the last one due by then (the first before it).
  const LumaFrame& at(double seconds) const;

  double duration() const { return duration_; }
  size_t pictures() const { return frames_.size(); }

 private:
  std::vector<LumaFrame> frames_;
  std::vector<double> times_;
  double duration_ = 0;
};

}  // namespace quality
