// PicturePainter: draws page pictures with a QPainter (images, SVG, the
// printer, the clipboard's picture).
//
// Glyphs go out as one QGlyphRun per run of glyphs of one font, size and
// colour, from fonts sized for the device, or, for SVG, as filled outlines
// (cached per glyph), so the file shows them without the font. On raster
// devices the frame's rectangles are snapped to whole pixels, so a light rule
// is one crisp line of pixels rather than two grey ones.
//
// Not thread-safe: one painter per thread; the glyph lookup must outlive
// it.
#ifndef CALVANE_RENDER_PICTURE_PAINTER_H_
#define CALVANE_RENDER_PICTURE_PAINTER_H_

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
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

  // Draws picture with its top left corner at origin, scale device units to
  // the point, in the painter's present coordinates.
  void paint(QPainter* painter, const PagePicture& picture, QPointF origin,
             double scale);

 private:
  struct SizedFont {
    uint16_t font;
    double pixelSize;
    QRawFont raw;
  };
  const QRawFont& sizedFont(uint16_t font, double pixelSize);
  // The glyph's outline at kUnitsPerEm pixels.
  const QPainterPath& outline(uint16_t font, uint32_t glyph);
  void paintPaths(QPainter* painter, const PicturePaths& paths,
                  const QColor& colour, QPointF origin, double scale);
  [[nodiscard]] const QColor& colourOf(ColourRole role) const;
  // path cut to the picture's clip where the device cannot clip.
  [[nodiscard]] QPainterPath clipped(const QPainterPath& path) const;

  const GlyphLookup& lookup_;
  QColor colours_[kColourRoles];  // by ColourRole
  Glyphs glyphs_;
  bool snap_;
  std::vector<SizedFont> sizedFonts_;  // the latest few
  QHash<quint64, QPainterPath> outlines_;
  QPainterPath clip_;  // device units, during paint() of an SVG
};

}  // namespace calvane

#endif  // CALVANE_RENDER_PICTURE_PAINTER_H_
