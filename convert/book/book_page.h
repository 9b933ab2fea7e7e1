// BookPage: a leaf of the woodblock-edition style (BookLeaf) as what is to
// be drawn: filled lines and shapes and characters at places, in points
// from the leaf's top left corner (y downwards), so that a renderer only
// draws them. The geometry of a leaf of one shape, size and options is
// worked out once (BookGeometry) and used for every leaf.
//
// The leaf: the frame around it; the body's columns, rules between them;
// the centre column (版心), one and a half columns wide and bounded by
// rules, holding from the top the book's title, the upper fish tail (a
// band across the column with a V-notch cut into its edge that faces the
// leaf's centre, a quarter of the way down), the chapter's name, and near
// the foot the leaf number in Chinese numerals, above the lower fish tail
// when there are two. With a black mouth a thick line runs from the frame
// to each fish tail, and the title stands under the upper one with the
// chapter. The centre column's characters are smaller than the body's;
// what does not fit in its room is left out.
//
// Beside the characters: reading marks (句读) at their lower right, circles
// and dots (圈点) on their right, the 专名线 (straight) and 书名线 (wavy) on
// their left, a run's line broken where it crosses a column and short of
// the run's ends, so that two names side by side stay two. A note's small
// characters fill their small column's width, condensed where their size
// would make them wider. Side comments (侧批) stand in the space between a
// column and the next one, over the rule between them, which is left out
// behind them (beside a half-leaf's last column, between its characters
// and the centre column or the frame); head comments (眉批) stand in small
// columns in the top margin, above the frame (negative y), as far up as
// the paper's margin allows (headRoom). A raised column (抬头) stands above
// the frame's top, the frame going round it.
//
// Plain values and pure functions; thread-safe.
#ifndef CALVANE_CONVERT_BOOK_BOOK_PAGE_H_
#define CALVANE_CONVERT_BOOK_BOOK_PAGE_H_

#include <cstdint>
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
  // Of lines: the frame's top lines (the inner one -1 when there is none),
  // where the column rules begin, and the rule on the left of each column
  // (-1: none).
  std::size_t topLine = 0, firstRule = 0;
  int topInnerLine = -1;
  std::vector<int> ruleOfColumn;
  double thick = 0, thin = 0, lineGap = 0;  // the frame's lines
  // The comments' characters: sizes, pitches down their columns, the
  // widths they are condensed to, and the room of a leaf.
  double noteEm = 0, noteWidth = 0;
  double sideEm = 0, sidePitch = 0;
  double headEm = 0, headPitch = 0, headTop = 0;  // headTop < 0: above
  CommentRoom room;
  std::vector<std::vector<BookPoint>> shapes;    // fish tails and black mouths
  double upperRoomTop = 0, upperRoomBottom = 0;  // the title's room
  double chapterTop = 0;                         // under the upper fish tail
  double numberBottom = 0;                       // the leaf number's foot

  // The left edge of the body column (0 .. 2N-1, from the right).
  [[nodiscard]] double columnLeft(int column) const;
};

// headRoom: the height above the frame that the paper leaves free for head
// comments, in points (a few ems are used at most); negative: three ems.
// REQUIRES: both fields of shape >= 1; fontSize > 0.
[[nodiscard]] BookGeometry bookGeometry(PageShape shape, double fontSize,
                                        const BookOptions& options,
                                        double headRoom = -1);

// A character to draw, centred on (x, y), of the given size.
struct BookChar {
  enum class Role : uint8_t { kBody, kCentre, kNote, kSideNote, kHeadNote };
  double x = 0, y = 0;  // the centre of its em square
  double size = 0;
  uint16_t code = 0;  // lead * 256 + trail
  Role role = Role::kBody;
  bool hanging = false;  // a closing mark in the foot of its cell
  float xScale = 1;      // narrower than its size: a condensed glyph
  // A stand-in's character where the page knows it (the title's); else,
  // for a stand-in of the body or a comment, which of the text's it is
  // (LeafCell::standIn), and for one of the centre column, the next of the
  // chapter's name.
  char32_t carried = 0;
  uint32_t standIn = 0;
};

// A reading mark (句读) beside a character: a small ring (句) or dot (读),
// centred on (x, y).
struct BookMark {
  double x = 0, y = 0;
  double radius = 0;
  double ring = 0;  // the ring's width; 0 for a filled dot
};

// A line beside characters, from top to bottom at x, width wide: straight
// (专名线), or a wave of the given amplitude (either side of x) and
// wavelength (书名线).
struct BookLine {
  double x = 0, top = 0, bottom = 0;
  double width = 0;
  double amplitude = 0, wavelength = 0;  // 0: straight
};

struct BookBookmark {
  int level = 1;
  GbkText title;
  int64_t firstStandIn = 0;  // OutlineEntry::firstStandIn
  double y = 0;              // where the heading's column begins
};

struct BookPage {
  double width = 0, height = 0;
  // What of the leaf is shown: the whole leaf, the margin above it too,
  // but for halves.
  BookBox clip;
  std::vector<BookBox> lines;                  // in the frame's colour
  std::vector<std::vector<BookPoint>> shapes;  // in the frame's colour
  std::vector<BookChar> chars;  // the centre column's, then the body's in
                                // reading order, notes among them
  std::vector<BookMark> marks;  // in the colour of the reading marks
  // In the colour of the marks of the markup: circles, dots, lines.
  std::vector<BookMark> emphasis;
  std::vector<BookLine> markLines;
  std::vector<BookBookmark> bookmarks;
};

// Which of a leaf's pictures: the whole leaf, or one of its halves.
enum class LeafPart { kWhole, kRight, kLeft };

// The picture of part of leaf, in leaf coordinates moved so that the part
// starts at x = 0; shapes, lines and characters outside it are left out
// (those of the centre column are kept and clipped). The characters are
// the centre column's, the body's in reading order (notes among them),
// then the side comments' and the head comments': a comment read whole,
// and never between two columns of the body, so that a phrase that runs
// on into the next column is found.
void composeBookPage(const BookLeaf& leaf, const BookGeometry& geometry,
                     const BookOptions& options, LeafPart part, BookPage* page);

}  // namespace calvane

#endif  // CALVANE_CONVERT_BOOK_BOOK_PAGE_H_
