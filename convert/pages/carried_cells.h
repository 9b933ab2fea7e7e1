// CarriedCells: the characters behind the stand-ins of a page of vertical
// page text (text/carried_characters.h), for the output edges that write
// the page as text or pictures. The layout places the cells of a page
// column by column from the right, each from the top, in the order of the
// text; the stand-ins among them are read in that order and each takes the
// next character off the queue, whatever order the edge then writes the
// cells in.
//
// Not thread-safe; one per output edge. Cheap to make; its storage is
// reused from page to page, and a page costs one search for the byte FE
// and a little for each stand-in.
#ifndef CALVANE_CONVERT_PAGES_CARRIED_CELLS_H_
#define CALVANE_CONVERT_PAGES_CARRIED_CELLS_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "convert/page_shape.h"
#include "convert/pages/border_set.h"
#include "convert/pages/page_frame.h"
#include "text/carried_characters.h"

namespace calvane {

class CarriedCells {
 public:
  // REQUIRES: both fields of shape >= 1.
  CarriedCells(PageShape shape, const BorderSet& border);

  // Takes a character off carried for each stand-in among the content cells
  // of page, in the order the layout placed them. False, taking nothing,
  // when carried is empty (the page can hold no stand-in then) or the page
  // holds none.
  // REQUIRES: page is one whole page of this shape and border.
  bool take(std::string_view page, CarriedCharacters& carried);

  // A stand-in of the page and its character.
  struct Cell {
    int64_t offset;  // of the cell in the page
    int32_t row;     // 0-based, from the top
    int32_t column;  // 0-based, from the right
    char32_t character;
  };
  // After take returned true: the page's stand-ins in the order of the page
  // text (row by row, each from the left).
  [[nodiscard]] const std::vector<Cell>& cells() const { return cells_; }

 private:
  int32_t columns_;
  int32_t rows_;
  FrameGeometry frame_;
  std::vector<Cell> cells_;
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_PAGES_CARRIED_CELLS_H_
