// The flicker and averaging filters on single byte positions of the frame ring.
#include "zafcv/filters.h"

#include <gtest/gtest.h>

#include "zafcv/tests/clip_helpers.h"

namespace {

using namespace zafcvtest;
using zafcv::FrameRing;
using zafcv::frame_slot;

// A ring around current frame i whose byte at position p is given for frames i - 1 to
// i + 6 (bytes[0] is frame i - 1), every other byte 0x00.
FrameRing ring_at(int i, size_t p, const std::vector<uint8_t>& bytes) {
  FrameRing ring{};
  for (size_t j = 0; j < bytes.size(); ++j) frame_slot(ring, i - 1 + int(j) + 8)[p] = bytes[j];
  return ring;
}

std::vector<uint8_t> bytes_at(const FrameRing& ring, int i, size_t p) {
  std::vector<uint8_t> out;
  for (int j = -1; j <= 6; ++j) out.push_back(frame_slot(ring, i + j + 8)[p]);
  return out;
}

TEST(PixelDifferenceCount, CountsTwoBitFields) {
  struct Case {
    uint8_t a, b;
    int count;
  } cases[] = {{0x55, 0x55, 0}, {0x55, 0x59, 1}, {0x55, 0x5A, 2}, {0x00, 0xC0, 1},
               {0x00, 0x03, 1}, {0x00, 0xFF, 4}, {0x1B, 0xE4, 4}, {0x40, 0x80, 1}};
  for (const Case& c : cases) EXPECT_EQ(zafcv::pixel_difference_count(c.a, c.b), c.count);
}

TEST(FlickerFilter, PutsBackShortChangesWithinTheLevel) {
  struct Case {
    uint8_t previous, current, next;
    int16_t level;
    uint8_t result;
  } cases[] = {
      {0x55, 0x59, 0x55, 1, 0x55},  // one pixel differs
      {0x55, 0x5A, 0x55, 1, 0x5A},  // two differ: more than level 1
      {0x55, 0x5A, 0x55, 2, 0x55},
      {0x55, 0xAA, 0x55, 3, 0xAA},
      {0x55, 0xAA, 0x55, 4, 0x55},  // level 4 puts back every such byte
      {0x55, 0x59, 0x59, 4, 0x59},  // the change lasts
      {0x55, 0x55, 0xAA, 4, 0x55},  // nothing changed
      {0x55, 0x59, 0x56, 4, 0x59},  // the neighbours disagree
  };
  for (const Case& c : cases) {
    // Current frame 9 sits in slot 1 with its neighbours in slots 0 and 2.
    FrameRing ring = ring_at(9, 100, {c.previous, c.current, c.next, 0x77, 0x77, 0x77, 0x77, 0x77});
    zafcv::apply_filter(ring, 9, 1, c.level);
    EXPECT_EQ(bytes_at(ring, 9, 100),
              (std::vector<uint8_t>{c.previous, c.result, c.next, 0x77, 0x77, 0x77, 0x77, 0x77}))
        << int(c.current) << " level " << c.level;
  }
}

TEST(FlickerFilter, LeavesFrameZeroAlone) {
  // Frame 0's previous frame is itself; slot 7 (frame -1) is not looked at.
  FrameRing ring{};
  frame_slot(ring, 7)[5] = 0x55;
  frame_slot(ring, 0)[5] = 0x59;
  frame_slot(ring, 1)[5] = 0x55;
  zafcv::apply_filter(ring, 0, 1, 4);
  EXPECT_EQ(frame_slot(ring, 0)[5], 0x59);
}

TEST(AveragingFilter, ByteExamples) {
  struct Case {
    const char* name;
    int16_t level;
    std::vector<uint8_t> frames;  // frames i - 1 to i + 6 at one position
    std::vector<uint8_t> result;
  } cases[] = {
      {"run stops at the first frame far from the mean", 1,
       {0xEE, 0x00, 0x01, 0x00, 0x01, 0xFF, 0xFF, 0xFF},
       {0xEE, 0x01, 0x01, 0x01, 0x01, 0xFF, 0xFF, 0xFF}},
      {"level 4 takes all seven frames", 4,
       {0xEE, 0x00, 0x01, 0x00, 0x01, 0xFF, 0xFF, 0xFF},
       {0xEE, 0x56, 0x56, 0x56, 0x56, 0x56, 0x56, 0x56}},
      {"current and next agree", 4,
       {0xEE, 0x10, 0x10, 0x33, 0x44, 0x55, 0x66, 0x77},
       {0xEE, 0x10, 0x10, 0x33, 0x44, 0x55, 0x66, 0x77}},
      {"next frame too far", 1,
       {0xEE, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00},
       {0xEE, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"halfway rounds up", 1,
       {0xEE, 0x00, 0x01, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0},
       {0xEE, 0x01, 0x01, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0}},
      {"candidates are judged against the running mean", 1,
       // 0x05 is two pixels from the current 0x00 but one from the mean 0x01 of 0x00, 0x01.
       {0xEE, 0x00, 0x01, 0x05, 0xFF, 0xFF, 0xFF, 0xFF},
       {0xEE, 0x01, 0x01, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    for (int i : {0, 5, 13}) {  // the window wraps round the ring at different slots
      FrameRing ring = ring_at(i, 2207, c.frames);
      zafcv::apply_filter(ring, i, 2, c.level);
      EXPECT_EQ(bytes_at(ring, i, 2207), c.result) << c.name << " at frame " << i;
    }
  }
}

TEST(FiltersOtherModes, ChangeNothing) {
  FrameRing ring = ring_at(3, 0, {0x55, 0x59, 0x55, 0x00, 0x01, 0x00, 0x01, 0xFF});
  const FrameRing before = ring;
  for (int16_t mode : {0, 3, -1}) {
    zafcv::apply_filter(ring, 3, mode, 4);
    EXPECT_EQ(ring, before) << mode;
  }
}

}  // namespace
