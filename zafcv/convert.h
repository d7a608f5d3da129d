// The ZAF3 to ZAF4 conversion over open streams: header, frame ring, filter, coder, records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

namespace zafcv {

enum class ConvertStatus {
  ok,
  bad_magic,     // the input does not start with "ZAF3"; nothing was written
  short_header,  // the input ends inside its header; nothing was written
  count_out_of_range,  // the count reads as negative (32768 and up); nothing was written
  write_error,   // a record write came out short; the records before it were written
};

struct ConvertResult {
  ConvertStatus status = ConvertStatus::ok;
  int16_t frame_count = 0;  // the header's count, as the signed number the loop compares
  int frames_read = 0;      // complete frames found in the input
};

// Which filter and coder a conversion runs: the fast ones, or the simple ones that they are
// checked against.
enum class Cores { fast, reference };

// What a conversion reports as it goes (console_progress.h prints zafcv's own text); a
// callback left empty is not called.
struct Progress {
  // Once the header is read and its count checked.
  std::function<void(int16_t frame_count)> started;
  // Before each frame, numbered from 1.
  std::function<void(int number)> frame;
};

// Reads the ZAF3 header from in, writes the ZAF4 header and one record per counted frame
// to out, filtering each frame first in modes 1 and 2, reporting to progress.
ConvertResult convert_clip(std::FILE* in, std::FILE* out, int16_t mode, int16_t level,
                           const Progress& progress, Cores cores = Cores::fast);

}  // namespace zafcv
