#include "convert/cell_tables.h"

#include <cassert>
#include <memory>
#include <string>
#include <string_view>

#include "convert/normalise.h"
#include "convert/pages/page_frame.h"
#include "convert/traditional/traditional.h"
#include "text/text_ops.h"

namespace calvane {

namespace {

Cell cellOf(std::string_view twoBytes) {
  assert(twoBytes.size() == 2);
  return {twoBytes[0], twoBytes[1]};
}

// A one-byte character widened: its full-width form, or "　" for one that
// has none (a control character).
Cell widenedCell(std::string_view c) {
  const GbkText wide = toFullWidth(c);
  return cellOf(wide.size() == 2 ? wide.view() : kBlankCell);
}

// The cell of a one-byte character: what normalisation makes of it, then
// widened.
Cell singleCell(char c) {
  const GbkText normalised = normaliseCharacters(std::string_view(&c, 1));
  if (normalised.size() == 2) return cellOf(normalised);
  return widenedCell(normalised);
}

std::unique_ptr<CellTables> build(bool traditional) {
  // Left uninitialised where no character indexes it (0x0080..0x7FFF), so
  // that memory is never touched.
  std::unique_ptr<CellTables> t(new CellTables);
  for (int lead = 0x80; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      Cell c = {static_cast<char>(lead), static_cast<char>(trail)};
      if (traditional) {
        c = traditionalPair(static_cast<unsigned char>(c[0]),
                            static_cast<unsigned char>(c[1]));
      }
      t->cell[lead * 256 + trail] = normalisedPair(
          static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1]));
    }
  }
  for (int b = 1; b < 128; ++b) {
    const char c = static_cast<char>(b);
    t->cell[b] = singleCell(c);
    t->widened[b] = widenedCell(std::string_view(&c, 1));
  }
  t->cell[0] = t->widened[0] = cellOf(kBlankCell);  // never in a GbkText
  t->backslashPair = cellOf(normaliseCharacters("\\\\"));
  t->backslashApostrophe = cellOf(normaliseCharacters("\\'"));
  return t;
}

}  // namespace

const CellTables& cellTables(bool traditional) {
  static const CellTables* const kPlain = build(false).release();
  if (!traditional) return *kPlain;
  static const CellTables* const kTraditional = build(true).release();
  return *kTraditional;
}

}  // namespace calvane
