#include "convert/pages/page_writer.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "convert/pages/page_frame.h"

namespace calvane {

PageWriter::PageWriter(PageShape shape, const BorderSet& border, PageSink& sink,
                       ColumnBreaks breaks)
    : sink_(sink),
      columns_(shape.columnsPerPage),
      rows_(shape.charsPerColumn),
      avoidMarks_(breaks == ColumnBreaks::kAvoidMarks) {
  assert(shape.columnsPerPage >= 1 && shape.charsPerColumn >= 1);
  const FrameGeometry frame(shape, border);
  rowBytes_ = frame.rowLength;
  pageBytes_ = frame.pageLength;
  cellStep_ = frame.cellStep;
  firstColumn_ = frame.firstCell;
  // The rules keep a page back, so a batch needs room for one more.
  batchPages_ =
      std::max<int64_t>(avoidMarks_ ? 2 : 1, kBatchBytes / pageBytes_);

  emptyPage_.reserve(static_cast<std::size_t>(pageBytes_));
  appendEmptyPage(emptyPage_, shape, border);
  assert(static_cast<int64_t>(emptyPage_.size()) == pageBytes_);
  // Memory that is never written costs nothing, so a short text that
  // needs one page touches one page's worth.
  batch_.reset(new char[static_cast<std::size_t>(batchPages_ * pageBytes_)]);
  drawPage(0);
  columnTop_ = batch_.get() + firstColumn_;
  cursor_ = {columnTop_, rows_, false};
}

PageWriter::~PageWriter() = default;

PageWriter::Cursor PageWriter::nextColumn(Cursor cursor) {
  assert(cursor.rowsLeft == 0);
  if (++column_ < columns_) {
    columnTop_ -= cellStep_;
  } else {
    column_ = 0;
    if (++pagesInBatch_ == batchPages_) handOut(avoidMarks_);
    if (pagesInBatch_ == pagesDrawn_) drawPage(pagesInBatch_);
    columnTop_ = batch_.get() + pagesInBatch_ * pageBytes_ + firstColumn_;
  }
  return {columnTop_, rows_, cursor.placed};
}

PageWriter::Cursor PageWriter::keepMarksOffEdges(Cursor cursor,
                                                 const char* cell) {
  assert(avoidMarks_ && startsContinuedColumn(cursor));
  // The column before: the next one to the right, or the last column of
  // the page before, which is still in the batch.
  char* const before = column_ > 0
                           ? columnTop_ + cellStep_
                           : batch_.get() + (pagesInBatch_ - 1) * pageBytes_ +
                                 firstColumn_ - (columns_ - 1) * cellStep_;
  assert(column_ > 0 || pagesInBatch_ >= 1);
  auto at = [&](int32_t row) -> std::string_view {  // rows from 1
    return {before + (row - 1) * rowBytes_, 2};
  };
  // With m cells moved the column before ends at row rows_ - m and the
  // column starts with its row rows_ - m + 1 (or cell itself for m = 0).
  auto breaksRule = [&](int32_t m) {
    const std::string_view top =
        m == 0 ? std::string_view(cell, 2) : at(rows_ - m + 1);
    return isClosingMark(top) || isOpeningMark(at(rows_ - m));
  };
  int32_t m = 0;
  while (m < rows_ - 1 && breaksRule(m)) ++m;
  if (m == 0 || breaksRule(m)) return cursor;
  for (int32_t k = 0; k < m; ++k) {
    char* const from = before + (rows_ - m + k) * rowBytes_;
    std::memcpy(cursor.at, from, 2);
    std::memcpy(from, kBlankCell.data(), 2);
    cursor.at += rowBytes_;
  }
  cursor.rowsLeft -= m;
  return cursor;
}

void PageWriter::drawPage(int64_t page) {
  assert(page == pagesDrawn_ && page < batchPages_);
  std::memcpy(batch_.get() + page * pageBytes_, emptyPage_.data(),
              emptyPage_.size());
  ++pagesDrawn_;
}

void PageWriter::blankRestOfColumn() {
  for (; cursor_.rowsLeft > 0; --cursor_.rowsLeft) {
    std::memcpy(cursor_.at, kBlankCell.data(), 2);
    cursor_.at += rowBytes_;
  }
}

void PageWriter::endParagraph() {
  if (cursor_.rowsLeft != rows_ || !cursor_.placed) {
    blankRestOfColumn();
    cursor_ = nextColumn(cursor_);
  }
  cursor_.placed = false;
}

bool PageWriter::finish() {
  if (cursor_.placed || cursor_.rowsLeft != rows_) endParagraph();
  // Every paragraph ends at the foot of a column; the page it ends on is
  // completed with blank columns.
  while (column_ != 0) {
    blankRestOfColumn();
    cursor_ = nextColumn(cursor_);
  }
  handOut();
  return !stopped_;
}

void PageWriter::handOut(bool keepLast) {
  const int64_t pages = pagesInBatch_ - (keepLast ? 1 : 0);
  if (pages > 0 && !stopped_) {
    const std::string_view text(batch_.get(),
                                static_cast<std::size_t>(pages * pageBytes_));
    pagesHandedOut_ += pages;
    if (!sink_.takePages(text, pages)) stopped_ = true;
  }
  if (keepLast && pages > 0) {
    std::memcpy(batch_.get(), batch_.get() + pages * pageBytes_,
                static_cast<std::size_t>(pageBytes_));
  }
  pagesInBatch_ -= std::max<int64_t>(pages, 0);
}

}  // namespace calvane
