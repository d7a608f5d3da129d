// What the capture writers and the builder return: ok, or what went wrong, for the program
// to turn into its own message.
#pragma once

namespace zaf::capture {

enum class Status {
  ok,
  write_error,        // the output took less than it was given
  spool_unavailable,  // no temporary file could be made to hold the sound
  spool_error,        // the sound held in the temporary file could not be written or read back
  picture_error,      // the picture coder could not make a frame
  no_picture,         // frames are still to be made and no picture was ever given
  wrong_layout,       // frames or blocks beyond the header's count (or short of it at the finish),
                      // or a block of another size
};

// A short lower-case description, without a file name.
const char* status_text(Status status);

}  // namespace zaf::capture
