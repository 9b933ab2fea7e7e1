#include "render/book_sheets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace calvane {
namespace {

constexpr double kPointsPerMm = 72 / 25.4;
// The printer's marks, in points on paper: their line, their length, and
// how far they keep from the leaf.
constexpr double kMarkLine = 0.5;
constexpr double kMarkLength = 20;
constexpr double kMarkGap = 4;
// Seals side by side stand this much of a side apart.
constexpr double kSealGap = 0.15;

}  // namespace

double sealSide(const RenderOptions& options, const PagePlacement& placement) {
  return options.sealSize * kPointsPerMm / placement.scale;
}

bool hasSeal(const RenderOptions& options, SealPlace place) {
  return std::any_of(options.seals.begin(), options.seals.end(),
                     [&](const SealOption& s) { return s.place == place; });
}

void addSeals(const RenderOptions& options, SealPlace place, const BookBox& box,
              double shift, PagePicture* picture) {
  double x = box.x - shift;
  for (const SealOption& seal : options.seals) {
    if (seal.place != place) continue;
    const double middle = x + box.width / 2;
    if (middle >= 0 && middle <= picture->width) {
      picture->seals.push_back({seal.picture,
                                QRectF(x, box.y, box.width, box.height),
                                options.sealOpacity});
    }
    x -= box.width * (1 + kSealGap);
  }
}

void addFoldMarks(const PagePlacement& placement, PagePicture* picture) {
  const double scale = placement.scale;
  const QSizeF paper = placement.paper;
  const QPointF origin = placement.origin;
  // On paper: the leaf, and the leaf with its margins (the top one twice
  // the others, as placeLeaf gives them), which is what is kept.
  const double left = origin.x(), top = origin.y();
  const double right = left + picture->width * scale;
  const double bottom = top + picture->height * scale;
  const double trimLeft = std::max(0.0, left - kPaperMargin);
  const double trimRight = std::min(paper.width(), right + kPaperMargin);
  const double trimTop = std::max(0.0, top - 2 * kPaperMargin);
  const double trimBottom = std::min(paper.height(), bottom + kPaperMargin);
  std::vector<QRectF>& rects = picture->guides.rects;
  // A line on paper, as a thin rectangle in the picture's units.
  const auto line = [&](double x0, double y0, double x1, double y1) {
    const QRectF onPaper = x0 == x1
                               ? QRectF(x0 - kMarkLine / 2, std::min(y0, y1),
                                        kMarkLine, std::abs(y1 - y0))
                               : QRectF(std::min(x0, x1), y0 - kMarkLine / 2,
                                        std::abs(x1 - x0), kMarkLine);
    rects.emplace_back((onPaper.topLeft() - origin) / scale,
                       onPaper.size() / scale);
  };
  // The fold: at the leaf's middle, which is the centre column's.
  const double fold = (left + right) / 2;
  const double above = std::min(kMarkLength, top - 2 * kMarkGap);
  if (above > 0) line(fold, top - kMarkGap - above, fold, top - kMarkGap);
  const double below =
      std::min(kMarkLength, paper.height() - bottom - 2 * kMarkGap);
  if (below > 0) line(fold, bottom + kMarkGap, fold, bottom + kMarkGap + below);
  // Crop marks at the paper's edges, where the kept part is smaller.
  const double length = kMarkLength;
  for (const double x : {trimLeft, trimRight}) {
    if (x < 1 || x > paper.width() - 1) continue;
    line(x, 0, x, length);
    line(x, paper.height() - length, x, paper.height());
  }
  for (const double y : {trimTop, trimBottom}) {
    if (y < 1 || y > paper.height() - 1) continue;
    line(0, y, length, y);
    line(paper.width() - length, y, paper.width(), y);
  }
}

PictureLabel leafLabel(const QString& chapter, int64_t number,
                       LeafNumbers numbers) {
  if (numbers == LeafNumbers::kBook || chapter.isEmpty())
    return PictureLabel{QString(), number};
  return PictureLabel{chapter + u'·', number};
}

}  // namespace calvane
