#include "ui/framed_text_box.h"

#include <QEvent>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "render/box_drawing.h"

namespace calvane {
namespace {

// The weight of the symbol's arm that goes on into the next row, or of the
// one that comes from the row above; 0 for none. Solid lines only (a dashed
// one keeps its gaps).
uint8_t reach(QChar c, bool down) {
  const BoxDrawing* box = boxDrawingFor(c.unicode());
  if (box == nullptr || box->dashes != 0 || box->diagonal != 0) return 0;
  return down ? box->down : box->up;
}

// One line of text as the box shows it: where it lies in the viewport.
struct Row {
  QTextLine line;
  QString text;  // of its block
  QPointF origin;
};

}  // namespace

FramedTextBox::FramedTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

void FramedTextBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) strokes_.clear();
  QPlainTextEdit::changeEvent(event);
}

const FramedTextBox::Stroke& FramedTextBox::strokeOf(uint8_t weight,
                                                     qreal dpr) {
  const quint64 key =
      quint64{weight} << 32 | static_cast<quint32>(std::lround(dpr * 100));
  auto it = strokes_.find(key);
  if (it != strokes_.end()) return *it;
  const QChar line = weight == 3   ? QChar(0x2551)   // ║
                     : weight == 2 ? QChar(0x2503)   // ┃
                                   : QChar(0x2502);  // │
  // Drawn as the box draws it, its baseline on the row `ascent`.
  const QFontMetricsF metrics(font());
  const int ascent = static_cast<int>(std::ceil(metrics.ascent() * dpr));
  QImage image(
      static_cast<int>(std::ceil(metrics.horizontalAdvance(line) * dpr)) + 1,
      static_cast<int>(std::ceil(metrics.height() * dpr)) + 2,
      QImage::Format_RGB32);
  // Black on white, as text is drawn on the box's paper: the cover then
  // includes the gamma of text drawing, so the copy is as dark as the line.
  image.fill(Qt::white);
  image.setDevicePixelRatio(dpr);
  {
    QPainter painter(&image);
    painter.setFont(font());
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0, ascent / dpr), QString(line));
  }
  const auto cover = [&image](int x, int y) {
    return 255 - qGray(image.pixel(x, y));
  };
  // Across the line in its middle row, where it is whole.
  Stroke stroke;
  int firstInked = -1, lastInked = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (cover(x, y) == 0) continue;
      if (firstInked < 0) firstInked = y;
      lastInked = y;
      break;
    }
  }
  if (firstInked < 0) return *strokes_.insert(key, stroke);
  const int middle = (firstInked + lastInked) / 2;
  int strongest = 0;
  for (int x = 0; x < image.width(); ++x) {
    if (cover(x, middle) == 0) continue;
    stroke.columns.push_back({x, cover(x, middle)});
    strongest = std::max(strongest, cover(x, middle));
  }
  // Its ends: the rows where it is drawn at half strength or more.
  const auto strong = [&](int y) {
    for (const auto& [x, c] : stroke.columns) {
      if (2 * cover(x, y) >= strongest) return true;
    }
    return false;
  };
  int top = middle, bottom = middle;
  while (top > 0 && strong(top - 1)) --top;
  while (bottom + 1 < image.height() && strong(bottom + 1)) ++bottom;
  stroke.inked = true;
  stroke.top = top - ascent;
  stroke.bottom = bottom - ascent;
  return *strokes_.insert(key, stroke);
}

void FramedTextBox::paintEvent(QPaintEvent* event) {
  QPlainTextEdit::paintEvent(event);
  QPainter painter(viewport());
  // The scale of what is painted on: the screen's, or that of a picture the
  // box is drawn into.
  const QPaintDevice* device = painter.paintEngine() != nullptr
                                   ? painter.paintEngine()->paintDevice()
                                   : viewport();
  const qreal dpr = device != nullptr ? device->devicePixelRatioF() : 1.0;

  // The lines shown, and the one after the last, whose symbols the last
  // one's strokes reach down to.
  std::vector<Row> rows;
  const QPointF offset = contentOffset();
  for (QTextBlock block = firstVisibleBlock(); block.isValid();
       block = block.next()) {
    const QRectF place = blockBoundingGeometry(block).translated(offset);
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i)
      rows.push_back({layout->lineAt(i), block.text(), place.topLeft()});
    if (place.top() > event->rect().bottom()) break;
  }

  const QColor colour = palette().color(QPalette::Text);
  for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
    const Row& above = rows[r];
    const Row& below = rows[r + 1];
    const qreal aboveBaseline =
        above.origin.y() + above.line.y() + above.line.ascent();
    const qreal belowBaseline =
        below.origin.y() + below.line.y() + below.line.ascent();
    const int end = above.line.textStart() + above.line.textLength();
    for (int pos = above.line.textStart(); pos < end; ++pos) {
      const QChar c = above.text.at(pos);
      const uint8_t weight = reach(c, true);
      if (weight == 0) continue;
      const qreal left = above.origin.x() + above.line.cursorToX(pos);
      const qreal right = above.origin.x() + above.line.cursorToX(pos + 1);
      const int under = below.line.xToCursor(
          (left + right) / 2 - below.origin.x(), QTextLine::CursorOnCharacter);
      if (under < below.line.textStart() ||
          under >= below.line.textStart() + below.line.textLength() ||
          std::abs(below.origin.x() + below.line.cursorToX(under) - left) >
              0.5) {
        continue;
      }
      const uint8_t belowWeight = reach(below.text.at(under), false);
      if (belowWeight == 0) continue;
      // A copy: making the second stroke may move the first in the hash.
      const Stroke from = strokeOf(weight, dpr);
      const Stroke& to = strokeOf(belowWeight, dpr);
      if (!from.inked || !to.inked) continue;
      // In device pixels: from the row after the upper line's end to the
      // row before the lower line's start.
      const long top = std::lround(aboveBaseline * dpr) + from.bottom + 1;
      const long bottom = std::lround(belowBaseline * dpr) + to.top;
      if (bottom <= top) continue;
      const long x = std::lround(left * dpr);
      for (const auto& [column, cover] : from.columns) {
        QColor ink = colour;
        ink.setAlphaF(ink.alphaF() * cover / 255.0);
        painter.fillRect(QRectF((x + column) / dpr, top / dpr, 1 / dpr,
                                (bottom - top) / dpr),
                         ink);
      }
    }
  }
}

}  // namespace calvane
