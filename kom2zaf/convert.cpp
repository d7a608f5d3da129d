#include "kom2zaf/convert.h"

#include <algorithm>
#include <array>

#include "console/progress_console.h"
#include "kom2zaf/fast_frame.h"
#include "formats/block_io.h"
#include "formats/kom.h"
#include "formats/zaf.h"
#include "kom2zaf/frame_pack.h"
#include "kom2zaf/grey_scale.h"
#include "kom2zaf/preview/preview.h"

namespace kom2zaf {

namespace {

// Buffers of one frame, reused for every frame of the run, and the greys of the run.
struct FrameBuffers {
  std::array<uint8_t, zaf::kKomPaletteBytes> palette{};
  std::array<uint8_t, zaf::kKomPixelBytes> pixels{};
  GreyTable greys{};
  std::array<uint8_t, zaf::kGreyFrameBytes> grey_frame{};
  TripleGreys triple_greys{};
};

}  // namespace

RunStatus convert_capture(std::FILE* in, std::FILE* out, const Settings& settings,
                          const Progress& progress) {
  const GreyScale scale =
      make_grey_scale(settings.green_weight, settings.red_weight, settings.blue_weight,
                      settings.black_level, settings.white_level);
  switch (check_grey_scale(scale)) {
    case ScaleStatus::ok: break;
    case ScaleStatus::zero_weight_sum: return RunStatus::zero_weight_sum;
    case ScaleStatus::zero_level_range: return RunStatus::zero_level_range;
  }

  zaf::KomHeader header;
  switch (zaf::read_kom_header(in, header)) {
    case zaf::KomStatus::ok: break;
    case zaf::KomStatus::bad_magic: return RunStatus::bad_magic;
    case zaf::KomStatus::short_header: return RunStatus::short_header;
  }
  if (header.frame_count < 0) return RunStatus::count_out_of_range;

  if (settings.end_bound < settings.start_frame) return RunStatus::bad_bounds;
  const int16_t end_bound = std::min(settings.end_bound, header.frame_count);
  const int16_t frame_rate =
      zaf::derive_frame_rate(zaf::kom_sample_rate(header.rate_code), header.block_size);

  // The reserved byte after the rate code; a capture may end here when nothing follows.
  (void)std::getc(in);

  // The count as read, whatever part of the capture is converted below.
  if (!settings.no_header)
    zaf::write_zaf_header(out, zaf::kZaf3Magic, uint16_t(header.frame_count),
                          uint8_t(frame_rate & 0xFF));
  preview::open_preview();
  if (progress.summary) progress.summary(header.frame_count, frame_rate);

  FrameBuffers buf;
  make_triple_greys(scale, buf.triple_greys);
  for (int16_t index = 0; index < end_bound; ++index) {
    if (preview::check_keys()) break;
    if (progress.frame) progress.frame(index);
    if (index < settings.start_frame) {
      zaf::skip_forward(in, zaf::kKomFrameBytes);  // a move past the end shows at the next read
      continue;
    }
    // A short palette read is left to the pixel read that follows, which then fails.
    (void)std::fread(buf.palette.data(), 1, buf.palette.size(), in);
    grey_table_from_palette(buf.palette, buf.triple_greys, buf.greys);
    if (std::fread(buf.pixels.data(), 1, buf.pixels.size(), in) != buf.pixels.size())
      return RunStatus::input_too_short;
    if (preview::showing())
      convert_frame(buf.pixels, buf.greys, buf.grey_frame, preview::show_pixel);
    else
      pack_frame(buf.pixels, buf.greys, buf.grey_frame);
    if (std::fwrite(buf.grey_frame.data(), 1, buf.grey_frame.size(), out) !=
        buf.grey_frame.size())
      return RunStatus::write_error;
    preview::pace_frame(frame_rate);
  }
  return RunStatus::ok;
}

}  // namespace kom2zaf
