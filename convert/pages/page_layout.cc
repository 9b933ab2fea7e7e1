/*
 * Lays out paragraphs that are already at hand and sizes the result. forEachCell decodes a
 * paragraph into two-byte cells. joinParagraphs, both pageCount overloads and layoutPages all use
 * it, so they see the same cells. layoutPages feeds those cells to a PageWriter, whose pages all
 * go to a TextSink that collects them. pageTextSize takes each page's length from FrameGeometry,
 * the same source PageWriter uses.
 */
#include "convert/pages/page_layout.h"

#include <cassert>
#include <limits>
#include <string>

#include "convert/cell_tables.h"
#include "convert/pages/page_frame.h"
#include "convert/pages/page_writer.h"

namespace calvane {

namespace {

[[maybe_unused]] bool validShape(PageShape shape) {
  return shape.columnsPerPage >= 1 && shape.charsPerColumn >= 1;
}

// Calls put with the cell of each character of a paragraph: a pair as it
// stands, a one-byte character widened ("　" for a control character); a
// lone lead byte at the end has no cell. Returns the number of cells.
template <typename Put>
int64_t forEachCell(std::string_view paragraph, Put&& put) {
  // Each byte below 0x80 is replaced by the two bytes found at cells.widened for that byte.
  const CellTables& cells = cellTables(false);
  const auto* p = reinterpret_cast<const unsigned char*>(paragraph.data());
  const std::size_t n = paragraph.size();
  int64_t count = 0;
  for (std::size_t i = 0; i < n; ++count) {
    if (p[i] < 0x80) {
      put(cells.widened[p[i]].data());
      ++i;
    } else if (i + 1 < n) {
      put(paragraph.data() + i);
      i += 2;
    } else {
      break;
    }
  }
  return count;
}

// An empty paragraph becomes one whole blank column. Otherwise the cells are padded to the next
// multiple of chars: for example, with chars 5, 7 cells get 3 blanks and fill 10.
int64_t paddingFor(int64_t cells, int32_t chars) {
  if (cells == 0) return chars;
  const int64_t rem = cells % chars;
  return rem == 0 ? 0 : chars - rem;
}

int64_t pagesFor(int64_t cells, PageShape shape) {
  if (cells == 0) return 0;
  const int64_t cap = int64_t{shape.columnsPerPage} * shape.charsPerColumn;
  // Ceiling division: with a cap of 15, 15 cells give 14 / 15 + 1 = 1 page and 16 cells give 2.
  return (cells - 1) / cap + 1;
}

// Collects the pages into one text.
class TextSink : public PageSink {
 public:
  // This sink never refuses, so the writer never stops and every page accumulates in text_.
  bool takePages(std::string_view pages, int64_t) override {
    text_ += pages;
    return true;
  }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

}  // namespace

GbkText joinParagraphs(const TextList& paragraphs, PageShape shape) {
  assert(shape.charsPerColumn >= 1);
  std::string joined;
  for (std::string_view p : paragraphs) {
    const int64_t cells =
        forEachCell(p, [&](const char* cell) { joined.append(cell, 2); });
    for (int64_t k = paddingFor(cells, shape.charsPerColumn); k > 0; --k) {
      joined += kBlankCell;
    }
  }
  return GbkText(std::move(joined));
}

int64_t pageCount(std::string_view joined, PageShape shape) {
  assert(validShape(shape));
  // A half character (an odd byte) still needs its cell.
  return pagesFor(static_cast<int64_t>((joined.size() + 1) / 2), shape);
}

int64_t pageCount(const TextList& paragraphs, PageShape shape) {
  assert(validShape(shape));
  int64_t total = 0;
  for (std::string_view p : paragraphs) {
    const int64_t cells = forEachCell(p, [](const char*) {});
    // This follows joinParagraphs' loop, cells plus padding, but only counts them.
    total += cells + paddingFor(cells, shape.charsPerColumn);
  }
  return pagesFor(total, shape);
}

int64_t pageTextSize(int64_t pages, PageShape shape, const BorderSet& border) {
  assert(validShape(shape) && pages >= 0);
  const int64_t page = FrameGeometry(shape, border).pageLength;
  int64_t size;
  // This saturates the same way FrameGeometry does, so an oversized text reads as INT64_MAX
  // instead of wrapping.
  return __builtin_mul_overflow(pages, page, &size)
             ? std::numeric_limits<int64_t>::max()
             : size;
}

int64_t cellPosition(int64_t p, int32_t c, int32_t r, PageShape shape) {
  assert(validShape(shape));
  assert(p >= 1 && c >= 1 && c <= shape.columnsPerPage && r >= 1 &&
         r <= shape.charsPerColumn);
  const int64_t cols = shape.columnsPerPage;
  const int64_t chars = shape.charsPerColumn;
  // With two-byte symbols a line is 2 + 2cols + 2(cols - 1) + 2 + 2 = 4(cols + 1) bytes. Page p's
  // top line has index (p - 1)(chars + 2), and row r is r lines below it. Within the line, the
  // position skips the left symbol and cols - c cells with their dividers, plus 1 for the 1-based
  // count. For example, cols 2, chars 3, p 1, c 1, r 1 gives 12 + 4 + 3 = 19.
  return 4 * (cols + 1) * ((p - 1) * (chars + 2) + r) + 4 * (cols - c) + 3;
}

GbkText layoutPages(const TextList& paragraphs, PageShape shape,
                    const BorderSet& border, ColumnBreaks breaks) {
  assert(validShape(shape));
  TextSink sink;
  {
    PageWriter writer(shape, border, sink, breaks);
    for (std::string_view p : paragraphs) {
      forEachCell(p, [&](const char* cell) { writer.put(cell); });
      writer.endParagraph();
    }
    // finish hands out the last pages. Its result is not checked, because TextSink never asks to
    // stop.
    writer.finish();
  }
  return GbkText(std::move(sink.text()));
}

}  // namespace calvane
