// Gb18030Pages: pages of vertical page text (GBK, as a PageWriter hands
// them out) written as GB18030. Every pair GBK defines is the same bytes in
// GB18030, so a page is copied as it stands and only its stand-ins are
// written as the carried characters behind them (carried_cells.h), each
// followed by a space where a fixed-width font shows it half-width
// (text/display_width.h).
//
// Not thread-safe; cheap to make.
#ifndef CALVANE_CONVERT_PAGES_GB18030_PAGES_H_
#define CALVANE_CONVERT_PAGES_GB18030_PAGES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/page_shape.h"
#include "convert/pages/border_set.h"
#include "convert/pages/carried_cells.h"
#include "convert/pages/page_frame.h"
#include "text/carried_characters.h"

namespace calvane {

class Gb18030Pages {
 public:
  // REQUIRES: both fields of shape >= 1.
  Gb18030Pages(PageShape shape, const BorderSet& border);

  // The most bytes encode writes for count pages.
  [[nodiscard]] std::size_t capacityFor(int64_t count) const;

  // Writes the GB18030 of count pages to out; returns the bytes written.
  // The characters of the stand-ins are taken off carried.
  // REQUIRES: pages is count whole pages of this shape and border; out
  // holds capacityFor(count) bytes.
  std::size_t encode(std::string_view pages, int64_t count, char* out,
                     CarriedCharacters& carried);

 private:
  PageShape shape_;
  FrameGeometry frame_;
  CarriedCells cells_;
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_PAGES_GB18030_PAGES_H_
