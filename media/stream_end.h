// Whether a media file read to its end held all that its container states: the frame
// count in its header or index, its duration, and how it closes (a GIF's trailer, the end
// of stream mark on an Ogg file's last page). A
// file cut short often still opens and decodes; only this comparison shows what is gone.
#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace media {

// What was read of the picture stream.
struct PictureTally {
  int64_t packets = 0;       // picture packets read
  bool from_start = true;    // read from the first packet on (no seek)
  double end = 0;            // seconds: where the last picture read ends, from time 0 (its stream's start)
};

// Empty when the file is whole as far as its container tells; otherwise what is missing,
// as in "ends early: 49 of the 100 frames it states are there". An Ogg file's last page
// is read again to see that it closes a stream.
std::string missing_end(AVFormatContext& format, int picture_stream, const PictureTally& tally);

}  // namespace media
