// PicturePainter: draws page pictures with a QPainter (images, SVG, the
// printer, the clipboard's picture).
//
// Glyphs go out as one QGlyphRun per run of glyphs of one font and colour,
// from fonts sized for the device, or, for SVG, as filled outlines (cached
// per glyph), so the file shows them without the font. On raster devices
// the frame's rectangles are snapped to whole pixels, so a light rule is
// one crisp line of pixels rather than two grey ones.
//
// Not thread-safe: one painter per thread; the composer must outlive it.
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
  PicturePainter(const PageComposer& composer, const RenderOptions& options,
                 Glyphs glyphs, bool snapToPixels);

  // Draws picture with its top left corner at origin, scale device units to
  // the point, in the painter's present coordinates.
  void paint(QPainter* painter, const PagePicture& picture, QPointF origin,
             double scale);

 private:
  const QRawFont& sizedFont(uint16_t font, double pixelSize);
  const QPainterPath& outline(uint16_t font, uint32_t glyph, double pixelSize);
  void paintPaths(QPainter* painter, const PicturePaths& paths,
                  const QColor& colour, QPointF origin, double scale);

  const PageComposer& composer_;
  QColor textColour_;
  QColor frameColour_;
  Glyphs glyphs_;
  bool snap_;
  double pixelSize_ = 0;              // of the fonts and outlines below
  std::vector<QRawFont> sizedFonts_;  // by font index
  QHash<quint64, QPainterPath> outlines_;
};

}  // namespace calvane

#endif  // CALVANE_RENDER_PICTURE_PAINTER_H_
