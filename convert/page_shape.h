// PageShape: how many columns a page holds and how many characters a column
// holds. A plain value.
#ifndef CALVANE_CONVERT_PAGE_SHAPE_H_
#define CALVANE_CONVERT_PAGE_SHAPE_H_

#include <cstdint>

namespace calvane {

struct PageShape {
  int32_t columnsPerPage = 0;
  int32_t charsPerColumn = 0;
  bool operator==(const PageShape&) const = default;
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_PAGE_SHAPE_H_
