// The way from a source picture as its file stores it to the frame: first the turn the file
// asks for (a phone's portrait video is stored sideways, with a display matrix that turns it
// upright), then a crop in the turned picture's pixels, then the placement on the frame
// (picture_placement.h). Pure geometry, worked out here for kommake and the page alike:
// whoever holds the pixels cuts out the stored rectangle it names, turns it and scales it.
#pragma once

#include <string>
#include <string_view>

#include "capture/picture_placement.h"

namespace zaf::capture {

// One of the eight ways a picture can lie on a grid of pixels: turned quarters x 90 degrees
// clockwise, then, when mirrored, mirrored left to right.
struct Turn {
  int quarters = 0;  // 0-3
  bool mirrored = false;
  bool none() const { return quarters == 0 && !mirrored; }
  bool sideways() const { return quarters % 2 == 1; }  // width and height change places
  int degrees() const { return quarters * 90; }
  friend bool operator==(const Turn&, const Turn&) = default;
};

// How a file asks its pictures to be shown (its display matrix, as the media library reads
// it): the stored picture's x axis turned degrees clockwise and, when flipped, the picture
// mirrored top to bottom before that turn.
struct StatedTurn {
  bool stated = false;
  double degrees = 0;
  bool flipped = false;
};

// The turn a file's own is taken as: its angle in whole degrees to the nearest quarter turn,
// as the media library's own player turns quarter turns.
struct TurnChoice {
  bool stated = false;
  Turn turn;
  int degrees = 0;       // the stated angle, whole, 0-359
  bool flipped = false;
  bool rounded = false;  // not a whole quarter turn: taken to the nearest
};
TurnChoice turn_for(const StatedTurn& stated);

// "turned 90 degrees clockwise", "mirrored left to right", ...; "as stored" for none.
std::string turn_text(Turn turn);

// The note for a file whose angle is not a quarter turn: "its display matrix turns the
// picture 80 degrees clockwise; taken as the nearest quarter turn: turned 90 degrees
// clockwise".
std::string rounded_turn_note(const TurnChoice& choice);

// kommake's words on the turn of a source that states one, after "OUTPUT: " on its summary:
// "picture turned 90 degrees clockwise, as the file asks" (a rounded angle: "..., the nearest
// quarter turn to the 80 degrees its file asks"), or with the turn left off, "picture as
// stored; the file asks for it turned 90 degrees clockwise (--no-autorotate)". Empty when
// the file asks for no turn.
std::string turn_report(const TurnChoice& asked, bool applied);
// Finds such words in the lines of text (zafmake runs kommake): the turn they say was
// applied, and the words from "picture" on. False when text holds none.
bool read_turn_report(std::string_view text, Turn& applied, std::string& words);

// The form --crop takes, for its messages.
constexpr const char* kCropForm =
    "WxH+X+Y (a width and a height of at least 1, and the offsets, in pixels)";

struct PixelPoint {
  int x = 0, y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Reads WxH+X+Y (a width and a height of at least 1, offsets from 0, in pixels): false when
// text is not that.
bool read_crop(std::string_view text, PixelRect& crop);
std::string crop_text(const PixelRect& crop);

// The size of a width x height picture once turned.
PixelPoint turned_size(Turn turn, int width, int height);
// Where pixel p of a width x height picture shows once turned, and the other way: the
// stored pixel that shows at p of the turned picture. Both are affine in p, also outside.
PixelPoint turned_pixel(Turn turn, int width, int height, PixelPoint p);
PixelPoint stored_pixel(Turn turn, int width, int height, PixelPoint p);
// The rectangle of the stored picture that shows as shown, a rectangle of the turned one.
PixelRect stored_rect(Turn turn, int width, int height, const PixelRect& shown);

// How every picture of a source goes onto the frame.
struct PictureShape {
  double pixel_aspect = 1;  // of a stored pixel: its width over its height on its screen
  FitMode fit = FitMode::fit;
  Turn turn;
  bool cropped = false;
  PixelRect crop;  // in the turned picture's pixels
};

// One picture's way onto the frame.
struct SourceGeometry {
  int stored_width = 0, stored_height = 0;
  PixelRect source;  // the part of the stored picture that is shown
  Turn turn;         // applied to that part
  int width = 0, height = 0;  // the part as shown, turned
  double pixel_aspect = 1;    // of its pixels as shown
  Placement placement;        // where it lands on the frame
  // The stored picture goes as it is: not turned, not cropped.
  bool whole() const {
    return turn.none() && source == PixelRect{0, 0, stored_width, stored_height};
  }
};

// The geometry of a width x height stored picture. False with the reason in error when the
// crop reaches outside the turned picture.
bool source_geometry(int width, int height, const PictureShape& shape, SourceGeometry& geometry,
                     std::string& error);

}  // namespace zaf::capture
