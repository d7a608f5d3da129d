/*
 * Feeds pictures and sound to a KomWriter and remembers the first failure in status_, which stops
 * later work. The last coded picture and its packed palette stay in members, so a repeat only
 * writes them again. Sound is either pushed target by target into blocks or, with media sound
 * settings, gathered whole and written at the end. finish comes last: it fills the missing frames,
 * then the sound, then closes the writer.
 */
#include "capture/capture_builder.h"

#include <utility>

namespace zaf::capture {

// The writer reads the header text from settings_, not from the moved-from parameter, so settings_
// must stay declared before kom_. The text is only a view and must outlive this call.
CaptureBuilder::CaptureBuilder(std::FILE* out, const CapturePlan& plan, BuildSettings settings)
    : plan_(plan),
      settings_(std::move(settings)),
      kom_(out,
           {int16_t(plan.frame_count), int16_t(plan.block_size), int16_t(rate_code_for(plan.sample_rate))},
           settings_.header_text),
      sound_(plan.block_size) {
  if (settings_.media_sound) whole_.emplace(plan, *settings_.media_sound);
}

Status CaptureBuilder::add_picture(std::span<const uint8_t, kFrameRgbaBytes> rgba) {
  if (status_ != Status::ok) return status_;
  if (pictures_done()) return failed(Status::wrong_layout);
  if (!settings_.picture_coder || !settings_.picture_coder(rgba, picture_))
    return failed(Status::picture_error);
  return add_coded_picture(picture_);
}

Status CaptureBuilder::add_coded_picture(const PalettePicture& picture) {
  if (status_ != Status::ok) return status_;
  if (pictures_done()) return failed(Status::wrong_layout);
  // add_picture codes straight into picture_ and passes that same object, which needs no copy.
  if (&picture != &picture_) picture_ = picture;
  // Whatever coder made it, the last pixel must not upset a sound reader one byte early.
  end_on_last_pixel_colour(picture_);
  // Packed after the last pixel is settled, so that the palette written belongs to the final
  // picture.
  zaf::pack_kom_palette(picture_.palette, palette_);
  have_picture_ = true;
  return write_frame();
}

Status CaptureBuilder::repeat_picture() {
  if (status_ != Status::ok) return status_;
  if (!have_picture_) return failed(Status::no_picture);
  return write_frame();
}

Status CaptureBuilder::write_frame() {
  if (const Status s = kom_.add_frame(palette_, picture_.pixels); s != Status::ok) return failed(s);
  if (settings_.progress) settings_.progress(kom_.frames_written(), plan_.frame_count);
  return Status::ok;
}

// An empty span means the block is not full yet, so most calls write nothing.
Status CaptureBuilder::push(int16_t target) {
  const std::span<const uint8_t> block = sound_.push(target);
  if (block.empty()) return Status::ok;
  const Status s = kom_.add_sound_block(block);
  return s == Status::ok ? s : failed(s);
}

Status CaptureBuilder::add_sound(std::span<const int16_t> samples) {
  if (whole_ && status_ == Status::ok) whole_->add(samples);
  if (whole_) return status_;
  for (const int16_t s : samples) {
    if (status_ != Status::ok || sound_done()) break;
    push(sound_target(s));
  }
  return status_;
}

Status CaptureBuilder::add_silence(int64_t samples) {
  if (whole_ && status_ == Status::ok) whole_->add_silence(samples);
  if (whole_) return status_;
  for (int64_t i = 0; i < samples && status_ == Status::ok && !sound_done(); ++i) push(0);
  return status_;
}

// For example, 100 frames with blocks of 520 bytes need exactly 52000 bytes. A builder without
// media sound settings refuses any area.
Status CaptureBuilder::add_sound_area(std::vector<uint8_t> area) {
  if (status_ != Status::ok) return status_;
  if (!whole_ || area.size() != size_t(plan_.frame_count) * size_t(plan_.block_size))
    return failed(Status::wrong_layout);
  area_ = std::move(area);
  return status_;
}

// If no picture was ever added, the first repeat fails with no_picture and that ends the loop.
Status CaptureBuilder::finish() {
  while (status_ == Status::ok && !pictures_done()) repeat_picture();
  if (whole_) write_whole_sound();
  while (status_ == Status::ok && !kom_.sound_done()) push(0);
  if (status_ != Status::ok) return status_;
  return failed(kom_.finish());
}

Status CaptureBuilder::write_whole_sound() {
  // A given area is moved out and spares the encoding; the gathered sound is then ignored.
  const std::vector<uint8_t> area = area_ ? std::move(*area_) : whole_->encode();
  const std::span<const uint8_t> all(area);
  // Each step takes a full block, so the area's size must be a multiple of the block size.
  for (size_t at = 0; at < all.size() && status_ == Status::ok; at += size_t(plan_.block_size))
    if (const Status s = kom_.add_sound_block(all.subspan(at, size_t(plan_.block_size))); s != Status::ok)
      return failed(s);
  return status_;
}

}  // namespace zaf::capture
