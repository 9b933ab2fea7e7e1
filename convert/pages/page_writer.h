// PageWriter: the page layout as a stream. Cells come in one at a time, each
// one two-byte character already widened, and fill the content cells down
// each column, columns from the right, page after page; paragraphs end when
// the caller says so, which fills the rest of their column with "　". Pages
// are handed to a PageSink as soon as they are complete, a batch of them at
// a time, every page exactly pageBytes() long.
//
// Memory: one batch buffer of at least one page (about kBatchBytes), in
// which each empty frame is drawn once, when the batch first reaches it.
// Every content cell of a page is written before the page is handed out
// (characters, padding and the blank rest of the last page alike), so the
// frames are never drawn again and the buffer is reused without touching
// fresh memory.
//
// Frame symbols of any width are drawn as they stand; content cells are
// found from the real widths, so no symbol is overwritten.
//
// With ColumnBreaks::kAvoidMarks a column that continues a paragraph may
// end early: when the first cell of the next column would be a closing
// mark (or the column's last cell is an opening one), the cells at its foot
// move down into the next column, the fewest that keep the rule, and their
// places become "　". The column keeps at least its first cell; where that
// is not enough (a column of one cell, or a run of marks as long as a
// column, such as "。”）" in columns of three), the column stays full and the
// mark stands where it fell. Since the column
// before may lie on the page before, the last complete page is kept back
// until the next batch or the end.
//
// Not thread-safe: one thread at a time. The sink is borrowed and must
// outlive the writer.
#ifndef CALVANE_CONVERT_PAGES_PAGE_WRITER_H_
#define CALVANE_CONVERT_PAGES_PAGE_WRITER_H_

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "convert/break_rules.h"
#include "convert/page_shape.h"
#include "convert/pages/border_set.h"

namespace calvane {

// What receives the pages of a conversion.
class PageSink {
 public:
  virtual ~PageSink() = default;

  // pages holds count >= 1 complete pages back to back, each pageBytes
  // long; the bytes are valid during the call only. Returning false stops
  // the conversion: nothing more is handed out.
  virtual bool takePages(std::string_view pages, int64_t count) = 0;
};

class PageWriter {
 public:
  // About how many bytes of pages go to the sink at a time.
  static constexpr int64_t kBatchBytes = int64_t{256} << 10;

  // REQUIRES: both fields of shape >= 1, and one page of this shape and
  // border fits in memory (the caller checks pageTextSize against its
  // limit).
  PageWriter(PageShape shape, const BorderSet& border, PageSink& sink,
             ColumnBreaks breaks = ColumnBreaks::kAnywhere);
  ~PageWriter();

  PageWriter(const PageWriter&) = delete;
  PageWriter& operator=(const PageWriter&) = delete;

  // Where the next cell goes, for a caller that places many cells in a
  // tight loop: it writes two bytes at `at`, moves `at` on by rowBytes(),
  // sets `placed`, and calls nextColumn() once `rowsLeft` has counted down
  // to 0, taking the cursor it returns. Keeping these in the caller's local
  // variables lets the compiler keep them in registers.
  struct Cursor {
    char* at;
    int32_t rowsLeft;
    bool placed;  // a cell was placed since the paragraph began
  };
  [[nodiscard]] Cursor cursor() const { return cursor_; }
  // REQUIRES: cursor came from this writer, with rowsLeft == 0.
  [[nodiscard]] Cursor nextColumn(Cursor cursor);
  // Hands the cursor back after cells were placed through it.
  void setCursor(Cursor cursor) { cursor_ = cursor; }
  [[nodiscard]] int64_t rowBytes() const { return rowBytes_; }
  [[nodiscard]] int32_t rowsPerColumn() const { return rows_; }
  // Whether columns end early to keep marks off their edges.
  [[nodiscard]] bool avoidsMarks() const { return avoidMarks_; }

  // Whether cell, about to go through cursor, is the first cell of a column
  // that continues a paragraph, where the break rules are kept.
  [[nodiscard]] bool startsContinuedColumn(Cursor cursor) const {
    return cursor.rowsLeft == rows_ && cursor.placed;
  }
  // Moves the cells that must go with cell from the foot of the column
  // before to the top of the cursor's column; returns the cursor after
  // them, where cell goes.
  // REQUIRES: startsContinuedColumn(cursor), and the writer keeps the
  // break rules.
  [[nodiscard]] Cursor keepMarksOffEdges(Cursor cursor, const char* cell);

  // Places one cell: two bytes.
  void put(const char* cell) {
    if (avoidMarks_ && startsContinuedColumn(cursor_)) {
      cursor_ = keepMarksOffEdges(cursor_, cell);
    }
    std::memcpy(cursor_.at, cell, 2);
    cursor_.at += rowBytes_;
    cursor_.placed = true;
    if (--cursor_.rowsLeft == 0) cursor_ = nextColumn(cursor_);
  }

  // Ends a paragraph: the rest of its column becomes "　"; a paragraph
  // without a cell is one blank column.
  void endParagraph();

  // Ends the text: a paragraph with cells still open is ended, the last
  // page is filled with "　", and every page not yet handed out is. False
  // when the sink has asked to stop, now or before.
  bool finish();

  // Whether the sink has asked to stop.
  [[nodiscard]] bool stopped() const { return stopped_; }
  [[nodiscard]] int64_t pageBytes() const { return pageBytes_; }
  [[nodiscard]] int64_t pagesHandedOut() const { return pagesHandedOut_; }

 private:
  // Hands the complete pages of the batch to the sink; with keepLast, all
  // but the last, which moves to the front of the batch.
  void handOut(bool keepLast = false);
  // Draws the empty frame into the batch's next undrawn page.
  void drawPage(int64_t page);
  // Fills the rest of the cursor's column with "　".
  void blankRestOfColumn();

  PageSink& sink_;
  const int32_t columns_;
  const int32_t rows_;
  const bool avoidMarks_;
  int64_t rowBytes_ = 0;
  int64_t pageBytes_ = 0;
  int64_t cellStep_ = 0;     // from one column's cell to the next one's
  int64_t firstColumn_ = 0;  // offset of column 1, row 1 in a page
  int64_t batchPages_ = 0;
  std::string emptyPage_;
  std::unique_ptr<char[]> batch_;
  int64_t pagesDrawn_ = 0;  // pages of the batch with their frame drawn

  Cursor cursor_{};
  char* columnTop_ = nullptr;
  int32_t column_ = 0;        // from the right, 0-based
  int64_t pagesInBatch_ = 0;  // complete pages in the batch
  int64_t pagesHandedOut_ = 0;
  bool stopped_ = false;
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_PAGES_PAGE_WRITER_H_
