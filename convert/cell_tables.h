// CellTables: what each character of a source text becomes on the page,
// worked out once for every possible character, so that a conversion needs
// one lookup per character. They fold together, in this order, the
// optional simplified-to-traditional table, the character normalisation
// (its substitution table and space rule) and the widening of whatever is
// still one byte: every entry is one two-byte cell.
//
// Three one-byte characters depend on the character after them and are
// left to the caller: a backslash (a pair of them, or a backslash and an
// apostrophe, make one cell), a CR (with an LF after it, it ends a
// paragraph), and a lead byte (its pair). Built on first use; read-only
// after that and thread-safe.
#ifndef CALVANE_CONVERT_CELL_TABLES_H_
#define CALVANE_CONVERT_CELL_TABLES_H_

#include <array>
#include <cstdint>

namespace calvane {

using Cell = std::array<char, 2>;

struct CellTables {
  // The cell of every character, indexed by the character's own bytes: a
  // one-byte character b at b (0x00..0x7F) standing alone, a two-byte
  // character at lead * 256 + trail (0x8000..0xFFFF). One table for both
  // lets a caller pick the index with arithmetic instead of a branch. A
  // one-byte character's cell is its normalised form, the full-width form
  // of a backslash or apostrophe, or "　" for a space and for every control
  // character.
  std::array<Cell, 65536> cell;
  // Each one-byte character widened alone, without normalisation: its
  // full-width form, "　" for a control character (what the layout makes of
  // one-byte characters in paragraphs that were not normalised).
  std::array<Cell, 128> widened;
  Cell backslashPair;        // "\\" followed by "\\"
  Cell backslashApostrophe;  // "\\" followed by "'"
};

// The tables without (traditional false) or with the character table of
// simplified-to-traditional conversion in front.
[[nodiscard]] const CellTables& cellTables(bool traditional);

}  // namespace calvane

#endif  // CALVANE_CONVERT_CELL_TABLES_H_
