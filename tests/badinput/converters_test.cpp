// The bad-input matrix of the four frame converters: kom2zaf, pcmlift, zafcv and zafpls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/badinput/matrix.h"
#include "tests/support/sjis.h"

namespace {

using badinput::Bytes;
using badinput::cut;
using badinput::Holds;
using badinput::Link;
using badinput::patched;
using badinput::Row;
using badinput::Stream;
using badinput::standard_file;

// Feeds four command-line converters inputs that are empty, cut, patched, missing or not regular
// files, and outputs that cannot be opened, cannot be written or are the input itself. Each test
// builds a table of rows, giving the arguments, exit status, expected message and what the output
// must hold, and hands it to badinput::run_rows with the program's name. Bad files are made by
// cut() and patched() from standard good ones, and good outputs serve as references. Fixed cases
// are listed first; loops then add a row for each header length and, except for zafcv, for each
// large count.
const std::string kNotKom3 = zaftest::sjis("このファイルは KOM3 形式ではありません。");
const std::string kNotZaf3 = zaftest::sjis("このファイルは ZAF3 形式ではありません。");
const std::string kNotZaf4 = zaftest::sjis("このファイルは ZAF4 形式ではありません。");
// Expected of zafpls when a frame record is missing or cut.
const std::string kBroken = zaftest::sjis("ファイルが壊れています。");
// Expected of zafpls on a full disk, where the other three converters say "file write error".
const std::string kCannotWrite = zaftest::sjis("書き込み出来ません。");
const std::string kKomCutShort = "KOM header is cut short.";
// 32767 is the largest signed 16-bit number. kom2zaf, pcmlift and zafcv refuse counts above it;
// zafpls takes the count as unsigned and has no such message.
const std::string kCountOutOfRange = "frame count is out of range (0..32767).";
const std::string kSameFile = "Input and output are the same file.";
const std::string kOutputOpen = "Output file open error.";

// A count of 32767, 32768 and 65535 in a header field, in the file's byte order.
struct Count {
  // Becomes the title of the row.
  const char* what;
  // Kept as separate bytes because the order differs by format: KOM rows patch in high then low,
  // ZAF4 rows low then high.
  uint8_t high, low;
};
// The three values sit on both sides of the signed 16-bit limit: 0x7FFF is the last one accepted
// as a signed count, 0x8000 and 0xFFFF would be negative.
constexpr Count kLargeCounts[] = {{"largest count 32767", 0x7F, 0xFF},
                                  {"count 32768", 0x80, 0x00},
                                  {"count 65535", 0xFF, 0xFF}};

// kom2zaf gets only an input name here and derives the output from it, so c.kom is expected to
// give c.ZAF. Rows that need the output to be a folder, a link or the input therefore prepare
// something under that derived name.
TEST(BadInput, Kom2zaf) {
  // Length of the header of good.kom including its reserved byte, so the first frame starts at
  // offset h.
  const size_t h = badinput::kom_header_bytes();
  // Six header bytes remain from the count on: count 2, block size 2, rate code 1, reserved 1. A
  // frame is 9216 bytes in the capture and 2208 in the ZAF3 output, after a 9-byte header; a run
  // that fails in frame 1 thus leaves 9 + 2208 = 2217 bytes.
  const size_t count_at = h - 6, frame = 9216, grey = 2208;
  std::vector<Row> rows = {
      {"empty file", {"empty"}, 1, kNotKom3, {"empty.ZAF", Holds::empty}},
      {"wrong magic", {"bad.kom"}, 1, kNotKom3, {"bad.ZAF", Holds::empty},
       {{"bad.kom", patched("good.kom", 0, {'K', 'O', 'M', '4'})}}},
      {"magic in lower case", {"bad.kom"}, 1, kNotKom3, {"bad.ZAF", Holds::empty},
       {{"bad.kom", patched("good.kom", 0, {'k', 'o', 'm', '3'})}}},
      {"cut inside frame 0", {"c.kom"}, 1, "input file too short.",
       {"c.ZAF", Holds::start_of, "good.z3"}, {{"c.kom", cut("good.kom", h + 100)}}},
      {"cut inside frame 1", {"c.kom"}, 1, "input file too short.",
       {"c.ZAF", Holds::size, "", 9 + grey}, {{"c.kom", cut("good.kom", h + frame + 9000)}}},
      {"cut inside the sound, which kom2zaf does not read", {"c.kom"}, 0, "",
       {"c.ZAF", Holds::same_as, "good.z3"}, {{"c.kom", cut("good.kom", h + 3 * frame + 5)}}},
      {"count 0", {"c.kom"}, 0, "", {"c.ZAF", Holds::size, "", 9},
       {{"c.kom", patched("good.kom", count_at, {0, 0})}}},
      {"missing input", {"missing"}, 1, "file not found.", {"missing.ZAF", Holds::nothing}},
      {"input is a folder", {"dir"}, 1, "file not found.", {"dir.ZAF", Holds::nothing}},
      {"input is a FIFO", {"fifo"}, 0, "", {"fifo.ZAF", Holds::same_as, "good.z3"}, {}, {},
       "good.kom"},
      {"input is /dev/zero", {"zero"}, 1, kNotKom3, {"zero.ZAF", Holds::empty}},
      {"output is a folder", {"good.kom"}, 1, kOutputOpen, {}, {}, {}, "", {"good.ZAF"}},
      {"output in a folder that cannot be written", {"good.kom"}, 1, kOutputOpen,
       {"good.ZAF", Holds::nothing}, {}, {}, "", {}, true},
      {"output on a full disk", {"good.kom"}, 1, "file write error.", {}, {},
       {{"good.ZAF", "/dev/full"}}},
      {"output is the input by name", {"same.ZAF"}, 1, kSameFile, {},
       {{"same.ZAF", standard_file("good.kom")}}},
      {"output is a symlink to the input", {"good.kom"}, 1, kSameFile, {}, {},
       {{"good.ZAF", "good.kom"}}},
      {"output is a hard link to the input", {"good.kom"}, 1, kSameFile, {}, {},
       {{"good.ZAF", "good.kom", true}}},
  };
  // Cut inside the header at every byte: before the magic is whole it is not a capture; then
  // the header is cut short, until only the reserved byte is missing, which is not needed,
  // so that the first frame is found missing.
  for (size_t n = 0; n < h; ++n) {
    // The order of the tests matters: lengths 0 to 3 lack a whole magic, 4 to h - 2 lack a needed
    // field, and h - 1 lacks only the reserved byte.
    const std::string message = n < 4 ? kNotKom3 : n < h - 1 ? kKomCutShort : "input file too short.";
    // At h - 1 the header has been accepted, so the output is compared with the beginning of
    // good.z3 instead of having to be empty.
    rows.push_back({"header cut to " + std::to_string(n) + " bytes", {"c.kom"}, 1, message,
                    {"c.ZAF", n < h - 1 ? Holds::empty : Holds::start_of, "good.z3"},
                    {{"c.kom", cut("good.kom", n)}}});
  }
  for (const Count& c : kLargeCounts) {
    // The top bit of the high byte decides: clear means at most 32767, set means 32768 or more.
    const bool in_range = c.high < 0x80;
    // An accepted 32767 fails only when the input runs out. The three real frames are converted
    // first, which leaves 9 + 3 x 2208 = 6633 bytes; a refused count leaves an empty file.
    rows.push_back({c.what, {"c.kom"}, 1, in_range ? "input file too short." : kCountOutOfRange,
                    {"c.ZAF", in_range ? Holds::size : Holds::empty, "", 9 + 3 * grey},
                    {{"c.kom", patched("good.kom", count_at, {c.high, c.low})}}});
  }
  badinput::run_rows("kom2zaf", Stream::err, rows);
}

// The output is named in each row, so the rules for deriving a name play no part. Unlike kom2zaf,
// pcmlift copies sound and skips the frames, so input that ends within the frames yields no output
// bytes at all.
TEST(BadInput, Pcmlift) {
  const size_t h = badinput::kom_header_bytes();
  const size_t count_at = h - 6, frame = 9216;
  // The full length of the capture, used to cut it 50 bytes before its end, within the last sound
  // block. Blocks before that one may already be written, hence the comparison with the start of
  // good.adp.
  const size_t size = standard_file("good.kom").size();
  std::vector<Row> rows = {
      {"empty file", {"empty", "o.adp"}, 1, kNotKom3, {"o.adp", Holds::empty}},
      {"wrong magic", {"bad", "o.adp"}, 1, kNotKom3, {"o.adp", Holds::empty},
       {{"bad", patched("good.kom", 0, {'K', 'O', 'X', '3'})}}},
      {"cut inside the frames", {"c", "o.adp"}, 1, "Input file error.", {"o.adp", Holds::empty},
       {{"c", cut("good.kom", h + frame + 10)}}},
      {"cut inside the last sound block", {"c", "o.adp"}, 1, "Input file error.",
       {"o.adp", Holds::start_of, "good.adp"}, {{"c", cut("good.kom", size - 50)}}},
      {"count 0", {"c", "o.adp"}, 0, "", {"o.adp", Holds::empty},
       {{"c", patched("good.kom", count_at, {0, 0})}}},
      {"missing input", {"missing", "o.adp"}, 1, "file not found.", {"o.adp", Holds::nothing}},
      {"input is a folder", {"dir", "o.adp"}, 1, "file not found.", {"o.adp", Holds::nothing}},
      {"input is a FIFO", {"fifo", "o.adp"}, 0, "", {"o.adp", Holds::same_as, "good.adp"}, {}, {},
       "good.kom"},
      {"input is /dev/zero", {"zero", "o.adp"}, 1, kNotKom3, {"o.adp", Holds::empty}},
      {"output under a regular file", {"good.kom", "file/x"}, 1, kOutputOpen},
      {"output is a folder", {"good.kom", "dir"}, 1, kOutputOpen},
      {"output on a full disk", {"good.kom", "full"}, 1, "file write error."},
      {"output is the input by name", {"good.kom", "good.kom"}, 1, kSameFile},
      {"output is a symlink to the input", {"good.kom", "lnk"}, 1, kSameFile, {}, {},
       {{"lnk", "good.kom"}}},
      {"output is a hard link to the input", {"good.kom", "hard"}, 1, kSameFile, {}, {},
       {{"hard", "good.kom", true}}},
  };
  for (size_t n = 0; n < h; ++n) {
    // With only the reserved byte missing, the header is whole: the sound is not there.
    const std::string message = n < 4 ? kNotKom3 : n < h - 1 ? kKomCutShort : "Input file error.";
    // The output is empty at each of these lengths, h - 1 included, since the first sound read
    // finds nothing.
    rows.push_back({"header cut to " + std::to_string(n) + " bytes", {"c", "o.adp"}, 1, message,
                    {"o.adp", Holds::empty}, {{"c", cut("good.kom", n)}}});
  }
  // With 32767 frames the sound would begin about 32767 x 9216 = 301980672 bytes into the file,
  // far past its end. The count is accepted, but the first read fails and nothing is written.
  for (const Count& c : kLargeCounts) {
    const bool in_range = c.high < 0x80;
    rows.push_back({c.what, {"c", "o.adp"}, 1, in_range ? "Input file error." : kCountOutOfRange,
                    {"o.adp", Holds::empty},
                    {{"c", patched("good.kom", count_at, {c.high, c.low})}}});
  }
  badinput::run_rows("pcmlift", Stream::err, rows);
}

// zafcv treats a short clip differently from a bad one: once the 9 header bytes are there and the
// count is in range, missing frames bring a warning and status 0, not a failure. The count lies at
// offset 5, low byte first, so 32767 is patched in as FF 7F.
TEST(BadInput, Zafcv) {
  const std::string kCutShort = "ZAF3 header is cut short.";
  // Builds the expected warning from the number of complete frames and the count in the header. A
  // clip cut at 9 + 2208 + 100 = 2317 bytes holds frame 0 whole and 100 bytes of frame 1, so it is
  // "1 of 3"; a partial frame does not count.
  auto missing_frames = [](int held, int count) {
    return "warning: input holds " + std::to_string(held) + " of " + std::to_string(count) +
           " frames; missing frames repeat the last complete one.";
  };
  std::vector<Row> rows = {
      // Names without a '.' get ".ZAF": the rows name their inputs with an extension.
      {"empty file", {"e.z3", "o.z4"}, 1, kNotZaf3, {"o.z4", Holds::empty}, {{"e.z3", {}}}},
      {"a ZAF4 clip", {"good.z4", "o.z4"}, 1, kNotZaf3, {"o.z4", Holds::empty}},
      {"magic in lower case", {"bad.z3", "o.z4"}, 1, kNotZaf3, {"o.z4", Holds::empty},
       {{"bad.z3", patched("good.z3", 0, {'z', 'a', 'f', '3'})}}},
      // A clip shorter than its count is still coded whole: its missing frames repeat.
      {"header alone", {"c.z3", "o.z4"}, 0, missing_frames(0, 3), {}, {{"c.z3", cut("good.z3", 9)}}},
      {"cut inside frame 1", {"c.z3", "o.z4"}, 0, missing_frames(1, 3), {},
       {{"c.z3", cut("good.z3", 9 + 2208 + 100)}}},
      {"largest count 32767", {"c.z3", "o.z4"}, 0, missing_frames(3, 32767), {},
       {{"c.z3", patched("good.z3", 5, {0xFF, 0x7F})}}},
      {"count 32768", {"c.z3", "o.z4"}, 1, kCountOutOfRange, {"o.z4", Holds::empty},
       {{"c.z3", patched("good.z3", 5, {0x00, 0x80})}}},
      {"count 65535", {"c.z3", "o.z4"}, 1, kCountOutOfRange, {"o.z4", Holds::empty},
       {{"c.z3", patched("good.z3", 5, {0xFF, 0xFF})}}},
      {"missing input", {"missing.z3", "o.z4"}, 1, "Input file not found.",
       {"o.z4", Holds::nothing}},
      {"input is a folder", {"dir.z3", "o.z4"}, 1, "Input file not found.",
       {"o.z4", Holds::nothing}, {}, {}, "", {"dir.z3"}},
      {"input is a FIFO", {"-M2", "f.z3", "o.z4"}, 0, "", {"o.z4", Holds::same_as, "good.z4"}, {},
       {{"f.z3", "fifo"}}, "good.z3"},
      {"input is /dev/zero", {"z.z3", "o.z4"}, 1, kNotZaf3, {"o.z4", Holds::empty}, {},
       {{"z.z3", "/dev/zero"}}},
      {"output under a regular file", {"good.z3", "file/x"}, 1, kOutputOpen},
      {"output is a folder", {"good.z3", "d.z4"}, 1, kOutputOpen, {}, {}, {}, "", {"d.z4"}},
      {"output on a full disk", {"good.z3", "o.z4"}, 1, "file write error", {}, {},
       {{"o.z4", "/dev/full"}}},
      {"output is the input by name", {"good.z3", "good.z3"}, 1, kSameFile},
      {"output is a symlink to the input", {"good.z3", "l.z4"}, 1, kSameFile, {}, {},
       {{"l.z4", "good.z3"}}},
      {"output is a hard link to the input", {"good.z3", "h.z4"}, 1, kSameFile, {}, {},
       {{"h.z4", "good.z3", true}}},
  };
  // Stops at 8 because 9 bytes are a whole header, which the "header alone" row expects to
  // succeed. Lengths 0 to 3 fail on the magic, 4 to 8 on the missing fields.
  for (size_t n = 0; n < 9; ++n)
    rows.push_back({"header cut to " + std::to_string(n) + " bytes", {"c.z3", "o.z4"}, 1,
                    n < 4 ? kNotZaf3 : kCutShort, {"o.z4", Holds::empty},
                    {{"c.z3", cut("good.z3", n)}}});
  badinput::run_rows("zafcv", Stream::err, rows);
}

TEST(BadInput, Zafpls) {
  const Bytes& z4 = standard_file("good.z4");
  const Bytes& z5 = standard_file("good.z5");
  // Read low byte first: 08 02 would give 520. The large-count rows need it: after the three real
  // frames, a fourth sound block is written before its record is found missing, so the output is
  // z5.size() + block bytes.
  const size_t block = size_t(z5[16] | z5[17] << 8);  // the sound block length
  // Size of record 0 with its two length bytes, which do not count themselves. A stored length of
  // 300 gives 302, so record 1 starts at 9 + 302 = 311, and the row that cuts 7 bytes further ends
  // the clip inside it.
  const size_t first_record = 2 + size_t(z4[9] | z4[10] << 8);
  std::vector<Row> rows = {
      {"empty clip", {"empty", "good.pcm", "o.z5"}, 1, kNotZaf4, {"o.z5", Holds::empty}},
      {"empty sound: silence", {"good.z4", "empty", "o.z5"}, 0, "",
       {"o.z5", Holds::size, "", z5.size()}},
      {"a ZAF3 clip", {"good.z3", "good.pcm", "o.z5"}, 1, kNotZaf4, {"o.z5", Holds::empty}},
      // The header says three frames: the broken frame's sound block is written before its
      // record is found missing.
      {"header alone", {"c.z4", "good.pcm", "o.z5"}, 1, kBroken,
       {"o.z5", Holds::start_of, "good.z5"}, {{"c.z4", cut("good.z4", 9)}}},
      {"cut inside record 1", {"c.z4", "good.pcm", "o.z5"}, 1, kBroken,
       {"o.z5", Holds::start_of, "good.z5"}, {{"c.z4", cut("good.z4", 9 + first_record + 7)}}},
      {"missing clip", {"missing", "good.pcm", "o.z5"}, 1, "Input file not found.",
       {"o.z5", Holds::nothing}},
      {"missing sound", {"good.z4", "missing", "o.z5"}, 1, "PCM file not found.",
       {"o.z5", Holds::nothing}},
      {"clip is a folder", {"dir", "good.pcm", "o.z5"}, 1, "Input file not found.",
       {"o.z5", Holds::nothing}},
      {"sound is a folder", {"good.z4", "dir", "o.z5"}, 1, "PCM file not found.",
       {"o.z5", Holds::nothing}},
      {"clip is a FIFO", {"fifo", "good.pcm", "o.z5"}, 0, "", {"o.z5", Holds::same_as, "good.z5"},
       {}, {}, "good.z4"},
      {"sound is a FIFO", {"good.z4", "fifo", "o.z5"}, 0, "", {"o.z5", Holds::same_as, "good.z5"},
       {}, {}, "good.pcm"},
      {"clip is /dev/zero", {"zero", "good.pcm", "o.z5"}, 1, kNotZaf4, {"o.z5", Holds::empty}},
      {"sound is /dev/zero", {"good.z4", "zero", "o.z5"}, 0, "",
       {"o.z5", Holds::size, "", z5.size()}},
      {"output under a regular file", {"good.z4", "good.pcm", "file/x"}, 1, kOutputOpen},
      {"output is a folder", {"good.z4", "good.pcm", "d.z5"}, 1, kOutputOpen, {}, {}, {}, "",
       {"d.z5"}},
      {"output on a full disk", {"good.z4", "good.pcm", "o.z5"}, 1, kCannotWrite, {}, {},
       {{"o.z5", "/dev/full"}}},
      {"output is the clip by name", {"good.z4", "good.pcm", "good.z4"}, 1, kSameFile},
      {"output is the sound by name", {"good.z4", "good.pcm", "good.pcm"}, 1, kSameFile},
      {"output is a symlink to the clip", {"good.z4", "good.pcm", "l.z5"}, 1, kSameFile, {}, {},
       {{"l.z5", "good.z4"}}},
      {"output is a hard link to the sound", {"good.z4", "good.pcm", "h.z5"}, 1, kSameFile, {},
       {}, {{"h.z5", "good.pcm", true}}},
  };
  // A header shorter than 9 bytes is refused before anything is written, so the output is empty.
  // With all 9 bytes present the "header alone" row applies, where a sound block may already be
  // out.
  for (size_t n = 0; n < 9; ++n)
    rows.push_back({"header cut to " + std::to_string(n) + " bytes", {"c.z4", "good.pcm", "o.z5"},
                    1, n < 4 ? kNotZaf4 : "ZAF4 header is cut short.", {"o.z5", Holds::empty},
                    {{"c.z4", cut("good.z4", n)}}});
  // The count is unsigned in a ZAF4 file: every count is muxed until a record is missing.
  for (const Count& c : kLargeCounts)
    rows.push_back({c.what, {"c.z4", "good.pcm", "o.z5"}, 1, kBroken,
                    {"o.z5", Holds::size, "", z5.size() + block},
                    {{"c.z4", patched("good.z4", 5, {c.low, c.high})}}});
  // Messages are expected on standard error, as for the other three converters.
  badinput::run_rows("zafpls", Stream::err, rows);
}

}  // namespace
