// PageGrid: the pages of a vertical page text as a fixed-width CJK font
// shows them, for drawing the pages as pictures. It is read from the page
// text itself (the text the layout wrote, or the window's result box with
// the user's edits), so a picture can never differ from its text.
//
// How bytes become cells: a GBK two-byte character (lead byte 0x81..0xFE,
// trail byte 0x40..0x7E or 0x80..0xFE) fills one cell, two half-width
// columns; every other byte (ASCII, a control character, 0x80, 0xFF, a lead
// byte without a valid trail byte) is a one-byte character and fills half a
// cell. Lines end at "\r\n" or a bare "\n"; neither is a cell. A page is
// linesPerPage lines (charsPerColumn + 2 for the shape the text was made
// with); a last page may have fewer. A line is as wide as its cells, a page
// as wide as its widest line.
//
// Which cells belong to the frame (drawn in the frame's colour) follows
// from the border the text was made with: the top and bottom lines, and on
// every other line the left symbol, the dividers and the right symbol,
// whose widths in bytes (0 to 4 for a custom border) fix where the
// characters' two-byte slots stand (GridShape).
//
// Plain values and pure functions; thread-safe. Views point into the text
// the caller keeps.
#ifndef CALVANE_CONVERT_PAGES_PAGE_GRID_H_
#define CALVANE_CONVERT_PAGES_PAGE_GRID_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "convert/pages/border_set.h"
#include "convert/pages/page_layout.h"

namespace calvane {

// One character of a line.
struct GridCell {
  int32_t column = 0;  // left edge, in half-width columns from the line's start
  // A two-byte character's bytes as lead * 256 + trail; a one-byte
  // character's byte.
  uint16_t code = 0;
  uint8_t width = 0;  // 2 for a two-byte character, 1 for a one-byte one
  // Part of the frame: on the page's top or bottom line, or outside the
  // character slots of a row line (GridShape).
  bool frame = false;
};

struct GridLine {
  int32_t firstCell = 0;  // index into GridPage::cells
  int32_t cellCount = 0;
  int32_t width = 0;  // half-width columns
};

struct GridPage {
  std::vector<GridCell> cells;  // line by line, each from the left
  std::vector<GridLine> lines;  // top to bottom
  int32_t width = 0;            // half-width columns of the widest line
};

// The lines a page of this shape has: charsPerColumn + 2.
// REQUIRES: shape.charsPerColumn >= 1.
[[nodiscard]] int32_t linesPerPage(PageShape shape);

// How a page text's lines are laid out. A row line is the left symbol
// (leftWidth bytes), then the columns' two-byte character slots with a
// divider (dividerWidth bytes) between neighbours, then the right symbol:
// a cell starting within a slot is a character, any other cell frame. With
// columnsPerPage 0 the slots repeat to the end of the line.
struct GridShape {
  int32_t linesPerPage = 1;
  int32_t columnsPerPage = 0;
  int32_t leftWidth = 2;
  int32_t dividerWidth = 2;
  bool operator==(const GridShape&) const = default;
};

// The layout of the page text made with shape and border.
// REQUIRES: both fields of shape >= 1.
[[nodiscard]] GridShape gridShape(PageShape shape, const BorderSet& border);

// The text cut into pages of linesPerPage lines, each view holding its
// lines with their line breaks. A text that does not end in a line break
// has a last line all the same; an empty text has no pages.
// REQUIRES: linesPerPage >= 1.
[[nodiscard]] std::vector<std::string_view> splitPages(std::string_view text,
                                                       int32_t linesPerPage);

// Reads one page (a view from splitPages, or any run of whole lines) into
// *page, reusing its storage. Lines at index 0 and shape.linesPerPage - 1
// are the frame's top and bottom lines.
// REQUIRES: shape.linesPerPage >= 1; the widths >= 0; page != nullptr.
void readGridPage(std::string_view pageText, const GridShape& shape,
                  GridPage* page);
// The same for a frame of two-byte symbols, the columns not counted.
inline void readGridPage(std::string_view pageText, int32_t linesPerPage,
                         GridPage* page) {
  readGridPage(pageText, GridShape{linesPerPage}, page);
}

// The indexes of the page's cells in reading order: column by column from
// the right (by the cells' right edges), each from the top line down; cells
// whose right edges meet keep their line order.
[[nodiscard]] std::vector<int32_t> readingOrder(const GridPage& page);

}  // namespace calvane

#endif  // CALVANE_CONVERT_PAGES_PAGE_GRID_H_
