// Reading clips back: the three kinds, the header's free text, every fault the reader
// reports with its text, and a clip cut at every length.
#include "clip/clip_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "clip/check.h"
#include "zafplay/tests/clips.h"
#include "tests/support/fixtures.h"

namespace {

using namespace zafplay_test;
using zafclip::ClipStatus;

// An in-memory stream over bytes (which must outlive it).
struct MemoryFile {
  // The const_cast only satisfies fmemopen's signature: a stream opened "rb" never writes to the
  // buffer.
  explicit MemoryFile(const Bytes& bytes) {
    // fmemopen may not take a zero-size buffer: an empty file is a dummy byte, read past.
    file = bytes.empty() ? fmemopen(dummy, 1, "rb")
                         : fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
    // Consuming the dummy byte leaves the position at the end, so the reader's first read finds no
    // data, as in a real empty file.
    if (bytes.empty()) std::fgetc(file);
  }
  ~MemoryFile() { std::fclose(file); }
  std::FILE* file;
  char dummy[1] = {0};
};

// What a test needs from one run, copied out of the shared reader so that it stays valid after the
// next check().
struct Checked {
  zafclip::ClipStatus status;
  std::string text;
  zafclip::ClipStats stats;
  int frame_count;  // as the header says
};

// Runs check_clip on an in-memory copy of a file. The reader is one static object used by every
// call, so each clip after the first meets a reader that has already been through others.
// describe() takes the reader as well as the status, so it must run before the next clip replaces
// what the reader holds.
Checked check(const Bytes& clip) {
  static auto reader = std::make_unique<zafclip::ClipReader>();
  MemoryFile f(clip);
  Checked c;
  c.status = zafclip::check_clip(f.file, *reader, c.stats);
  c.text = zafclip::describe(*reader, c.status);
  c.frame_count = reader->header.frame_count;
  return c;
}

// std::span has no operator==, so buffers are copied into Bytes before EXPECT_EQ compares them.
Bytes bytes_of(std::span<const uint8_t> s) { return Bytes(s.begin(), s.end()); }

// The three clips carry the same three pictures, so one list of expected frames serves all kinds.
// In the ZAF4 clip the middle payload is copy_payload(), which must still come out as frames[1];
// that ties the sample's second frame to what a copy of the first one gives.
TEST(ClipReader, ReadsEachKindFrameByFrame) {
  const SampleClip sample = sample_zaf5();
  const std::vector<Bytes>& frames = sample.frames;
  const std::vector<Bytes> payloads = {literal_payload(frames[0]), copy_payload(),
                                       literal_payload(frames[2])};
  struct Case {
    const char* name;
    Bytes clip;
  };
  const Case cases[] = {
      {"ZAF3", make_zaf3(12, frames)},
      {"ZAF4", make_zaf4(12, payloads)},
      {"ZAF5", sample.bytes},
  };
  auto reader = std::make_unique<zafclip::ClipReader>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFile f(c.clip);
    // open_clip must succeed before read_frame is called. ASSERT is used here because the later
    // checks mean nothing on a clip that did not open.
    ASSERT_EQ(zafclip::open_clip(f.file, *reader), zafclip::ClipStatus::ok);
    EXPECT_STREQ(zafclip::kind_name(reader->header.kind), c.name);
    ASSERT_EQ(reader->header.frame_count, 3);
    for (size_t i = 0; i < frames.size(); ++i) {
      ASSERT_EQ(zafclip::read_frame(*reader), zafclip::ClipStatus::ok) << "frame " << i;
      EXPECT_EQ(bytes_of(reader->frame), frames[i]) << "frame " << i;
      if (reader->header.kind == zafclip::ClipKind::zaf5) {
        // Only the first 6 bytes are compared: that is the sample's block length, while
        // reader->sound is a buffer with room for longer blocks.
        EXPECT_EQ(bytes_of(std::span(reader->sound).first(6)), sample.sounds[i]);
      }
    }
  }
}

// The three blocks share one reader, so each open_clip must replace the header fields the previous
// clip left behind.
TEST(ClipReader, HeaderFields) {
  auto reader = std::make_unique<zafclip::ClipReader>();
  {
    const Bytes clip = make_zaf4(15, {copy_payload()});
    MemoryFile f(clip);
    ASSERT_EQ(zafclip::open_clip(f.file, *reader), zafclip::ClipStatus::ok);
    EXPECT_EQ(reader->header.frame_rate, 15);
    EXPECT_DOUBLE_EQ(zafclip::clip_frame_rate(reader->header), 15.0);
  }
  {
    const Bytes clip = zaf5_header(300, 10400, 346);
    MemoryFile f(clip);
    ASSERT_EQ(zafclip::open_clip(f.file, *reader), zafclip::ClipStatus::ok);
    EXPECT_EQ(reader->header.frame_count, 300);
    EXPECT_EQ(reader->header.sample_rate, 10400);
    EXPECT_EQ(reader->header.block_length, 346);
    // A block byte holds two samples, so a 346-byte block lasts 692 samples and 10400 / 692 gives
    // about 15.03 frames a second.
    EXPECT_DOUBLE_EQ(zafclip::clip_frame_rate(reader->header), 10400.0 / 692);
  }
  {
    const Bytes clip = zaf5_header(1, 10400, 0);  // no sound: no rate either
    MemoryFile f(clip);
    ASSERT_EQ(zafclip::open_clip(f.file, *reader), zafclip::ClipStatus::ok);
    // With block length 0 the division above would have a zero divisor; the rate is expected to be
    // exactly 0 instead.
    EXPECT_EQ(zafclip::clip_frame_rate(reader->header), 0.0);
  }
}

TEST(ClipReader, SkipsTextBeforeTheEndOfTextMark) {
  const Bytes frame = pattern_frame(3);
  // "hello" stands between the magic and the 0x1A mark. The count follows the mark, low byte
  // first, so 1, 0 means one frame; a reader that did not skip the text would take letters for the
  // count.
  const Bytes clip = Bytes{'Z', 'A', 'F', '4', 'h', 'e', 'l', 'l', 'o', 0x1A, 1, 0, 10, 0} +
                     record_of(literal_payload(frame));
  const Checked c = check(clip);
  EXPECT_EQ(c.status, zafclip::ClipStatus::ok) << c.text;
  EXPECT_EQ(c.stats.frames, 1);
}

// Each case pairs a clip with the status and the full message it must give. The texts are compared
// whole, so they also pin down the zero-based frame numbers and the choice between "1 frame" and
// "3 frames".
TEST(ClipReader, ReportsEveryFault) {
  const Bytes frame = pattern_frame(4);
  const Bytes good_record = record_of(literal_payload(frame));
  // A payload that stops one control byte short, and one whose last run is one too long.
  const Bytes short_payload = drop_last(literal_payload(frame), 4);
  // A frame is 96 x 92 pixels at 2 bits, or 2208 bytes. Each 0x7F copies 63, so 35 of them reach
  // 2205 and only 3 more fit; the last run copies 4 and ends at 2209.
  const Bytes overrun = times(35, 0x7F) + Bytes{0x20};  // copies 2205 + 4 bytes
  struct Case {
    const char* name;
    Bytes clip;
    zafclip::ClipStatus status;
    std::string text;
  };
  // Record lengths are written low byte first. 0xC5, 0x08 is 2245, one more than the 2244 bytes of
  // the literal payload behind it, so the file ends one byte early. 0x41, 0x11 is 4417, one over
  // the 4416 limit, and must be refused on the length alone, since no payload follows.
  const Case cases[] = {
      {"empty file", {}, zafclip::ClipStatus::bad_magic, "not a KOM capture or a ZAF3, ZAF4 or ZAF5 clip"},
      {"three bytes", {'Z', 'A', 'F'}, zafclip::ClipStatus::bad_magic, "not a KOM capture or a ZAF3, ZAF4 or ZAF5 clip"},
      {"lower case magic", zaf_header("zaf4", 0, 15), zafclip::ClipStatus::bad_magic,
       "not a KOM capture or a ZAF3, ZAF4 or ZAF5 clip"},
      {"ZAF6", zaf_header("ZAF6", 0, 15), zafclip::ClipStatus::bad_magic, "not a KOM capture or a ZAF3, ZAF4 or ZAF5 clip"},
      {"no end-of-text mark", {'Z', 'A', 'F', '4', 'x', 'y'}, zafclip::ClipStatus::short_header,
       "the header is cut short"},
      {"ZAF4 header cut in the count", {'Z', 'A', 'F', '4', 0x1A, 1}, zafclip::ClipStatus::short_header,
       "the header is cut short"},
      {"ZAF5 header without its last byte",
       drop_last(zaf5_header(0, 10400, 6), 1),
       zafclip::ClipStatus::short_header, "the header is cut short"},
      {"ZAF5 of another size", [] {
         Bytes h = zaf5_header(0, 10400, 6);
         // The byte at index 7 holds the width, as the 100 in the expected message shows; the
         // other header bytes stay valid, so the size is the only fault.
         h[7] = 100;
         return h;
       }(),
       zafclip::ClipStatus::bad_geometry,
       "frames of 100 x 92 pixels at 2 bits are not supported (only 96 x 92 at 2 bits)"},
      {"ZAF3 frame cut short", zaf_header("ZAF3", 2, 15) + frame + times(100, 0),
       zafclip::ClipStatus::frame_cut_short,
       "the clip ends inside frame 1; the header says 2 frames"},
      {"ZAF4 with fewer records than its count", zaf_header("ZAF4", 3, 15) + good_record,
       zafclip::ClipStatus::record_cut_short,
       "the clip ends inside the record of frame 1; the header says 3 frames"},
      {"record running past the end of the file",
       zaf_header("ZAF4", 1, 15) + Bytes{0xC5, 0x08} + literal_payload(frame),
       zafclip::ClipStatus::record_cut_short,
       "the clip ends inside the record of frame 0; the header says 1 frame"},
      {"record length over the buffer", zaf_header("ZAF4", 1, 15) + Bytes{0x41, 0x11},
       zafclip::ClipStatus::payload_too_long, "frame 0: payload length 4417 is over 4416"},
      {"payload that ends early", zaf_header("ZAF4", 1, 15) + record_of(short_payload),
       zafclip::ClipStatus::bad_payload, "frame 0: payload ends before the frame is complete"},
      {"payload that overruns the frame", zaf_header("ZAF4", 2, 15) + good_record +
                                               record_of(overrun),
       zafclip::ClipStatus::bad_payload, "frame 1: payload runs past the end of the frame"},
      {"payload with bytes left over",
       zaf_header("ZAF4", 1, 15) + record_of(literal_payload(frame) + Bytes{0x7F}),
       zafclip::ClipStatus::bad_payload, "frame 0: payload has bytes left after the frame"},
      {"ZAF5 sound block cut short", zaf5_header(1, 10400, 6) + Bytes{1, 2, 3},
       zafclip::ClipStatus::sound_cut_short,
       "the clip ends inside the sound block of frame 0; the header says 1 frame"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after one fails, and SCOPED_TRACE adds
  // the case's name to the failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Checked got = check(c.clip);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.text, c.text);
  }
}

// A header that counts no frames is a complete clip in itself, and bytes after the last counted
// frame are tallied in the stats instead of being reported as a fault.
TEST(ClipReader, ZeroFramesAndTrailingBytes) {
  EXPECT_EQ(check(zaf_header("ZAF4", 0, 15)).status, zafclip::ClipStatus::ok);
  EXPECT_EQ(check(zaf5_header(0, 15600, 520)).status, zafclip::ClipStatus::ok);
  // The only frame is a copy with no frame before it, which the reader must accept too.
  const Checked c = check(make_zaf4(15, {copy_payload()}) + Bytes{1, 2, 3});
  EXPECT_EQ(c.status, zafclip::ClipStatus::ok);
  EXPECT_EQ(c.stats.trailing_bytes, 3);
}

// A clip can be cut in its magic, header, sound block, record length or payload, and each cut must
// give a fault, because the header's count then promises more than the file holds. The loop stops
// one short of the full size; the whole clip is checked afterwards, to show that the cuts alone
// cause the faults.
TEST(ClipReader, EveryCutOfAValidClipIsRejected) {
  const SampleClip sample = sample_zaf5();
  const Bytes zaf3 = make_zaf3(15, sample.frames);
  const Bytes zaf4 = make_zaf4(15, {literal_payload(sample.frames[0]), copy_payload()});
  for (const Bytes* clip : {&sample.bytes, &zaf3, &zaf4}) {
    for (size_t n = 0; n < clip->size(); ++n) {
      // n starts at 0, so the first cut is an empty file and goes through MemoryFile's dummy byte.
      const Bytes cut(clip->begin(), clip->begin() + long(n));
      const Checked c = check(cut);
      ASSERT_NE(c.status, zafclip::ClipStatus::ok) << "cut at " << n << " of " << clip->size();
    }
    EXPECT_EQ(check(*clip).status, zafclip::ClipStatus::ok);
  }
}

TEST(ClipReader, AnyByteChangedStaysInBounds) {
  // Every byte of a small clip set to values that make long runs, short runs and every
  // control form; whatever the outcome, the reader keeps to its buffers (run this under
  // the sanitizers) and a clip it accepts has all the frames its header counts.
  const Bytes frame = pattern_frame(5);
  const Bytes clip = make_zaf4(15, {literal_payload(frame), copy_payload(),
                                    times(1, 0x01) + times(1, 0x55) + times(315, 0xC7) +
                                        Bytes{0xC2}});
  for (size_t at = 0; at < clip.size(); ++at) {
    for (uint8_t v : {0x00, 0x07, 0x3F, 0x47, 0x7F, 0x80, 0xBF, 0xC0, 0xC7, 0xFF}) {
      // A fresh copy each time keeps to one changed byte per clip, so changes do not pile up.
      // Where v equals the byte already there, the clip is simply the valid one.
      Bytes changed = clip;
      changed[at] = v;
      const Checked c = check(changed);
      if (c.status == zafclip::ClipStatus::ok) {
        // The count is compared with the header as read, not with 3, because the count itself may
        // be the byte changed. With its low byte set to 0x00 the clip has 0 frames and the records
        // become trailing bytes, which is still ok.
        ASSERT_EQ(c.stats.frames, c.frame_count) << at;
      }
    }
  }
}

TEST(ClipReader, StatsOfFrameSizes) {
  const SampleClip sample = sample_zaf5();
  const Checked c = check(sample.bytes);
  ASSERT_EQ(c.status, zafclip::ClipStatus::ok);
  // Sound block 6, length bytes 2, payloads of 2244, 36 and 2244 bytes.
  EXPECT_EQ(c.stats.frames, 3);
  // The smallest frame is the copy, 44 bytes with its sound block and length bytes; the largest is
  // a literal one, 2252 bytes.
  EXPECT_EQ(c.stats.min_bytes, 6 + 2 + 36);
  EXPECT_EQ(c.stats.max_bytes, 6 + 2 + 2244);
  // Each frame adds 8 bytes of sound and length to its payload: 24 + 4524 = 4548. The header's own
  // bytes are not part of the total.
  EXPECT_EQ(c.stats.total_bytes, 3 * 8 + 2244 + 36 + 2244);
  EXPECT_EQ(c.stats.trailing_bytes, 0);
}

// A capture of n frames (frame i: colour numbers all i, palette byte 0 = i) and blocks of
// block bytes, the sound area every byte value in turn.
Bytes capture(uint16_t count, int frames, uint16_t block, uint8_t rate_code = 4,
              size_t sound_bytes = size_t(-1)) {
  // count goes into the header while frames is the number really written, so a test can make them
  // disagree: capture(3, 2, 520, 4, 0) promises three frames and holds two.
  zaftest::KomCapture c;
  c.frame_count = count;
  c.block_size = block;
  c.rate_code = rate_code;
  // These four bytes move the frame area, so a reader that assumed a fixed header size would fail
  // on every capture built here.
  c.skipped = "text";
  for (int i = 0; i < frames; ++i) {
    zaftest::KomFrame f;
    f.palette[0] = uint8_t(i);
    // assign keeps the size KomFrame starts with and only replaces the values.
    f.pixels.assign(f.pixels.size(), uint8_t(i));
    c.frames.push_back(f);
  }
  // size_t(-1) stands for "as much sound as the frames need". 0 could not serve as that default,
  // because a test passes 0 to get a capture without any sound.
  c.sound = zaftest::varied_bytes(sound_bytes == size_t(-1) ? size_t(frames) * block : sound_bytes);
  return zaftest::make_kom(c);
}

// In a capture the sound is one area after all the frames, not a block beside each frame, so the
// test reads every frame first and only then the sound blocks.
TEST(ClipReader, ReadsACaptureFrameByFrameThenItsSound) {
  const Bytes clip = capture(3, 3, 520);
  auto reader = std::make_unique<zafclip::ClipReader>();
  MemoryFile f(clip);
  ASSERT_EQ(zafclip::open_clip(f.file, *reader), zafclip::ClipStatus::ok);
  const zafclip::ClipHeader& h = reader->header;
  EXPECT_STREQ(zafclip::kind_name(h.kind), "KOM");
  EXPECT_EQ(h.frame_count, 3);
  EXPECT_EQ(h.block_length, 520);
  EXPECT_EQ(h.sample_rate, 15600);
  // The rate follows from the other two fields: 520 bytes hold 1040 samples, and 15600 / 1040 is
  // 15.
  EXPECT_EQ(h.kom_frame_rate, 15);
  EXPECT_DOUBLE_EQ(zafclip::clip_frame_rate(h), 15.0);
  // Four magic bytes, the four bytes of "text", then the end-of-text mark and the six bytes of
  // fields after it.
  EXPECT_EQ(h.frame_area_offset, long(4 + 4 + 7));
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(zafclip::read_frame(*reader), zafclip::ClipStatus::ok);
    EXPECT_EQ(reader->kom_frame[0], i);
    // A frame is a 384-byte palette followed by 96 x 92 = 8832 pixels, so this is the last pixel.
    // Together with palette byte 0 it shows that both ends of the frame were read from the right
    // place.
    EXPECT_EQ(reader->kom_frame[384 + 8831], i);
  }
  // The generator that capture() uses for the sound area, called with the same length, so block i
  // must equal bytes i * 520 up to (i + 1) * 520.
  const Bytes sound = zaftest::varied_bytes(3 * 520);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(zafclip::read_sound_block(*reader), zafclip::ClipStatus::ok);
    EXPECT_EQ(bytes_of(std::span(reader->sound).first(520)),
              Bytes(sound.begin() + i * 520, sound.begin() + (i + 1) * 520));
  }
}

// Covers the header's derived frame rate along with the capture's own faults. A rate code without
// a sound rate, or a block size of 0, is no fault: the clip is accepted and its frame rate is 0.
TEST(ClipReader, CaptureRatesAndFaults) {
  struct Case {
    const char* name;
    Bytes clip;
    zafclip::ClipStatus status;
    std::string text;
    int kom_frame_rate;
  };
  // The first rate is 10400 / (2 * 650) = 8. In the last case 700 sound bytes fill the first block
  // of 520 and leave 180 for the second, hence the fault at frame 1.
  const Case cases[] = {
      {"10400 Hz, 650-byte blocks", capture(2, 2, 650, 3), zafclip::ClipStatus::ok, "no fault", 8},
      {"rate code 1: no sound rate", capture(1, 1, 520, 1), zafclip::ClipStatus::ok, "no fault", 0},
      {"rate code 7: no sound rate", capture(1, 1, 520, 7), zafclip::ClipStatus::ok, "no fault", 0},
      {"block size 0", capture(1, 1, 0), zafclip::ClipStatus::ok, "no fault", 0},
      {"no frames", capture(0, 0, 520), zafclip::ClipStatus::ok, "no fault", 15},
      {"header cut in the block size", Bytes{'K', 'O', 'M', '3', 0x1A, 0, 1, 2},
       zafclip::ClipStatus::short_header, "the header is cut short", 0},
      {"KOM4", Bytes{'K', 'O', 'M', '4', 0x1A, 0, 0, 0, 0, 4, 0}, zafclip::ClipStatus::bad_magic,
       "not a KOM capture or a ZAF3, ZAF4 or ZAF5 clip", 0},
      {"count 32768", capture(32768, 0, 520), zafclip::ClipStatus::count_too_large,
       "the frame count 32768 is over 32767, the most the converters read", 15},
      {"a frame missing", capture(3, 2, 520, 4, 0), zafclip::ClipStatus::frame_cut_short,
       "the clip ends inside frame 2; the header says 3 frames", 15},
      {"sound area cut short", capture(2, 2, 520, 4, 700), zafclip::ClipStatus::sound_area_cut_short,
       "the sound area ends inside the block of frame 1; the header says 2 frames of 520 bytes",
       15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Checked got = check(c.clip);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.text, c.text);
    // A new reader for each case, unlike the one in check(), so that an expected rate of 0 cannot
    // be confused with a value left by the case before.
    auto reader = std::make_unique<zafclip::ClipReader>();
    MemoryFile f(c.clip);
    // The status is ignored on purpose: it was compared above, and the rate is checked for
    // rejected clips too, such as the 32768-frame one, which must still show 15.
    zafclip::open_clip(f.file, *reader);
    EXPECT_EQ(reader->header.kom_frame_rate, c.kom_frame_rate);
  }
  const Checked cut = check(capture(1, 1, 520));
  // One frame of 384 + 8832 = 9216 bytes plus its sound block; the header and its text are left
  // out.
  EXPECT_EQ(cut.stats.total_bytes, 9216 + 520);
}

}  // namespace
