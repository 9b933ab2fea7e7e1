// GlyphLookup: where the glyph of a character comes from and where it
// stands in an em square. The fonts are a list of families tried in order:
// the chosen one, then the chain of font_chain.h (the Noto CJK faces, which
// hold every character GBK has, then faces of the rare ideographs), each
// loaded only when a character first needs it; a character none of them has
// is marked missing, to be drawn as an empty box, and named. "。，、：；！？"
// use their vertical forms (U+FE10..U+FE19) where a font has them and stand in
// the upper right or the centre as the options say.
//
// Every picture refers to its glyphs by font index into one lookup, and
// every output (raster, SVG, PDF, printer) takes its fonts from the same
// lookup. Not thread-safe: one lookup per thread. REQUIRES a
// QGuiApplication.
#ifndef CALVANE_RENDER_GLYPH_LOOKUP_H_
#define CALVANE_RENDER_GLYPH_LOOKUP_H_

#include <QRawFont>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/render_options.h"

namespace calvane {

// A character's glyph and its origin from the centre of its em square, in
// ems (x right, y down).
struct GlyphPlace {
  bool blank = false;  // draws nothing (spaces, control characters)
  uint16_t font = 0;
  uint32_t glyph = 0;
  double dx = 0, dy = 0;
  bool punctuation = false;  // one of the marks placed by the options
  // No face has it: drawn as an empty box (by the picture's maker) and
  // named in GlyphLookup::missing().
  bool missing = false;
};

// Whose glyphs: the body's, or the book style's notes', centre column's
// (and title leaf's) or comments', each of which may have a family of its
// own, tried before the body's chain.
enum class FontRole : uint8_t { kBody, kNote, kCentre, kComment };
inline constexpr int kFontRoles = 4;

class GlyphLookup {
 public:
  // The fonts at kUnitsPerEm pixels, so that their metrics and outlines
  // are in thousandths of an em.
  static constexpr double kUnitsPerEm = 1000;

  // Glyphs from family, then from the fallback faces (those equal to
  // family left out).
  GlyphLookup(const QString& family, Punctuation punctuation);
  // Glyphs from the families in order; the first is loaded at once (its
  // missing-glyph box stands for characters none has), the others when a
  // character first needs them. REQUIRES: families not empty.
  GlyphLookup(const QStringList& families, Punctuation punctuation);
  ~GlyphLookup();

  GlyphLookup(const GlyphLookup&) = delete;
  GlyphLookup& operator=(const GlyphLookup&) = delete;

  [[nodiscard]] int fontCount() const;
  // REQUIRES: 0 <= i < fontCount().
  [[nodiscard]] const QRawFont& font(int i) const;

  // Glyphs of role come from family first (loaded now), then from the
  // body's families. An empty family, or one that cannot be loaded, leaves
  // role with the body's. Call before the first place() of role.
  void setRoleFamily(FontRole role, const QString& family);

  // Where c's glyph comes from and stands; looked up once per character
  // and role.
  const GlyphPlace& place(char32_t c, FontRole role = FontRole::kBody);

  // The characters no face had so far, each once, in the order they were
  // met.
  [[nodiscard]] const std::vector<char32_t>& missing() const {
    return missing_;
  }

 private:
  struct Face;
  [[nodiscard]] GlyphPlace lookUp(char32_t c, FontRole role);
  // The font (index) with a glyph for c, or -1: role's own, else the
  // body's chain.
  int fontFor(char32_t c, FontRole role);
  // Loads family as a face of its own; its index, or -1.
  int load(const QString& family);

  Punctuation punctuation_;
  std::vector<Face> fonts_;
  std::vector<int> chain_;  // the body's faces loaded so far, in order
  QStringList pending_;     // the body's not yet loaded, in order
  int roleFont_[kFontRoles] = {-1, -1, -1, -1};
  // By role (the top byte) and character.
  std::unordered_map<uint64_t, GlyphPlace> places_;
  std::vector<char32_t> missing_;
};

// The character a GBK code stands for (lead * 256 + trail for a two-byte
// character, width 2; the byte for a one-byte one); U+FFFD for none.
[[nodiscard]] char32_t gbkCharacter(uint16_t code, uint8_t width);

// Whether c draws nothing: the ideographic space, spaces, control
// characters.
[[nodiscard]] bool isBlankCharacter(char32_t c);

}  // namespace calvane

#endif  // CALVANE_RENDER_GLYPH_LOOKUP_H_
