#include "render/picture_painter.h"

#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <cassert>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace calvane {
namespace {

// The frame's rectangles on whole pixels. A rectangle's thin side is rounded
// to a whole width first and then placed, so that every line of one weight
// is equally thick. Its long side has each edge rounded, so that pieces that
// continue each other still meet; but an end that stops on the edge of a
// crossing line (the arm of a corner or a join) takes that line's snapped
// edge, so that it neither falls short of it nor sticks out past it.
[[nodiscard]] std::vector<QRect> snapped(const std::vector<QRectF>& rects) {
  // Device coordinates as keys: the same place in the geometry gives the
  // same double, so a fine fixed grid finds it again.
  const auto key = [](double v) { return std::llround(v * 256); };
  struct Thin {
    double start, size;
  };
  const auto thin = [](double start, double size) {
    const double snappedSize = std::max(1.0, std::round(size));
    return Thin{std::round(start + (size - snappedSize) / 2), snappedSize};
  };
  // Each rectangle's thin side, and where the edges of upright and of level
  // lines went.
  std::vector<Thin> thinSides;
  thinSides.reserve(rects.size());
  std::unordered_map<long long, double> xEdges, yEdges;
  for (const QRectF& r : rects) {
    if (r.width() <= r.height()) {
      const Thin& t = thinSides.emplace_back(thin(r.left(), r.width()));
      xEdges.emplace(key(r.left()), t.start);
      xEdges.emplace(key(r.right()), t.start + t.size);
    } else {
      const Thin& t = thinSides.emplace_back(thin(r.top(), r.height()));
      yEdges.emplace(key(r.top()), t.start);
      yEdges.emplace(key(r.bottom()), t.start + t.size);
    }
  }
  const auto end = [&key](const std::unordered_map<long long, double>& edges,
                          double v) {
    const auto it = edges.find(key(v));
    return it != edges.end() ? it->second : std::round(v);
  };
  std::vector<QRect> out;
  out.reserve(rects.size());
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const QRectF& r = rects[i];
    const Thin& t = thinSides[i];
    double x = 0, y = 0, w = 0, h = 0;
    if (r.width() <= r.height()) {
      x = t.start;
      w = t.size;
      y = end(yEdges, r.top());
      h = std::max(1.0, end(yEdges, r.bottom()) - y);
    } else {
      y = t.start;
      h = t.size;
      x = end(xEdges, r.left());
      w = std::max(1.0, end(xEdges, r.right()) - x);
    }
    out.push_back(QRectF(x, y, w, h).toRect());
  }
  return out;
}

// Fills whole-pixel rectangles. On an 8-bit grey or 32-bit image painted
// without a transform the pixels are written directly: the raster engine
// hands a long rectangle (a rule down a whole leaf) to its worker threads,
// whose hand-overs cost more than the fill.
void fillPixels(QPainter* painter, const std::vector<QRect>& rects,
                const QColor& colour) {
  QPaintDevice* device = painter->device();
  auto* image = device != nullptr && device->devType() == QInternal::Image
                    ? static_cast<QImage*>(device)
                    : nullptr;
  const bool direct = image != nullptr && painter->transform().isIdentity() &&
                      (image->format() == QImage::Format_Grayscale8 ||
                       image->format() == QImage::Format_RGB32);
  if (!direct) {
    for (const QRect& r : rects) painter->fillRect(r, colour);
    return;
  }
  QRect bounds = image->rect();
  if (painter->hasClipping()) {
    // The pixels whose centres the clip holds, as the raster engine clips.
    const QRectF clip = painter->clipBoundingRect();
    bounds &=
        QRect(QPoint(static_cast<int>(std::ceil(clip.left() - 0.5)),
                     static_cast<int>(std::ceil(clip.top() - 0.5))),
              QPoint(static_cast<int>(std::ceil(clip.right() - 0.5)) - 1,
                     static_cast<int>(std::ceil(clip.bottom() - 0.5)) - 1));
  }
  const bool grey = image->format() == QImage::Format_Grayscale8;
  const auto value = static_cast<uchar>(qGray(colour.rgb()));
  const QRgb rgb = colour.rgb() | 0xFF000000u;
  for (const QRect& r : rects) {
    const QRect area = r & bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      uchar* line = image->scanLine(y);
      if (grey) {
        std::memset(line + area.left(), value,
                    static_cast<std::size_t>(area.width()));
      } else {
        std::fill_n(reinterpret_cast<QRgb*>(line) + area.left(), area.width(),
                    rgb);
      }
    }
  }
}

}  // namespace

PicturePainter::PicturePainter(const GlyphLookup& lookup,
                               const RenderOptions& options, Glyphs glyphs,
                               bool snapToPixels)
    : lookup_(lookup), glyphs_(glyphs), snap_(snapToPixels) {
  for (std::size_t role = 0; role < kColourRoles; ++role)
    colours_[role] = roleColour(options, static_cast<ColourRole>(role));
}

const QColor& PicturePainter::colourOf(ColourRole role) const {
  return colours_[static_cast<std::size_t>(role)];
}

const QRawFont& PicturePainter::sizedFont(uint16_t font, double pixelSize) {
  for (const SizedFont& f : sizedFonts_) {
    if (f.font == font && f.pixelSize == pixelSize) return f.raw;
  }
  // A page uses a size or two; a new resolution or zoom replaces them all.
  if (sizedFonts_.size() >= 16) sizedFonts_.clear();
  QRawFont sized = lookup_.font(font);
  sized.setPixelSize(pixelSize);
  sizedFonts_.push_back(SizedFont{font, pixelSize, std::move(sized)});
  return sizedFonts_.back().raw;
}

const QPainterPath& PicturePainter::outline(uint16_t font, uint32_t glyph) {
  const quint64 key = quint64{font} << 32 | glyph;
  auto it = outlines_.find(key);
  if (it == outlines_.end())
    it = outlines_.insert(key, lookup_.font(font).pathForGlyph(glyph));
  return *it;
}

void PicturePainter::paintPaths(QPainter* painter, const PicturePaths& paths,
                                const QColor& colour, QPointF origin,
                                double scale) {
  const QTransform toDevice(scale, 0, 0, scale, origin.x(), origin.y());
  if (!paths.fills.empty()) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->setRenderHint(QPainter::Antialiasing, true);
    for (const QPainterPath& fill : paths.fills)
      painter->drawPath(clipped(toDevice.map(fill)));
  }
  if (!paths.rects.empty() && snap_) {
    // Whole pixels of one colour: plain fills, the raster engine's fastest
    // way (drawRects goes through its rasteriser, and hands even thin
    // rules to worker threads).
    std::vector<QRectF> rects;
    rects.reserve(paths.rects.size());
    for (const QRectF& r : paths.rects)
      rects.emplace_back(origin + r.topLeft() * scale, r.size() * scale);
    fillPixels(painter, snapped(rects), colour);
  } else if (!paths.rects.empty()) {
    std::vector<QRectF> rects;
    rects.reserve(paths.rects.size());
    for (const QRectF& r : paths.rects)
      rects.emplace_back(origin + r.topLeft() * scale, r.size() * scale);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (!clip_.isEmpty()) {
      for (QRectF& r : rects) r &= clip_.boundingRect();
    }
    painter->drawRects(rects.data(), static_cast<int>(rects.size()));
  }
  if (!paths.strokes.empty()) {
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    for (const BoxStroke& stroke : paths.strokes) {
      painter->setPen(QPen(colour, stroke.width * scale, Qt::SolidLine,
                           stroke.roundCaps ? Qt::RoundCap : Qt::FlatCap,
                           Qt::MiterJoin));
      painter->drawPath(toDevice.map(stroke.path));
    }
  }
}

void PicturePainter::paint(QPainter* painter, const PagePicture& picture,
                           QPointF origin, double scale) {
  assert(painter != nullptr);
  painter->save();
  if (!picture.clip.isEmpty()) {
    const QRectF clip(origin + picture.clip.topLeft() * scale,
                      picture.clip.size() * scale);
    if (glyphs_ == Glyphs::kOutlines) {
      // SVG: Qt's generator leaves clips out, so the shapes are cut.
      clip_.addRect(clip);
    } else {
      painter->setClipRect(clip, Qt::IntersectClip);
    }
  }
  for (const PictureLayer& layer : picture.layers())
    paintPaths(painter, *layer.paths, colourOf(layer.role), origin, scale);

  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setRenderHint(QPainter::TextAntialiasing, true);
  const std::vector<PictureGlyph>& glyphs = picture.glyphs;
  for (std::size_t first = 0; first < glyphs.size();) {
    // A run: glyphs of one font, size and colour, in reading order.
    const PictureGlyph& head = glyphs[first];
    std::size_t end = first + 1;
    while (end < glyphs.size() && glyphs[end].font == head.font &&
           glyphs[end].role == head.role && glyphs[end].size == head.size &&
           glyphs[end].xScale == head.xScale) {
      ++end;
    }
    const QColor& colour = colourOf(head.role);
    const double pixelSize = head.size * scale;
    if (glyphs_ == Glyphs::kOutlines) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(colour);
      const double unit = pixelSize / GlyphLookup::kUnitsPerEm;
      for (std::size_t i = first; i < end; ++i) {
        const PictureGlyph& g = glyphs[i];
        const QPainterPath& path = outline(g.font, g.glyph);
        if (path.isEmpty()) continue;
        const QPointF at = origin + QPointF(g.x, g.y) * scale;
        painter->drawPath(clipped(
            QTransform(unit * g.xScale, 0, 0, unit, at.x(), at.y()).map(path)));
      }
    } else {
      QList<quint32> indexes;
      QList<QPointF> positions;
      indexes.reserve(static_cast<qsizetype>(end - first));
      positions.reserve(static_cast<qsizetype>(end - first));
      // A condensed run is drawn narrowed about x = 0, its places widened
      // to match.
      const double narrow = head.xScale;
      for (std::size_t i = first; i < end; ++i) {
        indexes.push_back(glyphs[i].glyph);
        const QPointF at = origin + QPointF(glyphs[i].x, glyphs[i].y) * scale;
        positions.push_back(QPointF(at.x() / narrow, at.y()));
      }
      QGlyphRun run;
      run.setRawFont(sizedFont(head.font, pixelSize));
      run.setGlyphIndexes(indexes);
      run.setPositions(positions);
      painter->setPen(colour);
      if (narrow != 1) {
        painter->save();
        painter->setTransform(QTransform::fromScale(narrow, 1), true);
      }
      painter->drawGlyphRun(QPointF(), run);
      if (narrow != 1) painter->restore();
    }
    first = end;
  }
  clip_.clear();
  painter->restore();
}

QPainterPath PicturePainter::clipped(const QPainterPath& path) const {
  return clip_.isEmpty() ? path : path.intersected(clip_);
}

}  // namespace calvane
