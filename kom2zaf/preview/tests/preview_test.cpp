// The preview over the scripted platform: modes and colours, picture placement, keys and
// pacing by frame slots.
#include "kom2zaf/preview/preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kom2zaf/preview/fake_platform.h"
#include "kom2zaf/preview/frame_slot.h"
#include "kom2zaf/preview/preview_state.h"

namespace {

using preview::fake::Key;

constexpr int kEscape = 27;
constexpr int kSpace = 32;

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override { start(true); }

  // A fresh run: the user's mode kept, then the preview opened when asked.
  void start(bool graphics, uint8_t user_mode = preview::platform::kTextMode) {
    preview::reset_state();
    preview::fake::reset(graphics, user_mode);
    preview::save_display_mode();
  }
  void open() {
    preview::open_preview();
    log_mark_ = preview::fake::log().size();
  }
  // What the platform saw since the preview opened.
  std::string log_since_open() const {
    std::string log = preview::fake::log().substr(log_mark_);
    return log.empty() || log[0] != ' ' ? log : log.substr(1);
  }

  size_t log_mark_ = 0;
};

TEST_F(PreviewTest, OpensTheGraphicsModeWithThreeGreysAndRestoresTheKeptMode) {
  start(true, 0x07);
  preview::open_preview();
  EXPECT_EQ(preview::fake::mode(), 0x13);
  preview::restore_display_mode();
  EXPECT_EQ(preview::fake::log(),
            "get_mode set_mode:13 get_mode dac:1:24:24:24 dac:2:40:40:40 dac:3:48:48:48 "
            "set_mode:07");
  EXPECT_EQ(preview::fake::mode(), 0x07);
  const preview::fake::Colour black = preview::fake::dac(0);
  EXPECT_EQ(black.red + black.green + black.blue, 0);
}

TEST_F(PreviewTest, RestoreSetsTheKeptModeEvenWhenThePreviewNeverOpened) {
  preview::restore_display_mode();
  EXPECT_EQ(preview::fake::log(), "get_mode set_mode:03");
}

TEST_F(PreviewTest, WithoutTheGraphicsModeEveryOperationActsLikeTheStub) {
  start(false);
  preview::fake::script_keys({{kEscape}});
  open();
  EXPECT_EQ(preview::fake::mode(), preview::platform::kTextMode);
  EXPECT_FALSE(preview::check_keys());
  preview::show_pixel(0, 0, 3);
  preview::pace_frame(15);
  EXPECT_EQ(log_since_open(), "");
  EXPECT_EQ(preview::fake::keys_left(), 1);
  for (uint8_t b : preview::fake::screen()) ASSERT_EQ(b, 0);
}

// Each group of four source pixels covers six screen columns: 2, 1, 2 and 1 of them.
TEST_F(PreviewTest, WholePictureIsStretchedThreeHalvesIntoTheTopLeftCorner) {
  open();
  auto screen = preview::platform::screen_memory();
  std::fill(screen.begin(), screen.end(), 0xEE);
  auto grey_of = [](int row, int column) { return (row * 7 + column * 3 + column / 5) % 4; };
  for (int row = 0; row < 92; ++row)
    for (int column = 0; column < 96; ++column)
      preview::show_pixel(row, column, grey_of(row, column));

  constexpr int kPixelOfGroupColumn[6] = {0, 0, 1, 2, 2, 3};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      int expected = 0xEE;
      if (y < 92 && x < 144) expected = grey_of(y, (x / 6) * 4 + kPixelOfGroupColumn[x % 6]);
      ASSERT_EQ(screen[size_t(y * 320 + x)], expected) << "screen row " << y << " column " << x;
    }
  }
}

TEST_F(PreviewTest, PixelsOutsideThePictureAreIgnored) {
  open();
  const int cases[][2] = {{92, 0}, {-1, 0}, {0, 96}, {0, -1}, {199, 95}};
  for (const auto& c : cases) preview::show_pixel(c[0], c[1], 3);
  for (uint8_t b : preview::fake::screen()) ASSERT_EQ(b, 0);
}

struct KeyCase {
  const char* name;
  std::vector<Key> keys;
  std::vector<bool> stops;  // what each call of check_keys returns, in turn
  const char* log;          // the characters read
  int keys_left_after_first_call;
};

TEST_F(PreviewTest, KeysAreJudgedOneCharacterPerCall) {
  const KeyCase cases[] = {
      {"no key", {}, {false}, "", 0},
      {"escape stops", {{kEscape}}, {true}, "read:27", 0},
      {"a letter is dropped", {{'a'}}, {false}, "read:97", 0},
      {"space pauses; the letter that ends it is read at the next call",
       {{kSpace}, {'x', 3}},
       {false, false},
       "read:32 read:120",
       1},
      {"space then escape", {{kSpace}, {kEscape, 2}}, {false, true}, "read:32 read:27", 1},
      {"each further space pauses again",
       {{kSpace}, {kSpace, 1}, {kSpace, 4}, {kEscape, 2}},
       {false, false, false, true},
       "read:32 read:32 read:32 read:27",
       3},
      {"a two-character key is two dropped characters",
       {{0}, {0x3B}},
       {false, false},
       "read:0 read:59",
       1},
      {"a scan code of 32 is judged as a space",
       {{0}, {0x20}, {'q', 5}},
       {false, false, false},
       "read:0 read:32 read:113",
       2},
      {"a scan code of 27 is judged as escape", {{0}, {27}}, {false, true}, "read:0 read:27", 1},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    start(true);
    preview::fake::script_keys(c.keys);
    open();
    for (size_t call = 0; call < c.stops.size(); ++call) {
      EXPECT_EQ(preview::check_keys(), c.stops[call]) << "call " << call;
      if (call == 0) {
        EXPECT_EQ(preview::fake::keys_left(), c.keys_left_after_first_call);
      }
    }
    EXPECT_EQ(log_since_open(), c.log);
    EXPECT_EQ(preview::fake::keys_left(), 0);
  }
}

TEST(FrameSlot, ProductWrapsToSixteenBitsAndTheDivisionTruncates) {
  struct Case {
    int hundredths;
    int16_t rate;
    int16_t slot;
  };
  const Case cases[] = {
      {0, 15, 0},      {6, 15, 0},       {7, 15, 1},    {13, 15, 1},      {14, 15, 2}, {99, 15, 14},
      {9, 10, 0},      {10, 10, 1},      {99, 10, 9},   {99, 1, 0},       {99, -1, 0}, {50, -2, -1},
      {30, 1000, 300}, {33, 1000, -325}, {66, 1000, 4}, {99, 1000, -320},
  };
  for (const Case& c : cases)
    EXPECT_EQ(preview::frame_slot(c.hundredths, c.rate), c.slot) << c.hundredths << " x " << c.rate;
}

struct Wait {
  std::vector<int> clock;  // hundredths read during the wait; the last one ends it
};

// Runs waits in turn; each must read exactly its clock values.
void expect_waits(int16_t rate, const std::vector<Wait>& waits) {
  for (size_t i = 0; i < waits.size(); ++i) {
    int before = preview::fake::clock_reads();
    preview::fake::script_clock(waits[i].clock);
    preview::pace_frame(rate);
    EXPECT_EQ(preview::fake::clock_reads() - before, int(waits[i].clock.size()))
        << "rate " << rate << ", wait " << i;
  }
}

TEST_F(PreviewTest, WaitEndsWhenTheSlotChangesAtFifteenFramesPerSecond) {
  open();
  // Slots of 7, 7 and 6 hundredths; the change from slot 14 to slot 0 of the next second
  // ends a wait too, and a late frame waits only for the next change.
  expect_waits(15, {{{0, 3, 6, 7}}, {{8, 13, 14}}, {{19, 20}}, {{99}}, {{99, 0}}, {{50}}});
}

TEST_F(PreviewTest, WaitEndsWhenTheSlotChangesAtTenFramesPerSecond) {
  open();
  expect_waits(10, {{{0, 5, 9, 10}}, {{19, 20}}, {{20, 29, 30}}, {{95}}, {{99, 0}}});
}

TEST_F(PreviewTest, CtrlHeldSkipsEveryWaitWithoutReadingTheClock) {
  preview::fake::script_ctrl({}, true);
  open();
  for (int i = 0; i < 3; ++i) preview::pace_frame(15);
  EXPECT_EQ(log_since_open(), "ctrl+ ctrl+ ctrl+");
}

TEST_F(PreviewTest, CtrlPressedDuringAWaitEndsItAtOnce) {
  preview::fake::script_ctrl({false, false, true});
  preview::fake::script_clock({1, 2, 3});
  open();
  preview::pace_frame(10);
  EXPECT_EQ(log_since_open(), "ctrl clock:1 ctrl clock:2 ctrl+");
}

TEST_F(PreviewTest, LastSlotIsNotUpdatedWhileCtrlIsHeld) {
  open();
  expect_waits(10, {{{15}}});  // last slot 1
  // Two frames under Ctrl: the clock is not read, so slot 3 is never taken as the last.
  preview::fake::script_ctrl({true, true});
  preview::fake::script_clock({35, 35});
  preview::pace_frame(10);
  preview::pace_frame(10);
  EXPECT_EQ(preview::fake::clock_reads(), 1);
  // Slot 1 is still the last: the wait goes on until slot 2.
  expect_waits(10, {{{15, 19, 20}}});
}

TEST_F(PreviewTest, RatesWhoseSlotNeverChangesAreNotPaced) {
  open();
  for (int16_t rate : {int16_t(0), int16_t(1), int16_t(-1)}) preview::pace_frame(rate);
  EXPECT_EQ(log_since_open(), "");
  // Two frames per second already wait for the half second.
  expect_waits(2, {{{0, 49, 50}}});
}

}  // namespace
