#include "convert/pages/gb18030_pages.h"

#include <cassert>
#include <cstring>

#include "text/display_width.h"
#include "text/gb18030.h"

namespace calvane {

Gb18030Pages::Gb18030Pages(PageShape shape, const BorderSet& border)
    : shape_(shape), frame_(shape, border), cells_(shape, border) {}

std::size_t Gb18030Pages::capacityFor(int64_t count) const {
  // A stand-in's two bytes become at most four and a space.
  const int64_t cells = int64_t{shape_.columnsPerPage} * shape_.charsPerColumn;
  // For a page of 10 columns and 20 rows that is 200 cells, so each page reserves pageLength + 600
  // bytes.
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
    if (!cells_.take(page, carried)) {
      std::memcpy(o, page.data(), pageLength);
      o += pageLength;
      continue;
    }
    // The bytes between the stand-ins as they stand, row by row from the
    // left.
    std::size_t copied = 0;
    for (const CarriedCells::Cell& cell : cells_.cells()) {
      const auto at = static_cast<std::size_t>(cell.offset);
      std::memcpy(o, page.data() + copied, at - copied);
      o = writeGb18030(cell.character, o + (at - copied));
      if (showsHalfWidth(cell.character)) *o++ = ' ';
      copied = at + 2;
    }
    std::memcpy(o, page.data() + copied, pageLength - copied);
    o += pageLength - copied;
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace calvane
