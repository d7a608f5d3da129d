// The way from a stored picture to the frame: the turn a display matrix asks for, the crop
// in the turned picture, and the placement of what is left.
#include "capture/source_geometry.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using zaf::capture::PixelPoint;
using zaf::capture::PixelRect;
using zaf::capture::Turn;

constexpr Turn kAllTurns[] = {{0, false}, {1, false}, {2, false}, {3, false},
                              {0, true},  {1, true},  {2, true},  {3, true}};

// A stated angle and flip, taken as the media library's player turns them: where the stored
// top-left and top-right corners of a 4 x 3 picture land, as its filters place them.
TEST(SourceGeometry, StatedTurnsLandCornersAsTheLibrarysPlayerDoes) {
  struct Case {
    double degrees;
    bool flipped;
    PixelPoint top_left, top_right;  // where they land
    bool rounded;
    const char* as;  // the player's filter, for the message
  };
  const Case cases[] = {
      {0, false, {0, 0}, {3, 0}, false, "none"},
      {90, false, {2, 0}, {2, 3}, false, "transpose=clock"},
      {180, false, {3, 2}, {0, 2}, false, "hflip,vflip"},
      {270, false, {0, 3}, {0, 0}, false, "transpose=cclock"},
      {-90, false, {0, 3}, {0, 0}, false, "transpose=cclock"},
      {180, true, {3, 0}, {0, 0}, false, "hflip"},
      {0, true, {0, 2}, {3, 2}, false, "vflip"},
      {90, true, {0, 0}, {0, 3}, false, "transpose=cclock_flip"},
      {270, true, {2, 3}, {2, 0}, false, "transpose=clock_flip"},
      {80, false, {2, 0}, {2, 3}, true, "transpose=clock, the nearest"},
      {44.4, false, {0, 0}, {3, 0}, true, "none, the nearest (44)"},
      {-134, false, {0, 3}, {0, 0}, true, "transpose=cclock, the nearest (226)"},
      {359.7, false, {0, 0}, {3, 0}, false, "none (360 in whole degrees)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.as);
    const zaf::capture::TurnChoice choice = zaf::capture::turn_for({true, c.degrees, c.flipped});
    EXPECT_EQ(choice.rounded, c.rounded);
    EXPECT_EQ(zaf::capture::turned_pixel(choice.turn, 4, 3, {0, 0}), c.top_left);
    EXPECT_EQ(zaf::capture::turned_pixel(choice.turn, 4, 3, {3, 0}), c.top_right);
  }
  EXPECT_TRUE(zaf::capture::turn_for({false, 90, true}).turn.none());
  const zaf::capture::TurnChoice odd = zaf::capture::turn_for({true, -134, false});
  EXPECT_EQ(odd.degrees, 226);
  EXPECT_EQ(zaf::capture::rounded_turn_note(odd),
            "its display matrix turns the picture 226 degrees clockwise; taken as the nearest "
            "quarter turn: turned 90 degrees anticlockwise");
}

// Every turn moves each pixel of a 5 x 3 picture to a pixel of its own in the turned one,
// and stored_pixel takes it back; a rectangle of the turned picture comes from the stored
// rectangle whose pixels turn into it, and no others.
TEST(SourceGeometry, TurnsArePixelMovesAndRectanglesMapBack) {
  constexpr int kW = 5, kH = 3;
  for (const Turn turn : kAllTurns) {
    SCOPED_TRACE(zaf::capture::turn_text(turn));
    const PixelPoint size = zaf::capture::turned_size(turn, kW, kH);
    std::set<std::pair<int, int>> landed;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const PixelPoint t = zaf::capture::turned_pixel(turn, kW, kH, {x, y});
        ASSERT_TRUE(t.x >= 0 && t.x < size.x && t.y >= 0 && t.y < size.y) << x << "," << y;
        landed.insert({t.x, t.y});
        EXPECT_EQ(zaf::capture::stored_pixel(turn, kW, kH, t), (PixelPoint{x, y}));
      }
    EXPECT_EQ(landed.size(), size_t(kW * kH));

    const PixelRect shown = turn.sideways() ? PixelRect{1, 2, 2, 3} : PixelRect{2, 1, 3, 2};
    const PixelRect stored = zaf::capture::stored_rect(turn, kW, kH, shown);
    int inside = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const PixelPoint t = zaf::capture::turned_pixel(turn, kW, kH, {x, y});
        const bool in_shown = t.x >= shown.x && t.x < shown.x + shown.width && t.y >= shown.y &&
                              t.y < shown.y + shown.height;
        const bool in_stored = x >= stored.x && x < stored.x + stored.width && y >= stored.y &&
                               y < stored.y + stored.height;
        EXPECT_EQ(in_shown, in_stored) << x << "," << y;
        inside += in_shown;
      }
    EXPECT_EQ(inside, shown.width * shown.height);
  }
}

// Turned, then cropped in the turned picture, then placed by what is left: its size and the
// shape of its pixels as shown. Without a turn or a crop the picture goes whole, placed as
// before.
TEST(SourceGeometry, TurnThenCropThenPlacement) {
  using zaf::capture::FitMode;
  struct Case {
    int width, height;
    zaf::capture::PictureShape shape;
    PixelRect source;
    zaf::capture::Placement placement;
    bool whole;
  };
  const Case cases[] = {
      // A phone's portrait video, stored 640 x 480 sideways: upright, bars at the sides.
      {640, 480, {1, FitMode::fit, {1, false}, false, {}}, {0, 0, 640, 480}, {55, 92, 20, 0}, false},
      {640, 480, {1, FitMode::fill, {3, true}, false, {}}, {0, 0, 640, 480}, {96, 160, 0, -34}, false},
      {640, 480, {1, FitMode::fit, {2, false}, false, {}}, {0, 0, 640, 480}, {96, 90, 0, 1}, false},
      // Wide pixels turned are tall ones: 720 x 576 of 16:15 shows 576 x 720 of 15:16.
      // (as 480 x 640 square ones; untaken, the 16:15 would give 63 x 92).
      {720, 576, {16.0 / 15, FitMode::fit, {1, false}, false, {}}, {0, 0, 720, 576}, {55, 92, 20, 0}, false},
      // Unturned, uncropped: the placement of the whole picture.
      {1920, 1080, {1, FitMode::fit, {}, false, {}}, {0, 0, 1920, 1080}, {96, 68, 0, 12}, true},
      // A crop of the top-left quarter of the turned picture: the stored bottom-left.
      {640, 480, {1, FitMode::fit, {1, false}, true, {0, 0, 240, 320}}, {0, 240, 320, 240},
       {55, 92, 20, 0}, false},
      // A square crop of an unturned picture.
      {640, 480, {1, FitMode::fit, {}, true, {160, 0, 480, 480}}, {160, 0, 480, 480},
       {74, 92, 11, 0}, false},
      // The whole picture as a crop goes whole.
      {640, 480, {1, FitMode::fit, {}, true, {0, 0, 640, 480}}, {0, 0, 640, 480},
       {96, 90, 0, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                 zaf::capture::turn_text(c.shape.turn) + " crop " +
                 zaf::capture::crop_text(c.shape.crop));
    zaf::capture::SourceGeometry g;
    std::string error;
    ASSERT_TRUE(zaf::capture::source_geometry(c.width, c.height, c.shape, g, error)) << error;
    EXPECT_EQ(g.source, c.source);
    EXPECT_EQ(g.placement.width, c.placement.width);
    EXPECT_EQ(g.placement.height, c.placement.height);
    EXPECT_EQ(g.placement.left, c.placement.left);
    EXPECT_EQ(g.placement.top, c.placement.top);
    EXPECT_EQ(g.whole(), c.whole);
  }
}

TEST(SourceGeometry, CropOutsideTheTurnedPictureIsRefused) {
  struct Case {
    zaf::capture::PictureShape shape;
    const char* error;  // "" where it fits
  };
  const Case cases[] = {
      {{1, zaf::capture::FitMode::fit, {}, true, {0, 0, 64, 48}}, ""},
      {{1, zaf::capture::FitMode::fit, {}, true, {63, 47, 1, 1}}, ""},
      {{1, zaf::capture::FitMode::fit, {}, true, {1, 0, 64, 48}},
       "--crop 64x48+1+0 reaches outside the picture, which is 64 x 48"},
      // 48 x 64 once turned: what fitted the stored picture does not.
      {{1, zaf::capture::FitMode::fit, {3, false}, true, {0, 0, 64, 48}},
       "--crop 64x48+0+0 reaches outside the picture, which is 48 x 64 once turned 90 degrees "
       "anticlockwise"},
      {{1, zaf::capture::FitMode::fit, {3, false}, true, {0, 16, 48, 48}}, ""},
      {{1, zaf::capture::FitMode::fit, {}, true, {0, 1000000, 1, 1}},
       "--crop 1x1+0+1000000 reaches outside the picture, which is 64 x 48"},
  };
  for (const Case& c : cases) {
    zaf::capture::SourceGeometry g;
    std::string error;
    EXPECT_EQ(zaf::capture::source_geometry(64, 48, c.shape, g, error), *c.error == '\0') << error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(SourceGeometry, CropTexts) {
  struct Case {
    const char* text;
    bool ok;
    PixelRect crop;
  };
  const Case cases[] = {
      {"320x240+16+8", true, {16, 8, 320, 240}},
      {"1x1+0+0", true, {0, 0, 1, 1}},
      {"0x10+0+0", false, {}},
      {"10x10", false, {}},
      {"10x10+1", false, {}},
      {"10x10+-1+0", false, {}},
      {"10X10+0+0", false, {}},
      {" 10x10+0+0", false, {}},
      {"10x10+0+0 ", false, {}},
      {"99999999x10+0+0", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    PixelRect crop;
    EXPECT_EQ(zaf::capture::read_crop(c.text, crop), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(crop, c.crop) << c.text;
      EXPECT_EQ(zaf::capture::crop_text(crop), c.text);
    }
  }
}

// kommake's words on a turn, read back as the turn they say was applied.
TEST(SourceGeometry, TurnReportsReadBack) {
  using zaf::capture::turn_for;
  struct Case {
    zaf::capture::TurnChoice asked;
    bool applied;
    const char* words;  // "" for none
  };
  const Case cases[] = {
      {turn_for({false, 90, false}), true, ""},
      {turn_for({true, 0, false}), true, ""},
      {turn_for({true, 0, false}), false, ""},
      {turn_for({true, 90, false}), true, "picture turned 90 degrees clockwise, as the file asks"},
      {turn_for({true, 90, true}), true,
       "picture turned 90 degrees clockwise and mirrored, as the file asks"},
      {turn_for({true, 180, true}), true, "picture mirrored left to right, as the file asks"},
      {turn_for({true, 80, false}), true,
       "picture turned 90 degrees clockwise, the nearest quarter turn to the 80 degrees its file asks"},
      {turn_for({true, 20, false}), true,
       "picture as stored, the nearest quarter turn to the 20 degrees its file asks"},
      {turn_for({true, 270, false}), false,
       "picture as stored; the file asks for it turned 90 degrees anticlockwise (--no-autorotate)"},
      {turn_for({true, 20, true}), false,
       "picture as stored; the file asks for it turned 20 degrees clockwise and flipped "
       "(--no-autorotate)"},
  };
  for (const Case& c : cases) {
    const std::string words = zaf::capture::turn_report(c.asked, c.applied);
    EXPECT_EQ(words, c.words);
    if (words.empty()) continue;
    const std::string kommake_said = "made.kom: 10 frames at 25 frames per second\nmade.kom: " + words + "\n";
    Turn applied{3, true};
    std::string read;
    ASSERT_TRUE(zaf::capture::read_turn_report(kommake_said, applied, read)) << words;
    EXPECT_EQ(read, words);
    EXPECT_EQ(applied, c.applied ? c.asked.turn : Turn{}) << words;
  }
  for (const Turn t : kAllTurns) {
    Turn applied{3, true};
    std::string read;
    const zaf::capture::TurnChoice asked{true, t, t.degrees(), false, false};
    if (t.none()) continue;
    ASSERT_TRUE(zaf::capture::read_turn_report("x: " + zaf::capture::turn_report(asked, true), applied, read));
    EXPECT_EQ(applied, t) << read;
  }
  Turn applied;
  std::string read;
  EXPECT_FALSE(zaf::capture::read_turn_report("made.kom: 20 frames at 25 frames per second\n", applied, read));
}

}  // namespace
