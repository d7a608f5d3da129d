// Damaged media files for tests: synthetic media (synthetic_media.h) encoded again by the
// ffmpeg program in forms the test maker does not write (pictures in slices, AC-3 sound),
// then broken inside chosen packets, found through the media libraries, so that a file
// is damaged the same way every time. Players play such files through: the decoder
// conceals a slice it cannot read, and skips a sound frame it cannot decode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/tests/synthetic_media.h"

namespace synthetic {

enum class Damage {
  none,         // the file the others break, whole
  slice,        // the first slice of the second key picture names a non-intra slice in its IDR unit
  picture,      // every slice of the first picture after it that nothing is predicted from: it gives none
  refused,      // the first slice of the second key picture names a P slice, and the decoder refuses
                // the whole picture (it complains, and returns an error, with a later one when threaded)
  most_slices,  // so does the first slice of four pictures in five
  every_slice,  // so does every slice of every picture: nothing decodes
  sound_frame,  // the sound frame in the middle names a frame size other than its own
};

// Where the damage went: the packets broken, by number among their stream's (from 0, in
// file order), and the first one's time and length in seconds from the stream's start.
struct Broken {
  std::vector<int64_t> packets;
  int64_t stream_packets = 0;  // packets of that stream
  double time = 0, duration = 0;
};

// Writes the file at path: an .mp4 (H.264 in four slices a picture, a key picture each
// second, two pictures nothing is predicted from between the others, AAC sound) for none,
// the slices and picture, an .avi (MPEG-4 pictures, AC-3 sound) for none and sound_frame. False with a reason in error, "no ffmpeg program" when there is none.
bool write_damaged_media(const std::string& path, const MediaSettings& settings, Damage damage,
                         Broken& broken, std::string& error);

}  // namespace synthetic
