/*
 * Reuses one frame for each picture's reference; its failed allocation surfaces in hold().
 */
#include "media/held_picture.h"

namespace media {

HeldPicture::HeldPicture() : frame_(av_frame_alloc()) {}

bool HeldPicture::hold(const AVFrame& picture, std::string& error) {
  // av_frame_ref needs a blank destination, so a failure loses the old picture too.
  if (frame_) av_frame_unref(frame_.get());
  held_ = frame_ && av_frame_ref(frame_.get(), &picture) >= 0;
  if (!held_) error = "out of memory";
  return held_;
}

}  // namespace media
