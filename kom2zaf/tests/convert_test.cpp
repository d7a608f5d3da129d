// The conversion over open streams: header, summary, frame loop, bounds and the preview
// calls, with a preview that records them.
#include "kom2zaf/convert.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/zaf.h"
#include "kom2zaf/console_progress.h"
#include "kom2zaf/tests/recording_preview.h"
#include "tests/support/fixtures.h"

namespace {

using kom2zaf::RunStatus;
using zaftest::Bytes;

constexpr size_t kFrame = zaf::kGreyFrameBytes;

// Frame f of these captures is uniformly grey f % 4.
zaftest::KomFrame grey_frame(int f) {
  // Under the default settings these intensities give greys 0, 1, 2 and 3. For 6, (6 - 4) x 16 / 8
  // is level 4, and four levels make one grey step, so the grey is 1. For 15 the level would be 22
  // and is clamped to 15, which is grey 3.
  static const uint8_t intensity[4] = {0, 6, 8, 15};
  zaftest::KomFrame frame;
  const uint8_t i = intensity[f % 4];
  frame.palette = zaftest::uniform_palette(i, i, i);
  // The colour numbers vary across the frame, yet the palette gives them all one intensity, so the
  // packed result stays uniform.
  for (size_t p = 0; p < frame.pixels.size(); ++p) frame.pixels[p] = uint8_t(p);
  return frame;
}

// The count in the header and the frames that follow are separate arguments, so a test can build a
// capture that promises more than it holds.
Bytes capture(uint16_t count, int frames_present, uint8_t rate_code = 4,
              uint16_t block_size = 560) {
  zaftest::KomCapture c;
  c.frame_count = count;
  c.block_size = block_size;
  c.rate_code = rate_code;
  for (int f = 0; f < frames_present; ++f) c.frames.push_back(grey_frame(f));
  return zaftest::make_kom(c);
}

Bytes zaf3_header(uint16_t count, uint8_t rate) { return zaftest::make_zaf3(count, rate, {}); }

// Multiplying by 0x55 repeats the two-bit grey in all four pixels of a byte: grey 2 becomes 0xAA,
// or 10 10 10 10.
Bytes grey_bytes(int f) { return Bytes(kFrame, uint8_t(0x55 * (f % 4))); }

// The ZAF3 header (unless left out) and frames first..last of the captures above.
Bytes expected_output(bool header, uint16_t count, uint8_t rate, int first, int last) {
  // A last below first skips the loop and leaves the header alone. Callers pass 0 and -1 to say
  // that no frame is written.
  Bytes b = header ? zaf3_header(count, rate) : Bytes{};
  for (int f = first; f <= last; ++f) {
    const Bytes g = grey_bytes(f);
    b.insert(b.end(), g.begin(), g.end());
  }
  return b;
}

std::string summary(const char* name, int count, int rate) {
  return std::string(15, '\n') + name + "\nframes = " + std::to_string(count) + "\n" +
         std::to_string(rate) + " frames/sec\n\n";
}

std::string progress(int first, int last) {
  std::string s;
  // Each index ends in a carriage return, so a terminal would overwrite it with the next. A last
  // of -1 gives an empty string.
  for (int i = first; i <= last; ++i) s += std::to_string(i) + "\r";
  return s;
}

struct Outcome {
  RunStatus status;
  Bytes output;
  std::string console;
  long input_left;  // input bytes not read
};

Bytes read_all(std::FILE* f) {
  Bytes b;
  std::rewind(f);
  // The character is kept in an int so that a 0xFF byte stays distinct from EOF.
  for (int c; (c = std::getc(f)) != EOF;) b.push_back(uint8_t(c));
  return b;
}

// Runs the conversion with in as input; the preview log is reset first, stop_at_check kept.
Outcome run_on(std::FILE* in, const kom2zaf::Settings& settings, int stop_at_check) {
  kom2zaftest::reset_preview_log();
  kom2zaftest::preview_log().stop_at_check = stop_at_check;
  std::FILE* out = std::tmpfile();
  char* text = nullptr;
  size_t size = 0;
  std::FILE* console = open_memstream(&text, &size);
  Outcome r{};
  r.status =
      kom2zaf::convert_capture(in, out, settings, kom2zaf::console_progress("clip.ZAF", console));
  // The position is taken before the seek to the end, because the difference between the two is
  // what the conversion left unread. On a pipe ftell fails with -1, and input_left then becomes
  // -1.
  long here = std::ftell(in);
  std::fseek(in, 0, SEEK_END);
  r.input_left = here < 0 ? -1 : std::ftell(in) - here;
  r.output = read_all(out);
  std::fclose(out);
  std::fclose(console);
  r.console.assign(text, size);
  std::free(text);
  return r;
}

Outcome run(const Bytes& kom, const kom2zaf::Settings& settings = {}, int stop_at_check = -1) {
  std::FILE* in = std::tmpfile();
  // The data pointer of an empty vector may be null, so the write is skipped. The temporary file
  // then stays empty, which the empty-file case relies on.
  if (!kom.empty()) std::fwrite(kom.data(), 1, kom.size(), in);
  std::rewind(in);
  Outcome r = run_on(in, settings, stop_at_check);
  std::fclose(in);
  return r;
}

kom2zaf::Settings bounded(int16_t start, int16_t end_bound) {
  kom2zaf::Settings s;
  s.start_frame = start;
  s.end_bound = end_bound;
  return s;
}

TEST(Convert, WholeCapture) {
  const Outcome r = run(capture(5, 5));
  EXPECT_EQ(r.status, RunStatus::ok);
  EXPECT_EQ(r.output, expected_output(true, 5, 14, 0, 4));
  EXPECT_EQ(r.console, summary("clip.ZAF", 5, 14) + progress(0, 4));
  // These captures carry no sound, so the last frame ends the file and a full conversion leaves no
  // bytes over.
  EXPECT_EQ(r.input_left, 0);
  const auto& log = kom2zaftest::preview_log();
  // The log holds one o at the start, a k for each index the loop reaches and a p for each frame
  // written, so five converted frames give five kp pairs.
  EXPECT_EQ(log.calls, "okpkpkpkpkp");
  EXPECT_EQ(log.paced_rates, std::vector<int16_t>(5, 14));
  // Each pace call comes after all the pixels of its frame have been shown, so the recorded pixel
  // count is a whole frame every time.
  EXPECT_EQ(log.pixels_before_pace, std::vector<int>(5, zaf::kKomPixelBytes));
}

TEST(Convert, BoundsPickFramesAndKeepTheCount) {
  struct Case {
    const char* what;
    // The bound is exclusive: 2 and 4 write frames 2 and 3. Indices below the start still pass
    // through the loop, with a key check and a progress line but no p.
    int16_t start, end_bound;
    int first, last;        // frames written
    int last_index;         // last progress index
    std::string calls;
  } cases[] = {
      {"middle", 2, 4, 2, 3, 3, "okkkpkp"},
      {"end clamped to the count", 3, 100, 3, 5, 5, "okkkkpkpkp"},
      {"end just below start", 4, 4, 0, -1, 3, "okkkk"},
      {"start past the count", 200, 32767, 0, -1, 5, "okkkkkk"},
      {"no frames asked", 0, 0, 0, -1, -1, "o"},
  };
  for (const Case& c : cases) {
    const Outcome r = run(capture(6, 6), bounded(c.start, c.end_bound));
    EXPECT_EQ(r.status, RunStatus::ok) << c.what;
    // The header keeps the capture's own count of 6 even when the bounds let fewer frames through.
    EXPECT_EQ(r.output, expected_output(true, 6, 14, c.first, c.last)) << c.what;
    EXPECT_EQ(r.console, summary("clip.ZAF", 6, 14) + progress(0, c.last_index)) << c.what;
    EXPECT_EQ(kom2zaftest::preview_log().calls, c.calls) << c.what;
  }
}

TEST(Convert, EndBelowStartIsRefusedBeforeAnyOutput) {
  // Here 3 is one below the start of 4 and is refused, while a bound equal to the start is
  // accepted and writes no frame.
  for (int16_t end_bound : {int16_t(3), int16_t(-32768)}) {
    const Outcome r = run(capture(6, 6), bounded(4, end_bound));
    EXPECT_EQ(r.status, RunStatus::bad_bounds) << end_bound;
    EXPECT_TRUE(r.output.empty());
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(kom2zaftest::preview_log().calls, "");
  }
  // -e32767 wraps the bound below the default start.
  const Outcome r = run(capture(6, 6), bounded(0, -32768));
  EXPECT_EQ(r.status, RunStatus::bad_bounds);
}

TEST(Convert, NoHeaderWritesTheFramesAlone) {
  kom2zaf::Settings s;
  s.no_header = true;
  const Outcome r = run(capture(3, 3), s);
  EXPECT_EQ(r.status, RunStatus::ok);
  EXPECT_EQ(r.output, expected_output(false, 3, 14, 0, 2));
  EXPECT_EQ(r.console, summary("clip.ZAF", 3, 14) + progress(0, 2));
}

TEST(Convert, KeysStopTheRunAtAnyIndex) {
  // Stopped at the third check: two frames written, no progress line for the third.
  Outcome r = run(capture(5, 5), {}, 2);
  EXPECT_EQ(r.status, RunStatus::ok);
  EXPECT_EQ(r.output, expected_output(true, 5, 14, 0, 1));
  // Checks are numbered from 0, so 2 stops the run at the third index. The check comes before the
  // progress line and the pace, hence a log that ends in k.
  EXPECT_EQ(r.console, summary("clip.ZAF", 5, 14) + progress(0, 1));
  EXPECT_EQ(kom2zaftest::preview_log().calls, "okpkpk");

  // Stopped while frames before the start go by: the header alone.
  r = run(capture(5, 5), bounded(3, 32767), 1);
  EXPECT_EQ(r.status, RunStatus::ok);
  EXPECT_EQ(r.output, zaf3_header(5, 14));
  EXPECT_EQ(r.console, summary("clip.ZAF", 5, 14) + progress(0, 0));
  EXPECT_EQ(kom2zaftest::preview_log().calls, "okk");
}

TEST(Convert, CaptureCutInsideAFrame) {
  Bytes kom = capture(6, 6);
  kom.resize(kom.size() - 2 * zaf::kKomFrameBytes + 1000);  // frame 4 ends after 1000 bytes
  const Outcome r = run(kom);
  EXPECT_EQ(r.status, RunStatus::input_too_short);
  EXPECT_EQ(r.output, expected_output(true, 6, 14, 0, 3));
  // The progress line for index 4 is printed before its bytes are found missing, so the console
  // runs one index further than the output.
  EXPECT_EQ(r.console, summary("clip.ZAF", 6, 14) + progress(0, 4));
  // The partial frame never reaches the preview: the count stops at four whole frames.
  EXPECT_EQ(kom2zaftest::preview_log().pixels_shown, 4 * zaf::kKomPixelBytes);

  // Skipping past the end is noticed only at the next converted frame.
  Bytes two = capture(6, 2);
  // Frames 0 to 3 are skipped although the capture holds two. Moving past the end raises no error,
  // and the failure appears when frame 4 is read.
  const Outcome skipped = run(two, bounded(4, 32767));
  EXPECT_EQ(skipped.status, RunStatus::input_too_short);
  EXPECT_EQ(skipped.output, zaf3_header(6, 14));
  // With the start at the count there is no frame to convert, so the missing data goes unnoticed
  // and the run ends well.
  const Outcome all_skipped = run(two, bounded(6, 32767));
  EXPECT_EQ(all_skipped.status, RunStatus::ok);
  EXPECT_EQ(all_skipped.output, zaf3_header(6, 14));
}

TEST(Convert, HeaderProblemsWriteNothing) {
  struct Case {
    const char* what;
    Bytes kom;
    // A magic that can't be matched, the empty file included, is bad_magic. Once KOM2 or KOM3 has
    // been accepted, running out before the rate code is short_header.
    RunStatus status;
  } cases[] = {
      {"bad magic", {'K', 'O', 'M', '4', 0x1A, 0, 0, 0, 0, 4, 0}, RunStatus::bad_magic},
      {"empty file", {}, RunStatus::bad_magic},
      {"no end-of-text mark", {'K', 'O', 'M', '3', 'a', 'b'}, RunStatus::short_header},
      {"cut in the count", {'K', 'O', 'M', '3', 0x1A, 0}, RunStatus::short_header},
      {"cut before the rate code", {'K', 'O', 'M', '2', 0x1A, 0, 1, 2, 48}, RunStatus::short_header},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.kom);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_TRUE(r.output.empty()) << c.what;
    EXPECT_EQ(r.console, "") << c.what;
    EXPECT_EQ(kom2zaftest::preview_log().calls, "") << c.what;
  }
}

TEST(Convert, ReservedByteIsNotRequired) {
  // Ends right after the rate code: with no frame to convert it is an empty clip.
  const Bytes bare = {'K', 'O', 'M', '3', 0x1A, 0, 0, 0x02, 0x30, 4};
  // The ten bytes hold the magic, the 0x1A mark, a count of 0, the block size 0x0230 = 560 with
  // its high byte first, and rate code 4.
  Outcome r = run(bare);
  EXPECT_EQ(r.status, RunStatus::ok);
  EXPECT_EQ(r.output, zaf3_header(0, 14));
  // With a frame counted, its pixels are missing.
  Bytes counted = bare;
  // The count is stored high byte first in bytes 5 and 6, so setting byte 6 makes it 1.
  counted[6] = 1;
  r = run(counted);
  EXPECT_EQ(r.status, RunStatus::input_too_short);
  EXPECT_EQ(r.output, zaf3_header(1, 14));
}

TEST(Convert, RateFromTheHeader) {
  struct Case {
    uint8_t rate_code;
    uint16_t block_size;
    int rate;         // as printed
    // The header has one byte for the rate, while the summary and the pace call get the full
    // value: 7800 is 0x1E78, so 0x78 is stored.
    uint8_t rate_byte;  // as stored
  } cases[] = {
      {4, 1040, 8, 8}, {3, 650, 8, 8}, {2, 390, 10, 10}, {0, 560, 0, 0}, {1, 560, 0, 0},
      {7, 560, 0, 0},  {4, 0, 0, 0},   {4, 16384, 0, 0}, {4, 40000, 0, 0},
      {4, 1, 7800, 0x78},  // only the low byte fits the header
  };
  for (const Case& c : cases) {
    const Outcome r = run(capture(1, 1, c.rate_code, c.block_size));
    EXPECT_EQ(r.status, RunStatus::ok);
    EXPECT_EQ(r.output, expected_output(true, 1, c.rate_byte, 0, 0)) << int(c.rate_code);
    EXPECT_EQ(r.console, summary("clip.ZAF", 1, c.rate) + progress(0, 0));
    EXPECT_EQ(kom2zaftest::preview_log().paced_rates, std::vector<int16_t>{int16_t(c.rate)});
  }
}

TEST(Convert, CountsOf32768AndUpAreRefusedBeforeAnyOutput) {
  // 0x8000 is the first count that doesn't fit a signed 16-bit number, and 0xFFFF is the largest
  // the header field can hold.
  for (uint16_t count : {uint16_t(0x8000), uint16_t(40000), uint16_t(0xFFFF)}) {
    const Outcome r = run(capture(count, 1));
    EXPECT_EQ(r.status, RunStatus::count_out_of_range) << count;
    EXPECT_TRUE(r.output.empty()) << count;
    EXPECT_EQ(r.console, "") << count;
  }
  // The largest count is converted as far as the capture goes.
  const Outcome r = run(capture(32767, 1));
  // The count of 32767 passes the check, so the run writes the header and the one frame present
  // before it meets the end of the input.
  EXPECT_EQ(r.status, RunStatus::input_too_short);
  EXPECT_EQ(r.output, expected_output(true, 32767, 14, 0, 0));
}

TEST(Convert, SettingsThatCannotMakeGreysAreRefused) {
  kom2zaf::Settings s;
  // With red and blue at their default 16, the weights sum to -32 + 16 + 16 = 0, and the mean
  // would be divided by that sum.
  s.green_weight = -32;
  Outcome r = run(capture(2, 2), s);
  EXPECT_EQ(r.status, RunStatus::zero_weight_sum);
  EXPECT_TRUE(r.output.empty());
  // The defaults have to be restored first: the weight sum is judged before the level range, so a
  // leftover green weight would hide the second status. Levels 10 and 6 then give the range 16 -
  // 10 - 6 = 0.
  s = {};
  s.black_level = 10;
  s.white_level = 6;
  r = run(capture(2, 2), s);
  EXPECT_EQ(r.status, RunStatus::zero_level_range);
  EXPECT_TRUE(r.output.empty());
}

TEST(Convert, SkipsByReadingWhereTheInputCannotSeek) {
  const Bytes kom = capture(4, 4);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The whole capture is written before anyone reads it, in the same thread, so a capture larger
  // than the pipe's capacity would block here for good.
  ASSERT_EQ(write(fds[1], kom.data(), kom.size()), ssize_t(kom.size()));  // fits the pipe
  // Without this close the reader would wait for more data at the end of the capture instead of
  // seeing end of file.
  close(fds[1]);
  std::FILE* in = fdopen(fds[0], "rb");
  const Outcome r = run_on(in, bounded(2, 32767), -1);
  // Closing the stream also closes the read descriptor it was opened on, so fds[0] needs no close
  // of its own.
  std::fclose(in);
  EXPECT_EQ(r.status, RunStatus::ok);
  EXPECT_EQ(r.output, expected_output(true, 4, 14, 2, 3));
}

}  // namespace
