// PagePicture: one vertical page as shapes and placed glyphs, in points
// from its top left corner, ready for any output (raster, SVG, PDF,
// printer). PageComposer makes pictures from grid pages.
//
// Every cell of the grid is a square cell of cellSize() points (half as
// wide for a one-byte character). Box-drawing symbols become filled
// rectangles and stroked paths from cell edge to cell edge; every other
// character a glyph, upright, centred in its cell (its advance centred
// across, its em square centred down), except "。，、：；！？", which use
// their vertical forms (U+FE10..U+FE19) where the font has them and stand
// in the upper right or the centre as the options say. Blanks (the
// ideographic space, spaces, control characters) draw nothing.
//
// A PageComposer owns its fonts (QRawFont) and caches, for every GBK
// character it has met, the glyph and its place in the cell, so each
// distinct character is looked up once. Not thread-safe: one composer per
// thread. REQUIRES a QGuiApplication.
#ifndef CALVANE_RENDER_PAGE_PICTURE_H_
#define CALVANE_RENDER_PAGE_PICTURE_H_

#include <QRawFont>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "convert/page_grid.h"
#include "render/box_drawing.h"
#include "render/render_options.h"
#include "text/carried_characters.h"

namespace calvane {

struct PictureGlyph {
  double x = 0, y = 0;  // the glyph's origin on its baseline, in points
  uint32_t glyph = 0;   // glyph index in font
  uint16_t font = 0;    // PageComposer::font(font)
  bool frame = false;   // drawn in the frame colour, else the text colour
  char32_t text = 0;    // the character it shows, for a PDF's text layer
};

struct PicturePaths {
  std::vector<QRectF> rects;       // filled
  std::vector<BoxStroke> strokes;  // stroked
};

struct PagePicture {
  double width = 0, height = 0;      // points
  double fontSize = 0;               // points, of every glyph
  std::vector<PictureGlyph> glyphs;  // in reading order
  PicturePaths frame;                // in the frame colour
  PicturePaths text;                 // box-drawing symbols of the text
};

class PageComposer {
 public:
  // Glyphs from family (any installed family; characters it lacks come from
  // the faces of fallbackFamilies (font_chain.h); one that no face has is
  // drawn as an empty box and named in missing()).
  PageComposer(const QString& family, double fontSize, Punctuation punctuation);
  ~PageComposer();

  PageComposer(const PageComposer&) = delete;
  PageComposer& operator=(const PageComposer&) = delete;

  [[nodiscard]] double fontSize() const { return fontSize_; }
  // The side of a cell: the font size and room between characters.
  [[nodiscard]] double cellSize() const { return cellSize_; }

  // The fonts pictures refer to, at kUnitsPerEm pixels, so that their
  // metrics and outlines are in thousandths of an em.
  static constexpr double kUnitsPerEm = 1000;
  [[nodiscard]] int fontCount() const;
  // REQUIRES: 0 <= i < fontCount().
  [[nodiscard]] const QRawFont& font(int i) const;

  // Draws page into *picture (its storage is reused). Each stand-in cell
  // (text/carried_characters.h) shows the next character of carried, taken
  // in the order of the page's cells (line by line, each from the left);
  // without carried it is the "〓" of a character that was not kept.
  // REQUIRES: picture != nullptr.
  void compose(const GridPage& page, PagePicture* picture,
               CarriedCharacters* carried = nullptr);

  // The characters no face had, drawn as empty boxes so far, each once, in
  // the order they were met.
  [[nodiscard]] const std::vector<char32_t>& missing() const {
    return missing_;
  }

 private:
  struct Placed;
  struct FontFace;

  const Placed& placed(uint16_t code, uint8_t width);
  const Placed& placedCarried(char32_t c);
  [[nodiscard]] Placed place(char32_t c);
  // The font (index into fonts_) with a glyph for c, or -1.
  int fontFor(char32_t c);

  double fontSize_;
  double cellSize_;
  Punctuation punctuation_;
  BoxLineWidths lineWidths_;
  std::vector<FontFace> fonts_;
  std::vector<QString> fallbackFamilies_;  // not yet loaded, in order
  std::vector<Placed> byCode_;             // by GBK code, 65,536 entries
  std::unordered_map<char32_t, Placed> byCarried_;
  std::vector<char32_t> carriedOf_;  // of compose's page, by cell
  std::vector<char32_t> missing_;
};

}  // namespace calvane

#endif  // CALVANE_RENDER_PAGE_PICTURE_H_
