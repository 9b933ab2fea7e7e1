/*
 * Lays cells column by column on framed pages in one reused batch buffer: the constructor draws
 * the first page and points the cursor at the top of the right-hand column, nextColumn steps left
 * and then on to the next page, and each full batch goes to the sink in one call.
 */
#include "convert/page_writer.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "convert/page_frame.h"

namespace calvane {

PageWriter::PageWriter(PageShape shape, const BorderSet& border, PageSink& sink)
    : sink_(sink), columns_(shape.columnsPerPage), rows_(shape.charsPerColumn) {
  assert(shape.columnsPerPage >= 1 && shape.charsPerColumn >= 1);
  const FrameGeometry frame(shape, border);
  rowBytes_ = frame.rowLength;
  pageBytes_ = frame.pageLength;
  cellStep_ = frame.cellStep;
  firstColumn_ = frame.firstCell;
  // A page longer than kBatchBytes still gets a batch of one page.
  batchPages_ = std::max<int64_t>(1, kBatchBytes / pageBytes_);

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
    if (++pagesInBatch_ == batchPages_) handOut();
    // A slot is copied from emptyPage_ only the first time it is used; after a hand-out the slot
    // keeps its frame bytes, and its cells are all written again before it goes out.
    if (pagesInBatch_ == pagesDrawn_) drawPage(pagesInBatch_);
    columnTop_ = batch_.get() + pagesInBatch_ * pageBytes_ + firstColumn_;
  }
  return {columnTop_, rows_, cursor.placed};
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
  // At the top of a column, placed true means the paragraph already ended at a column foot, so
  // nothing is added; placed false means an empty paragraph, which takes one blank column.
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

void PageWriter::handOut() {
  if (pagesInBatch_ > 0 && !stopped_) {
    const std::string_view pages(
        batch_.get(), static_cast<std::size_t>(pagesInBatch_ * pageBytes_));
    pagesHandedOut_ += pagesInBatch_;
    // Once the sink refuses, later batches are dropped, but writing goes on in the same buffer.
    if (!sink_.takePages(pages, pagesInBatch_)) stopped_ = true;
  }
  pagesInBatch_ = 0;
}

}  // namespace calvane
