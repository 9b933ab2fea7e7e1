#include "ui/window_placement.h"

#include <algorithm>

namespace calvane {
namespace {

// Less of the window than this on a screen is not enough to find it and
// drag it back.
constexpr int kLeastSeenWidth = 100;
constexpr int kLeastSeenHeight = 50;

}  // namespace

std::optional<QRect> restoredPlace(const QRect& stored,
                                   const QList<QRect>& screenAreas,
                                   QSize least) {
  if (stored.isEmpty()) return std::nullopt;
  for (const QRect& area : screenAreas) {
    const QRect seen = area.intersected(stored);
    if (seen.width() < kLeastSeenWidth || seen.height() < kLeastSeenHeight)
      continue;
    QRect rect = stored;
    rect.setSize(
        rect.size().expandedTo(least).boundedTo(area.size().expandedTo(least)));
    rect.moveLeft(std::max(
        area.left(), std::min(rect.left(), area.right() + 1 - rect.width())));
    rect.moveTop(std::max(
        area.top(), std::min(rect.top(), area.bottom() + 1 - rect.height())));
    return rect;
  }
  return std::nullopt;
}

QPoint centredPlace(QSize outer, const QRect& area) {
  QRect rect(QPoint(), outer);
  rect.moveCenter(area.center());
  return rect.topLeft();
}

}  // namespace calvane
