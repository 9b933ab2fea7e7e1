/*
 * Turns page text into cells of half-width columns and orders them for vertical reading.
 * splitPages cuts the text into runs of linesPerPage lines. readGridPage decodes one run line by
 * line into GridCells and marks each cell as frame or character from its column against the slot
 * pattern of a GridShape. readingOrder then lists a page's cells from the rightmost edge
 * leftwards, top to bottom within each edge. readGridPage clears the GridPage before refilling it,
 * so one GridPage can be reused for every page.
 */
#include "convert/pages/page_grid.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace calvane {
namespace {

[[nodiscard]] bool isLeadByte(unsigned char b) {
  return b >= 0x81 && b <= 0xFE;
}

[[nodiscard]] bool isTrailByte(unsigned char b) {
  return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// The line without its "\n" and a "\r" just before it.
[[nodiscard]] std::string_view withoutLineBreak(std::string_view line) {
  // The "\n" is stripped first, so both "\r\n" and a bare "\n" go. A last line without "\n" also
  // loses a final "\r".
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

int32_t linesPerPage(PageShape shape) {
  assert(shape.charsPerColumn >= 1);
  return shape.charsPerColumn + 2;
}

GridShape gridShape(PageShape shape, const BorderSet& border) {
  assert(shape.columnsPerPage >= 1 && shape.charsPerColumn >= 1);
  // Only the left and divider widths fix the slots; the right symbol needs no width, because the
  // slots end before it.
  return GridShape{linesPerPage(shape), shape.columnsPerPage,
                   static_cast<int32_t>(border.left.size()),
                   static_cast<int32_t>(border.divider.size())};
}

std::vector<std::string_view> splitPages(std::string_view text,
                                         int32_t linesPerPage) {
  assert(linesPerPage >= 1);
  std::vector<std::string_view> pages;
  std::size_t pageStart = 0;
  int32_t lines = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t newline = text.find('\n', at);
    // A last line without "\n" runs to the text's end and still counts as a line.
    at = newline == std::string_view::npos ? text.size() : newline + 1;
    if (++lines == linesPerPage) {
      pages.push_back(text.substr(pageStart, at - pageStart));
      pageStart = at;
      lines = 0;
    }
  }
  // Leftover lines form a shorter last page. When the text ends exactly on a page boundary, lines
  // is 0 and no empty page is added.
  if (lines > 0) pages.push_back(text.substr(pageStart));
  return pages;
}

void readGridPage(std::string_view pageText, const GridShape& shape,
                  GridPage* page) {
  assert(shape.linesPerPage >= 1 && shape.leftWidth >= 0 &&
         shape.dividerWidth >= 0 && page != nullptr);
  const int32_t linesPerPage = shape.linesPerPage;
  // The slots: a column's two bytes start every `period` bytes from
  // leftWidth, and the last one ends where the right symbol starts. A cell
  // that starts within a slot is a character (also a one-byte one the user
  // typed there).
  const int32_t period = 2 + shape.dividerWidth;
  // For example, with leftWidth 2, three columns and a two-byte divider, period is 4 and slotsEnd
  // is 2 + 12 - 2 = 12. The slots are columns 2-3, 6-7 and 10-11, and column 12 on is the right
  // symbol. The sum is widened to int64_t before multiplying.
  const int64_t slotsEnd = shape.columnsPerPage > 0
                               ? shape.leftWidth +
                                     int64_t{shape.columnsPerPage} * period -
                                     shape.dividerWidth
                               : std::numeric_limits<int64_t>::max();
  const auto inSlot = [&](int32_t column) {
    // A cell counts as a character when it starts in the first two columns of a period. That
    // includes a one-byte cell at a slot's second column. With dividerWidth 0 the period is 2, so
    // every column from leftWidth is in a slot.
    return column >= shape.leftWidth && column < slotsEnd &&
           (column - shape.leftWidth) % period < 2;
  };
  page->cells.clear();
  page->lines.clear();
  page->width = 0;
  std::size_t at = 0;
  while (at < pageText.size()) {
    const std::size_t newline = pageText.find('\n', at);
    const std::size_t end =
        newline == std::string_view::npos ? pageText.size() : newline + 1;
    const std::string_view line =
        withoutLineBreak(pageText.substr(at, end - at));
    at = end;

    const auto lineIndex = static_cast<int32_t>(page->lines.size());
    // A line is a frame line by its position in the page text alone. A short last page may have no
    // bottom line, and then all of its later lines are read as rows.
    const bool frameLine = lineIndex == 0 || lineIndex == linesPerPage - 1;
    GridLine gridLine;
    gridLine.firstCell = static_cast<int32_t>(page->cells.size());
    int32_t column = 0;
    for (std::size_t i = 0; i < line.size();) {
      const auto b = static_cast<unsigned char>(line[i]);
      GridCell cell;
      cell.column = column;
      // A pair needs a valid trail byte within the same line. Otherwise the lead byte becomes a
      // one-byte cell and the next byte starts a cell of its own.
      if (isLeadByte(b) && i + 1 < line.size() &&
          isTrailByte(static_cast<unsigned char>(line[i + 1]))) {
        cell.code = static_cast<uint16_t>(
            b << 8 | static_cast<unsigned char>(line[i + 1]));
        cell.width = 2;
        i += 2;
      } else {
        cell.code = b;
        cell.width = 1;
        i += 1;
      }
      cell.frame = frameLine || !inSlot(column);
      // A cell's width equals the bytes it consumed, so a column is also the cell's byte offset in
      // the line. That is why GridShape's byte widths can be compared with columns directly.
      column += cell.width;
      page->cells.push_back(cell);
    }
    gridLine.cellCount =
        static_cast<int32_t>(page->cells.size()) - gridLine.firstCell;
    gridLine.width = column;
    if (column > page->width) page->width = column;
    page->lines.push_back(gridLine);
  }
}

// The sort key is page.width minus the cell's right edge, so the rightmost edge gets key 0. start
// is indexed by key + 1, so that after the prefix sums start[k] counts the cells with smaller
// keys. Keys run up to width - 1, which the width + 2 entries cover. For example, three two-byte
// cells at columns 0, 2 and 4 of a width-6 page get keys 4, 2 and 0 and come out in reverse.
std::vector<int32_t> readingOrder(const GridPage& page) {
  // A counting sort on the right edges, widest first; cells are stored line
  // by line, so each edge's cells come out top to bottom.
  std::vector<int32_t> start(static_cast<std::size_t>(page.width) + 2, 0);
  for (const GridCell& cell : page.cells) {
    ++start[static_cast<std::size_t>(page.width - (cell.column + cell.width)) +
            1];
  }
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<int32_t> order(page.cells.size());
  for (std::size_t i = 0; i < page.cells.size(); ++i) {
    const GridCell& cell = page.cells[i];
    const auto bucket =
        static_cast<std::size_t>(page.width - (cell.column + cell.width));
    // Cells are visited in stored order and each bucket's slot advances, so cells with the same
    // edge keep their line order.
    order[static_cast<std::size_t>(start[bucket]++)] = static_cast<int32_t>(i);
  }
  return order;
}

}  // namespace calvane
