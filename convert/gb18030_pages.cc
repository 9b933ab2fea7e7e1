/*
 * Copies finished pages of fixed length into an output buffer. On pages where cells_.take finds
 * cells, each found character from cells_.at is rewritten in GB18030, followed by a space where it
 * shows half-width. capacityFor bounds the buffer that encode fills.
 */
#include "convert/gb18030_pages.h"

#include <cassert>
#include <cstring>

#include "text/display_width.h"
#include "text/gb18030.h"

namespace calvane {

Gb18030Pages::Gb18030Pages(PageShape shape, const BorderSet& border)
    : shape_(shape), frame_(shape, border), cells_(shape, border) {}

// Allows three extra bytes per cell. For example, 10 columns of 10 characters give 100 cells, so
// each page may take pageLength + 300 bytes.
std::size_t Gb18030Pages::capacityFor(int64_t count) const {
  // A stand-in's two bytes become at most four and a space.
  const int64_t cells = int64_t{shape_.columnsPerPage} * shape_.charsPerColumn;
  return static_cast<std::size_t>(count * (frame_.pageLength + 3 * cells));
}

std::size_t Gb18030Pages::encode(std::string_view pages, int64_t count,
                                 char* out, CarriedCharacters& carried) {
  assert(static_cast<int64_t>(pages.size()) == count * frame_.pageLength);
  const auto pageLength = static_cast<std::size_t>(frame_.pageLength);
  char* o = out;
  for (int64_t p = 0; p < count; ++p) {
    const std::string_view page =
        pages.substr(static_cast<std::size_t>(p) * pageLength, pageLength);
    // Pages with nothing to rewrite are copied unchanged.
    if (!cells_.take(page, carried)) {
      std::memcpy(o, page.data(), pageLength);
      o += pageLength;
      continue;
    }
    // The bytes between the stand-ins as they stand, row by row from the
    // left.
    std::size_t copied = 0;
    const int32_t cols = shape_.columnsPerPage;
    for (int32_t r = 0; r < shape_.charsPerColumn; ++r) {
      // Column 0 is at firstCell, and each further column sits cellStep bytes earlier. Walking
      // from cols-1 down to 0 therefore keeps at rising within a row, which the copy of at -
      // copied bytes relies on.
      for (int32_t column = cols - 1; column >= 0; --column) {
        const char32_t c = cells_.at(r, column);
        if (c == 0) continue;
        const auto at = static_cast<std::size_t>(
            frame_.firstCell - int64_t{column} * frame_.cellStep +
            int64_t{r} * frame_.rowLength);
        std::memcpy(o, page.data() + copied, at - copied);
        o = writeGb18030(c, o + (at - copied));
        if (showsHalfWidth(c)) *o++ = ' ';
        // Skips the cell's original two bytes in the page.
        copied = at + 2;
      }
    }
    std::memcpy(o, page.data() + copied, pageLength - copied);
    o += pageLength - copied;
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace calvane
