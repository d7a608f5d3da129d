/*
 * Turns the rotation and crop asked for a picture into the stored rectangle to read and the size
 * to show it at. A stated angle first becomes one of eight turns, which source_geometry takes in a
 * PictureShape with the crop; it checks the crop against the turned picture, maps it back to
 * stored pixels and hands the shown size to place_picture. Crops and turns also have text forms,
 * and the turn report is both written and read here, so its wording is a format the two sides
 * share.
 */
#include "capture/source_geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace zaf::capture {

namespace {

constexpr int kFullTurn = 360, kQuarter = 90;
constexpr int kMostCropPixels = 1 << 20;  // more than any picture the libraries decode

// Each quarter turn, plain and mirrored: the candidates read_turn_report tries.
constexpr Turn kTurns[] = {{0, false}, {1, false}, {2, false}, {3, false},
                           {0, true},  {1, true},  {2, true},  {3, true}};

constexpr const char* kPicture = "picture ";

// Reads a number of digits from text at at, moving at past them.
bool read_number(std::string_view text, size_t& at, int& value) {
  const char* begin = text.data() + at;
  const char* end = text.data() + text.size();
  // from_chars would take a minus sign, so the first character must be a digit.
  if (begin == end || *begin < '0' || *begin > '9') return false;
  // A number too long for an int fails here too; at then stays where it was.
  const auto [stop, failed] = std::from_chars(begin, end, value);
  if (failed != std::errc() || value > kMostCropPixels) return false;
  at += size_t(stop - begin);
  return true;
}

bool read_char(std::string_view text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

TurnChoice turn_for(const StatedTurn& stated) {
  TurnChoice c;
  if (!stated.stated || !std::isfinite(stated.degrees)) return c;
  c.stated = true;
  // The remainder keeps its sign and may round up to a full turn: -90 becomes 270 and 359.7
  // becomes 0 on the next line.
  const long whole = std::lround(std::fmod(stated.degrees, kFullTurn));
  c.degrees = int((whole % kFullTurn + kFullTurn) % kFullTurn);
  c.flipped = stated.flipped;
  // Judged on whole degrees, so 90.4 counts as an exact quarter turn.
  c.rounded = c.degrees % kQuarter != 0;
  // 350 degrees rounds to four quarters, which the remainder brings back to none.
  const int quarters = int(std::lround(double(c.degrees) / kQuarter)) % 4;
  // Mirrored top to bottom, then turned q quarters clockwise, is turned 2 - q quarters and
  // then mirrored left to right.
  c.turn = stated.flipped ? Turn{(6 - quarters) % 4, true} : Turn{quarters, false};
  return c;
}

// These words are matched again by read_turn_report, so they must stay different for each turn.
std::string turn_text(Turn turn) {
  if (turn.mirrored) {
    switch (turn.quarters) {
      case 0: return "mirrored left to right";
      case 1: return "turned 90 degrees clockwise and mirrored";
      case 2: return "flipped upside down";
      default: return "turned 90 degrees anticlockwise and mirrored";
    }
  }
  switch (turn.quarters) {
    case 0: return "as stored";
    case 1: return "turned 90 degrees clockwise";
    case 2: return "turned 180 degrees";
    default: return "turned 90 degrees anticlockwise";
  }
}

std::string rounded_turn_note(const TurnChoice& choice) {
  return "its display matrix turns the picture " + std::to_string(choice.degrees) +
         " degrees clockwise" + (choice.flipped ? " and flips it" : "") +
         "; taken as the nearest quarter turn: " + turn_text(choice.turn);
}

// Empty when there is nothing to tell. A small angle such as 10 degrees is still reported, though
// its nearest quarter turn leaves the picture as stored.
std::string turn_report(const TurnChoice& asked, bool applied) {
  if (!asked.stated || (asked.turn.none() && !asked.rounded)) return "";
  const std::string degrees = std::to_string(asked.degrees);
  if (applied)
    return std::string(kPicture) + turn_text(asked.turn) +
           (asked.rounded ? ", the nearest quarter turn to the " + degrees + " degrees its file asks"
                          : ", as the file asks");
  // The words right after "picture " name the turn in effect, here none, so reading the report
  // back gives that and not the turn asked for.
  return std::string(kPicture) + turn_text({}) + "; the file asks for it " +
         (asked.rounded ? "turned " + degrees + " degrees clockwise" + (asked.flipped ? " and flipped" : "")
                        : turn_text(asked.turn)) +
         " (--no-autorotate)";
}

// Takes the first line that holds a report, whatever precedes its ": picture "; applied and words
// keep their values when no line does.
bool read_turn_report(std::string_view text, Turn& applied, std::string& words) {
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    const size_t found = line.find(std::string(": ") + kPicture);
    if (found == std::string_view::npos) continue;
    const std::string_view said = line.substr(found + 2);
    // The longest turn's words that follow "picture ": "turned 90 degrees clockwise and
    // mirrored" before "turned 90 degrees clockwise".
    size_t longest = 0;
    for (const Turn t : kTurns) {
      const std::string named = std::string(kPicture) + turn_text(t);
      if (named.size() > longest && said.substr(0, named.size()) == named &&
          (said.size() == named.size() || said[named.size()] == ',' || said[named.size()] == ';')) {
        longest = named.size();
        applied = t;
      }
    }
    if (longest == 0) continue;
    words = std::string(said);
    return true;
  }
  return false;
}

// Reads the form crop_text writes, such as 640x480+10+20, with nothing after it. The crop passed
// in changes only on success.
bool read_crop(std::string_view text, PixelRect& crop) {
  PixelRect c;
  size_t at = 0;
  if (!read_number(text, at, c.width) || !read_char(text, at, 'x') ||
      !read_number(text, at, c.height) || !read_char(text, at, '+') ||
      !read_number(text, at, c.x) || !read_char(text, at, '+') || !read_number(text, at, c.y) ||
      at != text.size() || c.width < 1 || c.height < 1)
    return false;
  crop = c;
  return true;
}

std::string crop_text(const PixelRect& c) {
  return std::to_string(c.width) + "x" + std::to_string(c.height) + "+" + std::to_string(c.x) +
         "+" + std::to_string(c.y);
}

PixelPoint turned_size(Turn turn, int width, int height) {
  return turn.sideways() ? PixelPoint{height, width} : PixelPoint{width, height};
}

// Width and height are the stored ones. In a 4 x 3 picture turned one quarter, stored pixel (0, 0)
// lands at (2, 0), the top right of the 3 x 4 result.
PixelPoint turned_pixel(Turn turn, int width, int height, PixelPoint p) {
  PixelPoint t;
  switch (turn.quarters) {
    case 0: t = p; break;
    case 1: t = {height - 1 - p.y, p.x}; break;
    case 2: t = {width - 1 - p.x, height - 1 - p.y}; break;
    default: t = {p.y, width - 1 - p.x}; break;
  }
  if (turn.mirrored) t.x = turned_size(turn, width, height).x - 1 - t.x;
  return t;
}

// The inverse of turned_pixel: the mirroring came last there, so it is undone first.
PixelPoint stored_pixel(Turn turn, int width, int height, PixelPoint p) {
  if (turn.mirrored) p.x = turned_size(turn, width, height).x - 1 - p.x;
  switch (turn.quarters) {
    case 0: return p;
    case 1: return {p.y, height - 1 - p.x};
    case 2: return {width - 1 - p.x, height - 1 - p.y};
    default: return {width - 1 - p.y, p.x};
  }
}

PixelRect stored_rect(Turn turn, int width, int height, const PixelRect& shown) {
  const PixelPoint a = stored_pixel(turn, width, height, {shown.x, shown.y});
  // The last pixel inside the rectangle, not the edge past it, hence the 1 taken off here and
  // added back to the size below.
  const PixelPoint b =
      stored_pixel(turn, width, height, {shown.x + shown.width - 1, shown.y + shown.height - 1});
  // A turn can make either corner the top left one. In a 4 x 3 picture turned one quarter, the
  // shown 1 x 2 at (0, 0) maps to corners (0, 2) and (1, 2): a stored 2 x 1 at (0, 2).
  const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.x, b.x) - x + 1, std::max(a.y, b.y) - y + 1};
}

bool source_geometry(int width, int height, const PictureShape& shape, SourceGeometry& g,
                     std::string& error) {
  g = {};
  g.stored_width = width;
  g.stored_height = height;
  g.turn = shape.turn;
  const PixelPoint size = turned_size(shape.turn, width, height);
  PixelRect shown{0, 0, size.x, size.y};
  if (shape.cropped) {
    const PixelRect& c = shape.crop;
    // The crop is in the turned picture's pixels; the sums are made in 64 bits so that they cannot
    // overflow.
    if (int64_t(c.x) + c.width > size.x || int64_t(c.y) + c.height > size.y) {
      error = "--crop " + crop_text(c) + " reaches outside the picture, which is " +
              std::to_string(size.x) + " x " + std::to_string(size.y) +
              (shape.turn.none() ? "" : " once " + turn_text(shape.turn));
      return false;
    }
    shown = c;
  }
  g.source = stored_rect(shape.turn, width, height, shown);
  g.width = shown.width;
  g.height = shown.height;
  // A sideways turn swaps a pixel's width and height, so the aspect inverts; one of 0 or less
  // passes through undivided.
  g.pixel_aspect = shape.turn.sideways() && shape.pixel_aspect > 0 ? 1 / shape.pixel_aspect
                                                                   : shape.pixel_aspect;
  g.placement = place_picture(g.width, g.height, g.pixel_aspect, shape.fit);
  return true;
}

}  // namespace zaf::capture
