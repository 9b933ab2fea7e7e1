#include "render/box_drawing.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace calvane {
namespace {

constexpr uint8_t kNone = 0;
constexpr uint8_t kHeavy = 2;
constexpr uint8_t kDouble = 3;

// Arms by direction: 0 up, 1 right, 2 down, 3 left.
constexpr int kUp = 0;
constexpr int kRight = 1;
constexpr int kDown = 2;
constexpr int kLeft = 3;
constexpr std::array<QPointF, 4> kUnit = {QPointF(0, -1), QPointF(1, 0),
                                          QPointF(0, 1), QPointF(-1, 0)};

// Coordinates closer than this (in points) count as the same.
constexpr double kSame = 1e-6;

// How much of a dash's share of the cell is ink.
constexpr double kDashInk = 0.55;
// The radius of a rounded corner, as a share of the cell's smaller side.
constexpr double kArcRadius = 0.3;
// The control-point distance of a cubic that approximates a quarter circle.
constexpr double kQuarterCircle = 0.5522847498;

struct Cell {
  QPointF centre;
  std::array<double, 4> edge;  // distance from the centre to each edge
};

[[nodiscard]] Cell cellOf(const QRectF& rect) {
  return {rect.center(),
          {rect.height() / 2, rect.width() / 2, rect.height() / 2,
           rect.width() / 2}};
}

[[nodiscard]] double thickness(uint8_t weight, const BoxLineWidths& w) {
  return weight == kHeavy ? w.heavy : w.light;
}

// How far past the centre a line must reach to cover an arm of this weight
// that crosses it.
[[nodiscard]] double reach(uint8_t weight, const BoxLineWidths& w) {
  return weight == kDouble ? w.doubleOffset + w.light / 2
                           : thickness(weight, w) / 2;
}

// The rectangle of a straight piece of arm d: along d from inner (signed
// distance from the centre, negative past it) to outer, its middle offset
// sideways by side, thick across.
[[nodiscard]] QRectF armRect(const Cell& cell, int d, double inner,
                             double outer, QPointF side, double thick) {
  const QPointF mid = cell.centre + side;
  const QPointF a = mid + kUnit[d] * inner;
  const QPointF b = mid + kUnit[d] * outer;
  const bool across = d == kRight || d == kLeft;
  const double half = thick / 2;
  if (across) {
    return QRectF(QPointF(std::min(a.x(), b.x()), mid.y() - half),
                  QPointF(std::max(a.x(), b.x()), mid.y() + half));
  }
  return QRectF(QPointF(mid.x() - half, std::min(a.y(), b.y())),
                QPointF(mid.x() + half, std::max(a.y(), b.y())));
}

// Where a light or heavy arm starts, as a signed distance from the centre.
[[nodiscard]] double singleArmStart(const std::array<uint8_t, 4>& arms, int d,
                                    const BoxLineWidths& w) {
  const uint8_t opposite = arms[(d + 2) % 4];
  const uint8_t sideA = arms[(d + 1) % 4];
  const uint8_t sideB = arms[(d + 3) % 4];
  if (opposite != kNone || (sideA == kNone && sideB == kNone)) return 0;
  if (sideA != kNone && sideB != kNone) {
    // A T join: stop at the near one of a double line, else at the middle.
    return sideA == kDouble || sideB == kDouble ? w.doubleOffset : 0;
  }
  // A corner: reach across the other arm so the corner is square.
  return -reach(sideA != kNone ? sideA : sideB, w);
}

// Where the line of a double arm d that lies towards side x starts.
[[nodiscard]] double doubleLineStart(const std::array<uint8_t, 4>& arms, int d,
                                     int x, const BoxLineWidths& w) {
  const uint8_t near = arms[x];
  const uint8_t far = arms[(x + 2) % 4];
  const uint8_t opposite = arms[(d + 2) % 4];
  if (near == kDouble) return w.doubleOffset - w.light / 2;  // inner corner
  if (near != kNone) return 0;
  if (opposite != kNone) return 0;  // the line goes on through the cell
  if (far == kDouble) return -(w.doubleOffset + w.light / 2);  // outer corner
  if (far != kNone) return -thickness(far, w) / 2;
  return 0;
}

void addDashes(const BoxDrawing& box, const Cell& cell, const BoxLineWidths& w,
               std::vector<QRectF>* rects) {
  const bool across = box.left != kNone || box.right != kNone;
  const int d = across ? kRight : kDown;
  const uint8_t weight =
      across ? std::max(box.left, box.right) : std::max(box.up, box.down);
  const double start = -cell.edge[(d + 2) % 4];
  const double length = cell.edge[d] - start;
  const double share = length / box.dashes;
  const double ink = share * kDashInk;
  for (int k = 0; k < box.dashes; ++k) {
    const double from = start + share * k + (share - ink) / 2;
    rects->push_back(
        armRect(cell, d, from, from + ink, QPointF(), thickness(weight, w)));
  }
}

void addArc(const BoxDrawing& box, const Cell& cell, const BoxLineWidths& w,
            std::vector<BoxStroke>* strokes) {
  const int across = box.right != kNone ? kRight : kLeft;
  const int along = box.down != kNone ? kDown : kUp;
  const double r = std::min(cell.edge[kRight] + cell.edge[kLeft],
                            cell.edge[kUp] + cell.edge[kDown]) *
                   kArcRadius;
  const QPointF c = cell.centre;
  const QPointF h = kUnit[across];
  const QPointF v = kUnit[along];
  QPainterPath path(c + h * cell.edge[across]);
  path.lineTo(c + h * r);
  path.cubicTo(c + h * r * (1 - kQuarterCircle),
               c + v * r * (1 - kQuarterCircle), c + v * r);
  path.lineTo(c + v * cell.edge[along]);
  strokes->push_back({path, w.light, false});
}

void addDiagonals(const BoxDrawing& box, const QRectF& cell,
                  const BoxLineWidths& w, std::vector<BoxStroke>* strokes) {
  QPainterPath path;
  if (box.diagonal & 1) {
    path.moveTo(cell.bottomLeft());
    path.lineTo(cell.topRight());
  }
  if (box.diagonal & 2) {
    path.moveTo(cell.topLeft());
    path.lineTo(cell.bottomRight());
  }
  strokes->push_back({path, w.light, true});
}

}  // namespace

const BoxDrawing* boxDrawingFor(char32_t c) {
  if (c < kFirstBoxDrawing || c >= kFirstBoxDrawing + kBoxDrawingCount) {
    return nullptr;
  }
  return &kBoxDrawings[c - kFirstBoxDrawing];
}

BoxLineWidths boxLineWidthsFor(double cellSize) {
  BoxLineWidths w;
  w.light = cellSize * 0.045;
  w.heavy = cellSize * 0.11;
  w.doubleOffset = cellSize * 0.085;
  return w;
}

void addBoxDrawing(const BoxDrawing& box, const QRectF& cell,
                   const BoxLineWidths& widths, std::vector<QRectF>* rects,
                   std::vector<BoxStroke>* strokes) {
  assert(rects != nullptr && strokes != nullptr);
  if (box.diagonal != 0) {
    addDiagonals(box, cell, widths, strokes);
    return;
  }
  const Cell c = cellOf(cell);
  if (box.dashes != 0) {
    addDashes(box, c, widths, rects);
    return;
  }
  if (box.arc) {
    addArc(box, c, widths, strokes);
    return;
  }
  const std::array<uint8_t, 4> arms = {box.up, box.right, box.down, box.left};
  for (int d = 0; d < 4; ++d) {
    if (arms[d] == kNone) continue;
    if (arms[d] != kDouble) {
      rects->push_back(armRect(c, d, singleArmStart(arms, d, widths), c.edge[d],
                               QPointF(), thickness(arms[d], widths)));
      continue;
    }
    for (const int x : {(d + 1) % 4, (d + 3) % 4}) {
      rects->push_back(armRect(c, d, doubleLineStart(arms, d, x, widths),
                               c.edge[d], kUnit[x] * widths.doubleOffset,
                               widths.light));
    }
  }
}

void addBoxArm(uint8_t weight, int direction, const QRectF& cell, double from,
               const BoxLineWidths& widths, std::vector<QRectF>* rects) {
  assert(rects != nullptr && weight >= 1 && weight <= kDouble);
  assert(direction >= kUp && direction <= kLeft);
  const Cell c = cellOf(cell);
  const double outer = c.edge[static_cast<std::size_t>(direction)];
  if (weight != kDouble) {
    rects->push_back(armRect(c, direction, from, outer, QPointF(),
                             thickness(weight, widths)));
    return;
  }
  for (const int x : {(direction + 1) % 4, (direction + 3) % 4}) {
    rects->push_back(
        armRect(c, direction, from, outer,
                kUnit[static_cast<std::size_t>(x)] * widths.doubleOffset,
                widths.light));
  }
}

void mergeRects(std::vector<QRectF>* rects) {
  assert(rects != nullptr);
  const auto same = [](double a, double b) { return std::abs(a - b) <= kSame; };
  // Along x: the same top and height, in order of left edge.
  std::sort(rects->begin(), rects->end(), [](const QRectF& a, const QRectF& b) {
    if (a.top() != b.top()) return a.top() < b.top();
    if (a.height() != b.height()) return a.height() < b.height();
    return a.left() < b.left();
  });
  std::vector<QRectF> merged;
  merged.reserve(rects->size());
  for (const QRectF& r : *rects) {
    if (!merged.empty()) {
      QRectF& last = merged.back();
      if (same(last.top(), r.top()) && same(last.height(), r.height()) &&
          r.left() <= last.right() + kSame) {
        last.setRight(std::max(last.right(), r.right()));
        continue;
      }
    }
    merged.push_back(r);
  }
  // Along y: the same left and width, in order of top edge.
  std::sort(merged.begin(), merged.end(), [](const QRectF& a, const QRectF& b) {
    if (a.left() != b.left()) return a.left() < b.left();
    if (a.width() != b.width()) return a.width() < b.width();
    return a.top() < b.top();
  });
  rects->clear();
  for (const QRectF& r : merged) {
    if (!rects->empty()) {
      QRectF& last = rects->back();
      if (same(last.left(), r.left()) && same(last.width(), r.width()) &&
          r.top() <= last.bottom() + kSame) {
        last.setBottom(std::max(last.bottom(), r.bottom()));
        continue;
      }
    }
    rects->push_back(r);
  }
}

}  // namespace calvane
