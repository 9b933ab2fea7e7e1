// A CID-keyed CFF font (the font program of a PDF's /CIDFontType0C) built
// from glyph outlines: the subset of a font that a document uses, glyph i
// under CID i. Outlines are written as Type 2 charstrings, exactly as the
// cubic curves of the outline (coordinates rounded to font units), without
// hints or subroutines.
//
// Pure function; thread-safe.
#ifndef CALVANE_RENDER_CFF_FONT_H_
#define CALVANE_RENDER_CFF_FONT_H_

#include <QByteArray>
#include <QPainterPath>
#include <string_view>
#include <vector>

namespace calvane {

struct CffGlyph {
  // In font units of 1/1000 em, y downwards from the baseline (as
  // QRawFont::pathForGlyph gives it for a font of 1000 pixels).
  QPainterPath outline;
  double advance = 1000;
};

// The font's bytes. glyphs[0] is the missing-glyph glyph (.notdef).
// REQUIRES: 1 <= glyphs.size() <= 65535; fontName a PostScript name
// (printable ASCII without delimiters), at most 127 characters.
[[nodiscard]] QByteArray buildCidCff(std::string_view fontName,
                                     const std::vector<CffGlyph>& glyphs);

}  // namespace calvane

#endif  // CALVANE_RENDER_CFF_FONT_H_
