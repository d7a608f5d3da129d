// The latest decoded picture, kept (by a reference to its buffers, not a copy) until the
// next one replaces it.
#pragma once

#include <string>

#include "media/av_handles.h"

namespace media {

class HeldPicture {
 public:
  HeldPicture();

  // Keeps picture in place of the one held. False with a reason in error.
  bool hold(const AVFrame& picture, std::string& error);
  bool empty() const { return !held_; }
  const AVFrame& picture() const { return *frame_; }

 private:
  Frame frame_;
  bool held_ = false;
};

}  // namespace media
