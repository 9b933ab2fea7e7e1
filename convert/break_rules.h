// The marks that may not stand at the top or at the foot of a column
// (Chinese line-breaking rules, 避头尾), as two-byte GBK characters after the
// character normalisation: a closing mark ("。，、：；！？" and the closing
// brackets and quotation marks, vertical or not) never begins a column, an
// opening one never ends it. The page layouts that keep these rules (the
// text pages on request, the book style always) ask here, so both agree.
//
// Pure and thread-safe.
#ifndef CALVANE_CONVERT_BREAK_RULES_H_
#define CALVANE_CONVERT_BREAK_RULES_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace calvane {

// How a layout breaks a paragraph into columns.
enum class ColumnBreaks : bool {
  kAnywhere,    // every column full, whatever stands at its top or foot
  kAvoidMarks,  // no closing mark at a column's top, no opening one at its
                // foot, where the column before can give up cells for it
};

namespace break_rules {
// A bit per two-byte code (lead << 8 | trail): a table, since the layout
// asks at every column.
extern const std::array<uint64_t, 1024> kClosing;
extern const std::array<uint64_t, 1024> kOpening;
}  // namespace break_rules

// Whether the two-byte character (lead, trail) may not begin a column.
[[nodiscard]] inline bool isClosingMark(unsigned char lead,
                                        unsigned char trail) {
  return break_rules::kClosing[lead << 2 | trail >> 6] >> (trail & 63) & 1;
}

// Whether the two-byte character (lead, trail) may not end a column.
[[nodiscard]] inline bool isOpeningMark(unsigned char lead,
                                        unsigned char trail) {
  return break_rules::kOpening[lead << 2 | trail >> 6] >> (trail & 63) & 1;
}

// The same for a cell given as its bytes; a one-byte or empty cell is
// neither.
[[nodiscard]] inline bool isClosingMark(std::string_view cell) {
  return cell.size() == 2 && isClosingMark(static_cast<unsigned char>(cell[0]),
                                           static_cast<unsigned char>(cell[1]));
}
[[nodiscard]] inline bool isOpeningMark(std::string_view cell) {
  return cell.size() == 2 && isOpeningMark(static_cast<unsigned char>(cell[0]),
                                           static_cast<unsigned char>(cell[1]));
}

}  // namespace calvane

#endif  // CALVANE_CONVERT_BREAK_RULES_H_
