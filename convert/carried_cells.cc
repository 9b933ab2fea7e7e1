/*
 * Collects, into the chars_ grid, carried characters for the cells of a laid-out page that hold
 * kStandInCode. Column 0 starts at frame_.firstCell, each further column lies cellStep bytes
 * earlier, and rows are rowLength bytes apart.
 */
#include "convert/carried_cells.h"

#include <cassert>

namespace calvane {

CarriedCells::CarriedCells(PageShape shape, const BorderSet& border)
    : columns_(shape.columnsPerPage),
      rows_(shape.charsPerColumn),
      frame_(shape, border) {}

bool CarriedCells::take(std::string_view page, CarriedCharacters& carried) {
  assert(static_cast<int64_t>(page.size()) == frame_.pageLength);
  if (carried.empty()) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(page.data());
  const unsigned char lead = kStandInCode >> 8;
  const unsigned char trail = kStandInCode & 0xFF;
  bool found = false;
  for (int32_t column = 0; column < columns_; ++column) {
    const unsigned char* cell =
        bytes + frame_.firstCell - int64_t{column} * frame_.cellStep;
    for (int32_t row = 0; row < rows_; ++row, cell += frame_.rowLength) {
      if (cell[0] != lead || cell[1] != trail) continue;
      // chars_ is zeroed only on the first match, so a page without one leaves the previous grid
      // as it was. The grid is indexed row by row: with 4 columns, row 2 of column 1 is 9.
      if (!found) {
        chars_.assign(static_cast<std::size_t>(rows_) *
                          static_cast<std::size_t>(columns_),
                      0);
        found = true;
      }
      chars_[static_cast<std::size_t>(row) *
                 static_cast<std::size_t>(columns_) +
             static_cast<std::size_t>(column)] = carried.pop();
    }
  }
  return found;
}

}  // namespace calvane
