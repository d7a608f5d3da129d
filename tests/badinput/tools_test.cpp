// The bad-input matrix of the extra tools: komgen's output and zafplay's clip and exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/badinput/matrix.h"

namespace {

using badinput::cut;
using badinput::Holds;
using badinput::patched;
using badinput::Row;
using badinput::Stream;

// "file" is a regular file, so a path below it fails with "Not a directory", while "full" leads to
// /dev/full, which opens normally and refuses the write. That is why only the last row expects a
// write error.
TEST(BadInput, KomgenOutput) {
  std::vector<Row> rows = {
      {"output under a regular file", {"-n", "2", "-o", "file/x"}, 1,
       "komgen: file/x: cannot create: Not a directory"},
      {"output is a folder", {"-n", "2", "-o", "dir"}, 1,
       "komgen: dir: cannot create: Is a directory"},
      {"output in a missing folder", {"-n", "2", "-o", "missing/x"}, 1,
       "komgen: missing/x: cannot create: No such file or directory"},
      {"output on a full disk", {"-n", "2", "-o", "full"}, 1, "komgen: full: write error"},
  };
  badinput::run_rows("komgen", Stream::err, rows);
}

// Rows name their damaged copy "c". In good.z4 the frame count sits at offset 5, low byte first,
// so {0xFF, 0x7F} reads as 32767; the file still has records 0 to 2 only, and the error names
// frame 3. The ZAF3 cut keeps the 9-byte header, one frame of 96 x 92 x 2 / 8 = 2208 bytes and 1
// byte more, so it ends inside frame 1. The cuts at 12 and 20 leave 3 bytes after a 9-byte header
// and 1 byte after a 19-byte one.
TEST(BadInput, ZafplayClip) {
  const std::string not_clip = "not a KOM capture or a ZAF3, ZAF4 or ZAF5 clip";
  const std::string cut_short = "the header is cut short";
  // A broken clip exports nothing: no sheet or sound file is made from it.
  std::vector<Row> rows = {
      {"empty file", {"--sheet=s.png", "empty"}, 1, "zafplay: empty: " + not_clip,
       {"s.png", Holds::nothing}},
      {"missing clip", {"missing"}, 1, "zafplay: missing: cannot open the clip"},
      {"clip is a folder", {"dir"}, 1, "zafplay: dir: cannot open the clip"},
      {"clip is /dev/zero", {"zero"}, 1, "zafplay: zero: " + not_clip},
      {"wrong magic", {"--sheet=s.png", "c"}, 1, "zafplay: c: " + not_clip,
       {"s.png", Holds::nothing}, {{"c", patched("good.z4", 3, {'6'})}}},
      {"ZAF3 cut inside frame 1", {"--sheet=s.png", "c"}, 1,
       "zafplay: c: the clip ends inside frame 1; the header says 3 frames",
       {"s.png", Holds::nothing}, {{"c", cut("good.z3", 9 + 2208 + 1)}}},
      {"ZAF4 cut inside record 0", {"--sheet=s.png", "c"}, 1,
       "zafplay: c: the clip ends inside the record of frame 0; the header says 3 frames",
       {"s.png", Holds::nothing}, {{"c", cut("good.z4", 12)}}},
      {"ZAF5 cut inside sound block 0", {"--wav=s.wav", "c"}, 1,
       "zafplay: c: the clip ends inside the sound block of frame 0; the header says 3 frames",
       {"s.wav", Holds::nothing}, {{"c", cut("good.z5", 20)}}},
      {"largest count 32767", {"--sheet=s.png", "c"}, 1,
       "zafplay: c: the clip ends inside the record of frame 3; the header says 32767 frames",
       {"s.png", Holds::nothing}, {{"c", patched("good.z4", 5, {0xFF, 0x7F})}}},
      {"count 65535", {"--sheet=s.png", "c"}, 1,
       "zafplay: c: the clip ends inside the record of frame 3; the header says 65535 frames",
       {"s.png", Holds::nothing}, {{"c", patched("good.z4", 5, {0xFF, 0xFF})}}},
      {"ZAF5 of another geometry", {"c"}, 1,
       "zafplay: c: frames of 97 x 92 pixels at 2 bits are not supported (only 96 x 92 at 2 bits)",
       {}, {{"c", patched("good.z5", 7, {97})}}},
      // Exports that cannot be written: the message names the file (the reason comes from
      // the system or the library).
      {"sheet under a regular file", {"--sheet=file/x", "good.z5"}, 1, "zafplay: file/x: *"},
      {"sheet on a full disk", {"--sheet=full", "good.z5"}, 1, "zafplay: full: *"},
      {"sheet is a folder", {"--sheet=dir", "good.z5"}, 1, "zafplay: dir: *"},
      {"sound on a full disk", {"--wav=full", "good.z5"}, 1, "zafplay: full: *"},
      {"frames under a regular file", {"--frames-dir=file/x", "good.z5"}, 1, "zafplay: file/x: *"},
  };
  // Cut inside each header at every byte.
  for (const char* file : {"good.z3", "good.z4", "good.z5"}) {
    // These lengths must match the formats: a cut at or beyond the header's end would give a
    // different message from the one expected below.
    const size_t header = std::string(file) == "good.z5" ? 19 : 9;
    // Below 4 bytes the magic is incomplete and the file is not recognised as a clip; from 4 bytes
    // on it is, and the header is reported as short. The three files add 9 + 9 + 19 = 37 rows.
    for (size_t n = 0; n < header; ++n)
      rows.push_back({std::string(file) + " header cut to " + std::to_string(n) + " bytes",
                      {"--sheet=s.png", "c"}, 1, "zafplay: c: " + (n < 4 ? not_clip : cut_short),
                      {"s.png", Holds::nothing}, {{"c", cut(file, n)}}});
  }
  badinput::run_rows("zafplay", Stream::err, rows);
}

}  // namespace
