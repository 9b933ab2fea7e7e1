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
// in the upper right or the centre as the options say. "┇" in a text cell
// (not in the frame) is the ellipsis the character table writes for "…":
// it is drawn as the vertical ellipsis "︙", centred. Blanks (the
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
#include <memory>
#include <unordered_map>
#include <vector>

#include "convert/page_grid.h"
#include "render/box_drawing.h"
#include "render/render_options.h"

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
  // the Noto CJK faces, then from the family's own missing-glyph box).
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

  // Draws page into *picture (its storage is reused).
  // REQUIRES: picture != nullptr.
  void compose(const GridPage& page, PagePicture* picture);

 private:
  struct Placed;
  struct FontFace;

  const Placed& placed(uint16_t code, uint8_t width);
  [[nodiscard]] Placed place(char32_t c);
  // The glyph of shown from fonts_[font] (glyph 0 of the first font when
  // font is -1), standing for text, upright in the centre of its cell.
  [[nodiscard]] Placed placeGlyph(char32_t text, char32_t shown, int font);
  // Where p's ink lies from the cell's centre, in ems.
  [[nodiscard]] QRectF inkOf(const Placed& p) const;
  // What a text cell of "┇" shows.
  const Placed& ellipsis();
  // The symbol of a frame cell when it is a solid box-drawing line, else
  // nullptr.
  const BoxDrawing* frameLineAt(const GridCell& cell);
  // For the frame glyph at page.cells[index] (on line `line`, in cellRect)
  // that lines lead into at a right angle (a corner or a join drawn with a
  // character such as 卐): the lines, drawn on into its cell up to its ink.
  void joinLinesTo(const GridPage& page, int32_t line, int32_t index,
                   const QRectF& cellRect, std::vector<QRectF>* rects);
  // How far from the centre of cellRect a line of weight coming in from
  // direction (0 up, 1 right, 2 down, 3 left) stops at cell's glyph, in
  // points.
  double inkReach(const GridCell& cell, int direction, uint8_t weight,
                  const QRectF& cellRect);
  // The font (index into fonts_) with a glyph for c, or -1.
  int fontFor(char32_t c);

  double fontSize_;
  double cellSize_;
  Punctuation punctuation_;
  BoxLineWidths lineWidths_;
  std::vector<FontFace> fonts_;
  std::vector<QString> fallbackFamilies_;  // not yet loaded, in order
  std::vector<Placed> byCode_;             // by GBK code, 65,536 entries
  std::unique_ptr<Placed> ellipsis_;
  // inkReach by character, cell width, direction and weight.
  std::unordered_map<uint32_t, double> inkReach_;
};

}  // namespace calvane

#endif  // CALVANE_RENDER_PAGE_PICTURE_H_
