// The empty frame of a page: a top line, a row line for each character row
// and a bottom line, each ending in "\r\n", drawn with the symbols of a
// BorderSet as they stand and with "　" in every content cell; and the byte
// lengths of its lines, from the real widths of the symbols.
//
// Pure functions and plain values; thread-safe.
#ifndef CALVANE_CONVERT_PAGES_PAGE_FRAME_H_
#define CALVANE_CONVERT_PAGES_PAGE_FRAME_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/page_shape.h"
#include "convert/pages/border_set.h"

namespace calvane {

// "　", the content of a cell without a character.
inline constexpr std::string_view kBlankCell = "\xA1\xA1";

// Byte lengths of a page's lines, saturating at INT64_MAX.
struct FrameGeometry {
  int64_t topLength = 0;
  int64_t rowLength = 0;
  int64_t bottomLength = 0;
  int64_t pageLength = 0;
  // Offset of the content cell of column 1 (the rightmost), row 1.
  int64_t firstCell = 0;
  // From the content cell of one column to that of the column to its left.
  int64_t cellStep = 0;

  // REQUIRES: both fields of shape >= 1.
  FrameGeometry(PageShape shape, const BorderSet& border);
};

// Appends the empty frame of one page to out.
// REQUIRES: both fields of shape >= 1.
void appendEmptyPage(std::string& out, PageShape shape,
                     const BorderSet& border);

}  // namespace calvane

#endif  // CALVANE_CONVERT_PAGES_PAGE_FRAME_H_
