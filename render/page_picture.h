// PagePicture: one page as shapes and placed glyphs, in points from its
// top left corner, ready for any output (raster, SVG, PDF, printer): the
// one description every page style makes and every output draws. Each
// glyph has its own size and colour role; shapes are filled rectangles,
// filled paths and stroked paths, each set in a colour role.
//
// PageComposer makes pictures of grid pages (the page text as it stands).
// Every cell of the grid is a square cell of cellSize() points (half as
// wide for a one-byte character). Box-drawing symbols become filled
// rectangles and stroked paths from cell edge to cell edge; every other
// character a glyph, upright, centred in its cell (its advance centred
// across, its em square centred down), placed as GlyphLookup says. "┇" in
// a text cell (not in the frame) is the ellipsis the character table
// writes for "…": it is drawn as the vertical ellipsis "︙", centred. A
// frame symbol drawn as a character at a corner or a join (the "卐" of a
// border) is met by the lines that lead into it. Blanks (the ideographic
// space, spaces, control characters) draw nothing.
//
// A PageComposer takes its glyphs from a GlyphLookup (its own, or one it
// borrows, which must outlive it) and caches, for every GBK character it
// has met, the glyph and its place in the cell. Not thread-safe: one
// composer per thread. REQUIRES a QGuiApplication.
#ifndef CALVANE_RENDER_PAGE_PICTURE_H_
#define CALVANE_RENDER_PAGE_PICTURE_H_

#include <QPainterPath>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "convert/pages/page_grid.h"
#include "render/box_drawing.h"
#include "render/glyph_lookup.h"
#include "render/render_options.h"
#include "text/carried_characters.h"

namespace calvane {

// Which of the options' colours a shape or glyph is drawn in: the text's,
// the frame's, the book style's notes', reading marks', side and head
// comments' and the marks of its markup (lines, circles, dots).
enum class ColourRole : uint8_t {
  kText,
  kFrame,
  kNote,
  kJudou,
  kSideNote,
  kHeadNote,
  kMark,
};
inline constexpr std::size_t kColourRoles = 7;

// The colour options give role.
[[nodiscard]] QColor roleColour(const RenderOptions& options, ColourRole role);

struct PictureGlyph {
  double x = 0, y = 0;  // the glyph's origin on its baseline, in points
  uint32_t glyph = 0;   // glyph index in font
  uint16_t font = 0;    // GlyphLookup::font(font)
  ColourRole role = ColourRole::kText;
  float size = 0;     // points, of its em square
  char32_t text = 0;  // the character it shows, for a PDF's text layer
  float xScale = 1;   // narrower than its size (a condensed glyph)
};

struct PicturePaths {
  std::vector<QRectF> rects;        // filled
  std::vector<BoxStroke> strokes;   // stroked
  std::vector<QPainterPath> fills;  // filled (winding)
};

// A picture's shapes of one colour role.
struct PictureLayer {
  const PicturePaths* paths;
  ColourRole role;
};

// A heading that begins on the page: an entry of a PDF's outline.
struct PictureBookmark {
  int level = 1;  // 1: chapter, 2: section
  QString title;
  double y = 0;  // points from the picture's top
};

struct PagePicture {
  double width = 0, height = 0;  // points
  double fontSize = 0;           // points, of the body's glyphs
  // The margin around the picture on paper of its own size ("fit").
  double fitMargin = 0;
  // The part of the picture drawn; empty: all of it.
  QRectF clip;
  std::vector<PictureGlyph> glyphs;  // in reading order
  PicturePaths frame;                // in the frame colour
  PicturePaths text;                 // in the text colour
  PicturePaths marks;                // in the reading marks' colour
  PicturePaths markup;  // in the colour of the markup's lines and circles
  std::vector<PictureBookmark> bookmarks;

  // The shapes with their colour roles, in drawing order (frame, text,
  // marks, markup).
  [[nodiscard]] std::array<PictureLayer, 4> layers() const;
  // Empties the picture, keeping its storage.
  void clear();
};

// Appends the outline of box, in lines `line` points thick, to rects: the
// empty box that stands for a character no face has.
// REQUIRES: rects != nullptr.
void addEmptyBox(const QRectF& box, double line, std::vector<QRectF>* rects);

class PageComposer {
 public:
  // Glyphs from family (any installed family; characters it lacks come from
  // the fallback faces of GlyphLookup; one that no face has is drawn as an
  // empty box and named in GlyphLookup::missing()).
  PageComposer(const QString& family, double fontSize, Punctuation punctuation);
  // Glyphs from glyphs, which must outlive the composer.
  PageComposer(GlyphLookup& glyphs, double fontSize);
  ~PageComposer();

  PageComposer(const PageComposer&) = delete;
  PageComposer& operator=(const PageComposer&) = delete;

  [[nodiscard]] double fontSize() const { return fontSize_; }
  // The side of a cell: the font size and room between characters.
  [[nodiscard]] double cellSize() const { return cellSize_; }

  static constexpr double kUnitsPerEm = GlyphLookup::kUnitsPerEm;
  [[nodiscard]] int fontCount() const { return glyphs_.fontCount(); }
  // REQUIRES: 0 <= i < fontCount().
  [[nodiscard]] const QRawFont& font(int i) const { return glyphs_.font(i); }
  [[nodiscard]] GlyphLookup& glyphs() const { return glyphs_; }

  // Draws page into *picture (its storage is reused). Each stand-in cell
  // (text/carried_characters.h) shows the next character of carried, taken
  // in the order of the page's cells (line by line, each from the left);
  // without carried it is the "〓" of a character that was not kept.
  // REQUIRES: picture != nullptr.
  void compose(const GridPage& page, PagePicture* picture,
               CarriedCharacters* carried = nullptr);

 private:
  struct Placed;

  const Placed& placed(uint16_t code, uint8_t width);
  const Placed& placedCarried(char32_t c);
  [[nodiscard]] Placed place(char32_t c);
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

  std::unique_ptr<GlyphLookup> ownGlyphs_;
  GlyphLookup& glyphs_;
  double fontSize_;
  double cellSize_;
  BoxLineWidths lineWidths_;
  std::vector<Placed> byCode_;  // by GBK code, 65,536 entries
  std::unordered_map<char32_t, Placed> byCarried_;
  std::vector<char32_t> carriedOf_;  // of compose's page, by cell
  std::unique_ptr<GlyphPlace> ellipsisPlace_;
  std::unique_ptr<Placed> ellipsis_;
  // inkReach by character, cell width, direction and weight.
  std::unordered_map<uint32_t, double> inkReach_;
};

}  // namespace calvane

#endif  // CALVANE_RENDER_PAGE_PICTURE_H_
