/*
 * Works out where a page picture lies on its paper and at what scale, for three cases: paper of a
 * given size, a named paper or "fit" paper, and a book leaf. placePage hands named paper to
 * placePageOn with its default margin. placeLeaf follows its own rule, with the top margin twice
 * the bottom one.
 */
#include "render/page_placement.h"

#include <algorithm>
#include <cassert>

namespace calvane {

PagePlacement placePageOn(QSizeF picture, QSizeF paper, double margin) {
  PagePlacement p;
  p.paper = paper;
  // The room is kept at least one point so the divisions below never divide by zero or by a
  // negative size on paper smaller than its margins.
  const double roomX = std::max(paper.width() - 2 * margin, 1.0);
  const double roomY = std::max(paper.height() - 2 * margin, 1.0);
  // The scale only ever shrinks. For a 600×400 picture on 595×842 paper with a margin of 36: roomX
  // = 523, so the scale is about 0.872; roomY = 770 is enough, so it stays.
  if (picture.width() > roomX) p.scale = roomX / picture.width();
  if (picture.height() > roomY)
    p.scale = std::min(p.scale, roomY / picture.height());
  // Centred with the scaled size. In the example above the origin is x = (595 − 523) / 2 = 36 and
  // y = (842 − 348.7) / 2 ≈ 246.7.
  p.origin = QPointF((paper.width() - picture.width() * p.scale) / 2,
                     (paper.height() - picture.height() * p.scale) / 2);
  return p;
}

PagePlacement placePage(QSizeF picture, double cellSize, Paper paper,
                        bool landscape) {
  assert(cellSize > 0);
  if (const std::optional<QSizeF> size = paperSize(paper, landscape))
    return placePageOn(picture, *size);
  // paperSize gave nothing, so this is "fit" paper: the picture at scale 1 with one cell on every
  // side.
  PagePlacement p;
  p.paper = picture + QSizeF(2 * cellSize, 2 * cellSize);
  p.origin = QPointF(cellSize, cellSize);
  return p;
}

PagePlacement placeLeaf(QSizeF picture, double margin,
                        std::optional<QSizeF> paper) {
  assert(picture.width() > 0 && picture.height() > 0 && margin >= 0);
  PagePlacement p;
  if (!paper) {
    // With no paper, the sides and foot get margin and the top gets 2 × margin, so the height
    // grows by 3 × margin.
    p.paper = picture + QSizeF(2 * margin, 3 * margin);
    p.origin = QPointF(margin, 2 * margin);
    return p;
  }
  p.paper = *paper;
  const double roomX = std::max(paper->width() - 2 * kPaperMargin, 1.0);
  const double roomY = std::max(paper->height() - 3 * kPaperMargin, 1.0);
  // Unlike placePageOn, this scales up as well as down, so the leaf fills the room on its limiting
  // side.
  p.scale = std::min(roomX / picture.width(), roomY / picture.height());
  const double spareY = paper->height() - picture.height() * p.scale;
  p.origin =
      QPointF((paper->width() - picture.width() * p.scale) / 2, spareY * 2 / 3);
  return p;
}

}  // namespace calvane
