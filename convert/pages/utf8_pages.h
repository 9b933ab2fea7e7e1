// Utf8Pages: pages of vertical page text (GBK, as a PageWriter hands them
// out) written as UTF-8, byte for byte what gbkToUtf8 makes of them, but
// faster: every page has the same frame, so its lines and pieces are
// converted once and only the content cells are looked up one by one.
// A stand-in cell is written as the carried character behind it
// (carried_cells.h), followed by a space where a fixed-width font shows
// that character half-width (text/display_width.h), so that the columns
// stay aligned.
//
// Not thread-safe; cheap to make.
#ifndef CALVANE_CONVERT_PAGES_UTF8_PAGES_H_
#define CALVANE_CONVERT_PAGES_UTF8_PAGES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/page_shape.h"
#include "convert/pages/border_set.h"
#include "convert/pages/carried_cells.h"
#include "convert/pages/page_frame.h"

namespace calvane {

class Utf8Pages {
 public:
  // REQUIRES: both fields of shape >= 1.
  Utf8Pages(PageShape shape, const BorderSet& border);

  // The most bytes encode writes for count pages.
  [[nodiscard]] std::size_t capacityFor(int64_t count) const;

  // Writes the UTF-8 of count pages to out; returns the bytes written. The
  // characters of the stand-ins are taken off carried (may be null when
  // the text has none).
  // REQUIRES: pages is count whole pages of this shape and border; out
  // holds capacityFor(count) bytes.
  std::size_t encode(std::string_view pages, int64_t count, char* out,
                     CarriedCharacters* carried = nullptr);

 private:
  PageShape shape_;
  FrameGeometry frame_;
  CarriedCells carriedCells_;
  std::size_t leftBytes_ = 0;     // GBK bytes of the left symbol
  std::size_t dividerBytes_ = 0;  // ... of the divider
  // A short piece of UTF-8, copied with one 8-byte store where it fits:
  // the pieces between the cells are a few bytes each, and a call of
  // memcpy for each would cost more than the copy.
  struct Piece {
    std::string bytes;
    uint64_t word = 0;  // the bytes, when at most 8
    void set(std::string utf8);
    char* put(char* out) const;
  };
  // The UTF-8 of the frame's pieces.
  Piece top_;     // the top line with its line break
  Piece bottom_;  // the bottom line with its line break
  Piece left_;
  Piece divider_;
  Piece rightEnd_;  // the right symbol and the line break
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_PAGES_UTF8_PAGES_H_
