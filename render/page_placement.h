// Where a page picture lies on its paper: the paper's size, the picture's
// top left corner on it and the scale it is drawn at. On a paper of fixed
// size the picture is centred, and scaled down when it is larger than the
// paper less its margins; on "fit" paper the paper is the picture with a
// margin of one cell around it.
//
// Pure function; thread-safe.
#ifndef CALVANE_RENDER_PAGE_PLACEMENT_H_
#define CALVANE_RENDER_PAGE_PLACEMENT_H_

#include <QPointF>
#include <QSizeF>
#include <optional>

#include "render/render_options.h"

namespace calvane {

// The least margin on paper of fixed size, in points (half an inch).
inline constexpr double kPaperMargin = 36;

struct PagePlacement {
  QSizeF paper;    // points
  QPointF origin;  // the picture's top left corner on the paper, points
  double scale = 1;
};

// REQUIRES: picture's sides >= 0, cellSize > 0.
[[nodiscard]] PagePlacement placePage(QSizeF picture, double cellSize,
                                      Paper paper, bool landscape);

// The same on a paper of the given size with the given least margin (a
// printer's printable area, which has margins of its own, takes none).
[[nodiscard]] PagePlacement placePageOn(QSizeF picture, QSizeF paper,
                                        double margin = kPaperMargin);

// A leaf of a book on paper: scaled to fill the paper less its margins,
// up or down, with the top margin twice the bottom one, as a book's page
// has it; the least margin is kPaperMargin at the foot and the sides. No
// paper: the leaf's own size with margins of margin (twice that above).
// REQUIRES: picture's sides > 0, margin >= 0.
[[nodiscard]] PagePlacement placeLeaf(QSizeF picture, double margin,
                                      std::optional<QSizeF> paper);

}  // namespace calvane

#endif  // CALVANE_RENDER_PAGE_PLACEMENT_H_
