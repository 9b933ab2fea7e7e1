// BookPage: a leaf of the woodblock-edition style (BookLeaf) as what is to
// be drawn: filled lines and shapes and characters at places, in points
// from the leaf's top left corner (y downwards), so that a renderer only
// draws them. The geometry of a leaf of one shape, size and options is
// worked out once (BookGeometry) and used for every leaf.
//
// The leaf: the frame around it; the body's columns, rules between them;
// the centre column (版心), one and a half columns wide unless the options
// say otherwise and bounded by rules, holding from the top the book's
// title, the upper fish tail (a band across the column with a V-notch cut
// into its edge that faces the leaf's centre, a quarter of the way down,
// or lower when the title needs the room), the chapter's name, and near
// the foot the leaf number in Chinese numerals, above the lower fish tail
// when there are two, and under it the centre column's foot text (a hall's
// or a carver's name); Arabic numerals stand across the very foot. With a
// black mouth a thick line runs from the frame to each fish tail, and the
// title stands under the upper one with the chapter. The centre column's
// characters are smaller than the body's; a chapter's name that does not
// fit in its room is cut (the title and the foot text are refused before:
// centreRoom).
//
// Plain values and pure functions; thread-safe.
#ifndef CALVANE_CONVERT_BOOK_BOOK_PAGE_H_
#define CALVANE_CONVERT_BOOK_BOOK_PAGE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/book/book_layout.h"
#include "convert/book/book_options.h"
#include "convert/page_shape.h"
#include "text/gbk_text.h"

namespace calvane {

struct BookPoint {
  double x = 0, y = 0;
};

struct BookBox {
  double x = 0, y = 0, width = 0, height = 0;
  [[nodiscard]] double right() const { return x + width; }
  [[nodiscard]] double bottom() const { return y + height; }
};

struct BookGeometry {
  PageShape shape;               // per half-leaf
  double em = 0;                 // the body's font size, points
  double centreEm = 0;           // the centre column's font size
  double rowPitch = 0;           // from one character's top to the next's
  double columnWidth = 0;        // from rule to rule
  double width = 0, height = 0;  // the whole leaf, frame included
  double bodyTop = 0;            // the top of row 0
  BookBox inside;                // within the frame
  BookBox centre;                // the centre column, between its rules
  std::vector<BookBox> lines;    // the frame, the centre column's rules and
                                 // the column rules, filled
  std::vector<std::vector<BookPoint>> shapes;    // fish tails and black mouths
  double titleEm = 0;                            // the title's font size
  double upperRoomTop = 0, upperRoomBottom = 0;  // the title's room
  double chapterTop = 0;                         // under the upper fish tail
  double numberBottom = 0;  // the leaf number's foot (Chinese numerals)
  double arabicMiddle = 0;  // the middle of Arabic numerals' line
  double footTop = 0;       // where --centre-foot's text begins
  double footRoomTop = 0;   // the highest it may begin

  // The left edge of the body column (0 .. 2N-1, from the right).
  [[nodiscard]] double columnLeft(int column) const;
};

// REQUIRES: both fields of shape >= 1; fontSize > 0.
[[nodiscard]] BookGeometry bookGeometry(PageShape shape, double fontSize,
                                        const BookOptions& options);

// A character of a text the user gave (the title, the colophon, ...) as
// the body shows it: its cell's code (ASCII in full-width forms), and for a
// stand-in the character it stands for.
struct GivenCell {
  uint16_t code = 0;
  char32_t carried = 0;
};
// text's characters a cell each, its stand-ins taking the characters of
// carried in order (kMissingCharacter past its end); without carried they
// stay 0, the next of the text's.
[[nodiscard]] std::vector<GivenCell> givenCells(
    std::string_view text, const std::u32string* carried = nullptr);

// How many characters of the title and of the centre column's foot text
// fit in their rooms of g.
struct CentreRoom {
  int title = 0;
  int foot = 0;
};
[[nodiscard]] CentreRoom centreRoom(const BookGeometry& g,
                                    const BookOptions& options);

// A character to draw, centred on (x, y), of the given size.
struct BookChar {
  enum class Role : uint8_t { kBody, kCentre, kNote };
  double x = 0, y = 0;  // the centre of its em square
  double size = 0;
  uint16_t code = 0;  // lead * 256 + trail; below 0x80 a one-byte character
  Role role = Role::kBody;
  bool hanging = false;  // a closing mark in the foot of its cell
  // A stand-in's character where the page knows it (the title's); 0: the
  // next of the text's stand-ins, in the order of the chars of the body
  // (and, for a stand-in of the centre column, of the chapter's name).
  char32_t carried = 0;
};

// A reading mark (句读) beside a character: a small ring (句) or dot (读),
// centred on (x, y).
struct BookMark {
  double x = 0, y = 0;
  double radius = 0;
  double ring = 0;  // the ring's width; 0 for a filled dot
};

struct BookBookmark {
  int level = 1;
  GbkText title;
  int64_t firstStandIn = 0;  // OutlineEntry::firstStandIn
  double y = 0;              // where the heading's column begins
};

struct BookPage {
  double width = 0, height = 0;
  BookBox clip;  // what of the leaf is shown; the whole leaf but for halves
  std::vector<BookBox> lines;                  // in the frame's colour
  std::vector<std::vector<BookPoint>> shapes;  // in the frame's colour
  std::vector<BookChar> chars;  // the centre column's, then the body's in
                                // reading order, notes among them
  std::vector<BookMark> marks;  // in the colour of the reading marks
  std::vector<BookBookmark> bookmarks;
};

// Which of a leaf's pictures: the whole leaf, or one of its halves.
enum class LeafPart { kWhole, kRight, kLeft };

// The picture of part of leaf, in leaf coordinates moved so that the part
// starts at x = 0; shapes, lines and characters outside it are left out
// (those of the centre column are kept and clipped). The leaf number is
// leaf.number, or leaf.index + 1 when the numbers run through the book;
// none when leaf.number is 0.
void composeBookPage(const BookLeaf& leaf, const BookGeometry& geometry,
                     const BookOptions& options, LeafPart part, BookPage* page);

}  // namespace calvane

#endif  // CALVANE_CONVERT_BOOK_BOOK_PAGE_H_
