/*
 * Maps a Status to a fixed phrase, with a case for each enumerator and no default.
 */
#include "capture/status.h"

namespace zaf::capture {

const char* status_text(Status status) {
  switch (status) {
    case Status::ok: return "done";
    case Status::write_error: return "write error";
    case Status::spool_unavailable: return "cannot make a temporary file for the sound";
    case Status::spool_error: return "cannot write the sound to a temporary file";
    case Status::picture_error: return "cannot make a palette for a frame";
    case Status::no_picture: return "no picture to show in the frames";
    case Status::wrong_layout: return "the frames or the sound do not match the capture's header";
  }
  // Reached only by a value that is none of the enumerators, so the caller still gets a string.
  return "unknown failure";
}

}  // namespace zaf::capture
