// Box-drawing symbols (U+2500..U+257F) as shapes: each symbol's arms run
// from the centre of its cell to the cell's edges, light, heavy, double or
// dashed as its Unicode name says, so neighbouring symbols join without a
// gap at any size. Rounded corners and diagonals are stroked paths.
//
// The arms of every symbol come from a table generated from the Unicode
// names (tools/gen_box_drawing_table.py writes box_drawing_table.cc).
//
// Pure functions over plain values; thread-safe.
#ifndef CALVANE_RENDER_BOX_DRAWING_H_
#define CALVANE_RENDER_BOX_DRAWING_H_

#include <QPainterPath>
#include <QRectF>
#include <cstdint>
#include <vector>

namespace calvane {

// What a symbol is made of. Arms: 0 none, 1 light, 2 heavy, 3 double.
struct BoxDrawing {
  uint8_t up, right, down, left;
  uint8_t dashes;    // 0 a solid line, else the dashes per cell (2, 3, 4)
  bool arc;          // the corner of its two arms is rounded
  uint8_t diagonal;  // 1 rising (╱), 2 falling (╲), 3 both (╳)
};

inline constexpr char32_t kFirstBoxDrawing = 0x2500;
inline constexpr int kBoxDrawingCount = 0x80;
extern const BoxDrawing kBoxDrawings[kBoxDrawingCount];

// The table entry of c, or nullptr when c is no box-drawing symbol.
[[nodiscard]] const BoxDrawing* boxDrawingFor(char32_t c);

// Line widths for symbols drawn in cells of one size.
struct BoxLineWidths {
  double light = 0;
  double heavy = 0;
  // A double line is two light lines this far either side of the centre.
  double doubleOffset = 0;
};

// The widths that suit cells of this many points.
[[nodiscard]] BoxLineWidths boxLineWidthsFor(double cellSize);

struct BoxStroke {
  QPainterPath path;
  double width = 0;
  bool roundCaps = false;
};

// The filled rectangles (straight and dashed arms) and stroked paths (arcs
// and diagonals) of box drawn in cell, appended to rects and strokes.
// REQUIRES: rects and strokes not null.
void addBoxDrawing(const BoxDrawing& box, const QRectF& cell,
                   const BoxLineWidths& widths, std::vector<QRectF>* rects,
                   std::vector<BoxStroke>* strokes);

// One arm of weight (1 light, 2 heavy, 3 double) in cell, running in
// direction (0 up, 1 right, 2 down, 3 left) from `from` points past the
// centre to the cell's edge; appended to rects. Draws a line on into a
// cell whose symbol is no box-drawing one.
// REQUIRES: rects not null; 1 <= weight <= 3; 0 <= direction <= 3.
void addBoxArm(uint8_t weight, int direction, const QRectF& cell, double from,
               const BoxLineWidths& widths, std::vector<QRectF>* rects);

// Joins rectangles that continue each other (the same top and height and
// touching along x, or the same left and width and touching along y) into
// one, so that a frame line across many cells is one rectangle: fewer
// shapes to draw and no seam where two cells meet.
void mergeRects(std::vector<QRectF>* rects);

}  // namespace calvane

#endif  // CALVANE_RENDER_BOX_DRAWING_H_
