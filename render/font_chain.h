// The chain of font families glyphs are looked for in, after the family the
// user chose: the Noto CJK faces, which hold every character GBK has, then
// faces that cover the rare ideographs GBK cannot hold: BabelStone Han
// (Extensions A to E and beyond, Debian's fonts-babelstone-han) and
// Hanazono Mincho A and B (the characters of GlyphWiki, Extension B on,
// fonts-hanazono). A character none of them has is drawn as an empty box
// and named (GlyphLookup::missing).
//
// Pure; thread-safe.
#ifndef CALVANE_RENDER_FONT_CHAIN_H_
#define CALVANE_RENDER_FONT_CHAIN_H_

#include <QString>
#include <QStringList>

namespace calvane {

// The families after chosen, in the order they are tried; chosen itself is
// left out wherever it stands in the chain.
[[nodiscard]] QStringList fallbackFamilies(const QString& chosen);

}  // namespace calvane

#endif  // CALVANE_RENDER_FONT_CHAIN_H_
