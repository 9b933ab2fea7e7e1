/*
 * Computes the byte lengths of an empty page frame's lines and the offsets of its content cells,
 * and draws that frame. One line shape (a first symbol, then `cols` middles with joins between
 * them, then a last symbol and "\r\n") serves the top, row and bottom lines. lineLength counts
 * that shape and appendLine writes it in the same order, so FrameGeometry's lengths match what
 * appendEmptyPage produces byte for byte. The sums saturate, so a huge shape gives INT64_MAX
 * rather than a wrapped length.
 */
#include "convert/pages/page_frame.h"

#include <cassert>
#include <limits>

namespace calvane {

namespace {

constexpr int64_t kMaxSize = std::numeric_limits<int64_t>::max();

// Overflow gives kMaxSize. Every input here is non-negative, so only the upper end can be reached.
int64_t addSat(int64_t a, int64_t b) {
  int64_t sum;
  return __builtin_add_overflow(a, b, &sum) ? kMaxSize : sum;
}

int64_t mulSat(int64_t a, int64_t b) {
  int64_t product;
  return __builtin_mul_overflow(a, b, &product) ? kMaxSize : product;
}

int64_t width(const GbkText& symbol) {
  return static_cast<int64_t>(symbol.size());
}

// Bytes of a frame line: first, then `cols` middles with a join between
// neighbours, then last and "\r\n".
int64_t lineLength(int64_t first, int64_t middle, int64_t join, int64_t last,
                   int32_t cols) {
  int64_t length = addSat(first, last);
  length = addSat(length, mulSat(cols, middle));
  // With cols 1 no join is counted, which matches appendLine writing a join only before columns
  // after the first.
  length = addSat(length, mulSat(cols - 1, join));
  return addSat(length, 2);
}

void appendLine(std::string& out, const GbkText& first, std::string_view middle,
                const GbkText& join, const GbkText& last, int32_t cols) {
  out += first.view();
  for (int32_t c = 0; c < cols; ++c) {
    if (c > 0) out += join.view();
    out += middle;
  }
  out += last.view();
  out += "\r\n";
}

}  // namespace

FrameGeometry::FrameGeometry(PageShape shape, const BorderSet& border) {
  assert(shape.columnsPerPage >= 1 && shape.charsPerColumn >= 1);
  const int32_t cols = shape.columnsPerPage;
  topLength = lineLength(width(border.topLeft), width(border.top),
                         width(border.topJoin), width(border.topRight), cols);
  // The row's middle is always 2: every content cell holds one two-byte character, whatever the
  // border's widths.
  rowLength = lineLength(width(border.left), 2, width(border.divider),
                         width(border.right), cols);
  bottomLength =
      lineLength(width(border.bottomLeft), width(border.bottom),
                 width(border.bottomJoin), width(border.bottomRight), cols);
  pageLength = addSat(addSat(topLength, bottomLength),
                      mulSat(shape.charsPerColumn, rowLength));
  // For example, with a two-byte divider the next column's cell lies 4 bytes further left.
  cellStep = 2 + width(border.divider);
  // Column 1 is the rightmost: its cell comes after the other columns'.
  firstCell =
      addSat(addSat(topLength, width(border.left)), mulSat(cols - 1, cellStep));
}

void appendEmptyPage(std::string& out, PageShape shape,
                     const BorderSet& border) {
  assert(shape.columnsPerPage >= 1 && shape.charsPerColumn >= 1);
  const int32_t cols = shape.columnsPerPage;
  appendLine(out, border.topLeft, border.top.view(), border.topJoin,
             border.topRight, cols);
  // Every row line is identical, so it is built once and appended charsPerColumn times.
  std::string row;
  appendLine(row, border.left, kBlankCell, border.divider, border.right, cols);
  for (int32_t r = 0; r < shape.charsPerColumn; ++r) out += row;
  appendLine(out, border.bottomLeft, border.bottom.view(), border.bottomJoin,
             border.bottomRight, cols);
}

}  // namespace calvane
