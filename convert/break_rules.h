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

#include <string_view>

namespace calvane {

// How a layout breaks a paragraph into columns.
enum class ColumnBreaks : bool {
  kAnywhere,    // every column full, whatever stands at its top or foot
  kAvoidMarks,  // no closing mark at a column's top, no opening one at its
                // foot, where the column before can give up cells for it
};

// Whether the two-byte character (lead, trail) may not begin a column.
[[nodiscard]] bool isClosingMark(unsigned char lead, unsigned char trail);

// Whether the two-byte character (lead, trail) may not end a column.
[[nodiscard]] bool isOpeningMark(unsigned char lead, unsigned char trail);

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
