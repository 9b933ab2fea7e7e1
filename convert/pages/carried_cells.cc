#include "convert/pages/carried_cells.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace calvane {

CarriedCells::CarriedCells(PageShape shape, const BorderSet& border)
    : columns_(shape.columnsPerPage),
      rows_(shape.charsPerColumn),
      frame_(shape, border) {}

bool CarriedCells::take(std::string_view page, CarriedCharacters& carried) {
  assert(static_cast<int64_t>(page.size()) == frame_.pageLength);
  cells_.clear();
  if (carried.empty()) return false;
  // Every FE FE that starts a content cell, found by the FE bytes; an FE
  // anywhere else (a frame symbol's byte, the trail of a pair) is skipped.
  const char* const begin = page.data();
  const char* const end = begin + page.size();
  const int64_t leftmost =
      frame_.firstCell - int64_t{columns_ - 1} * frame_.cellStep;
  for (const char* at = begin; at < end; ++at) {
    at = static_cast<const char*>(
        std::memchr(at, kStandIn[0], static_cast<std::size_t>(end - at)));
    if (at == nullptr) break;
    if (at + 1 == end || at[1] != kStandIn[1]) continue;
    const int64_t offset = at - begin;
    const int64_t inRows = offset - leftmost;
    if (inRows < 0) continue;
    const int64_t row = inRows / frame_.rowLength;
    const int64_t across = inRows - row * frame_.rowLength;
    if (row >= rows_ || across % frame_.cellStep != 0 ||
        across / frame_.cellStep >= columns_) {
      continue;
    }
    cells_.push_back(
        {offset, static_cast<int32_t>(row),
         columns_ - 1 - static_cast<int32_t>(across / frame_.cellStep), 0});
  }
  if (cells_.empty()) return false;
  // The characters go to the cells in the order the layout placed them.
  const auto placed = [](const Cell& a, const Cell& b) {
    return a.column != b.column ? a.column < b.column : a.row < b.row;
  };
  if (cells_.size() == 1) {
    cells_[0].character = carried.pop();
    return true;
  }
  std::sort(cells_.begin(), cells_.end(), placed);
  for (Cell& cell : cells_) cell.character = carried.pop();
  std::sort(cells_.begin(), cells_.end(),
            [](const Cell& a, const Cell& b) { return a.offset < b.offset; });
  return true;
}

}  // namespace calvane
