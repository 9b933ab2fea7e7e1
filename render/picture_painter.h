// PicturePainter: draws page pictures with a QPainter (images, SVG, the
// printer, the clipboard's picture).
//
// Glyphs go out as one QGlyphRun per run of glyphs of one font, size and
// colour, from fonts sized for the device, or, for SVG, as filled outlines
// (cached per glyph), so the file shows them without the font. Qt's raster
// engine fills the outline of every glyph over 64 pixels anew (a leaf's
// are at 300 dpi), in pieces on its worker threads; into an image of one
// byte a pixel or of 32 bits (the PNG pictures, the preview, the picture
// copied) such a glyph is laid from its cover instead, drawn once per size,
// so that both show the same pixels. On raster devices the frame's
// rectangles are snapped to whole pixels, so a light rule is one
// crisp line of pixels rather than two grey ones.
//
// Not thread-safe: one painter per thread; the glyph lookup must outlive
// it.
#ifndef CALVANE_RENDER_PICTURE_PAINTER_H_
#define CALVANE_RENDER_PICTURE_PAINTER_H_

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <unordered_map>
#include <vector>

#include "render/page_picture.h"
#include "render/render_options.h"

namespace calvane {

class PicturePainter {
 public:
  enum class Glyphs { kRuns, kOutlines };

  // Colours from options.
  PicturePainter(const GlyphLookup& lookup, const RenderOptions& options,
                 Glyphs glyphs, bool snapToPixels);

  // A set of colour roles, a bit (1 << role) each.
  using Roles = uint8_t;
  static_assert(kColourRoles <= 8, "a bit for each role");
  static constexpr Roles kAllRoles = (1u << kColourRoles) - 1;
  [[nodiscard]] static constexpr Roles roleBit(ColourRole role) {
    return static_cast<Roles>(1u << static_cast<unsigned>(role));
  }

  // From now on every role is drawn in colour (the inks of an eight-bit
  // picture are drawn black on white, one at a time).
  void setColour(const QColor& colour);

  // Draws the shapes and glyphs of the roles given of picture, with its
  // top left corner at origin, scale device units to the point, in the
  // painter's present coordinates.
  void paint(QPainter* painter, const PagePicture& picture, QPointF origin,
             double scale, Roles roles = kAllRoles);

 private:
  struct SizedFont {
    uint16_t font;
    double pixelSize;
    QRawFont raw;
  };
  const QRawFont& sizedFont(uint16_t font, double pixelSize);
  // A glyph's cover at a pixel size, drawn once: one byte a pixel (255:
  // wholly covered), its top left corner `offset` whole pixels from the
  // glyph's origin.
  struct Cover {
    QImage image;
    QPoint offset;
  };
  const Cover& cover(uint16_t font, uint32_t glyph, double pixelSize);
  // Draws the glyphs [first, end) of one run into an image of one byte a
  // pixel or of 32 bits, each from its cover, its origin on the nearest
  // whole pixel.
  void blendGlyphs(QImage* image, QRect bounds,
                   const std::vector<PictureGlyph>& glyphs, std::size_t first,
                   std::size_t end, const QColor& colour, QPointF origin,
                   double scale);
  // The glyph's outline at kUnitsPerEm pixels.
  const QPainterPath& outline(uint16_t font, uint32_t glyph);
  void paintPaths(QPainter* painter, const PicturePaths& paths,
                  const QColor& colour, QPointF origin, double scale);
  [[nodiscard]] const QColor& colourOf(ColourRole role) const;
  // path cut to the picture's clip where the device cannot clip.
  [[nodiscard]] QPainterPath clipped(const QPainterPath& path) const;
  void paintSeals(QPainter* painter, const PagePicture& picture, QPointF origin,
                  double scale);

  const GlyphLookup& lookup_;
  QColor colours_[kColourRoles];  // by ColourRole
  Glyphs glyphs_;
  bool snap_;
  std::vector<SizedFont> sizedFonts_;  // the latest few
  // By font, glyph and pixel size (in 1/64 pixels).
  std::unordered_map<uint64_t, Cover> covers_;
  QHash<quint64, QPainterPath> outlines_;
  QPainterPath clip_;  // device units, during paint() of an SVG
};

}  // namespace calvane

#endif  // CALVANE_RENDER_PICTURE_PAINTER_H_
