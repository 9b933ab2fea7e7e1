#include "render/page_picture.h"

#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cassert>
#include <string>

#include "text/carried_characters.h"

namespace calvane {
namespace {

// A cell is this many times the font size: the characters of a column do
// not touch, as in a printed book.
constexpr double kCellPerEm = 1.25;

// "┇", which the character table writes for "…", and what a text cell draws
// for it: the vertical ellipsis, or failing that the upright one.
constexpr uint16_t kEllipsisCode = 0xA9AB;
constexpr char32_t kVerticalEllipsis = U'\uFE19';
constexpr char32_t kMidlineEllipsis = U'\u22EE';

}  // namespace

// Each optional role colour falls back to the text colour, while the frame colour is always set;
// kText breaks out to the shared return below, which also catches any value outside the enum.
QColor roleColour(const RenderOptions& options, ColourRole role) {
  switch (role) {
    case ColourRole::kText:
      break;
    case ColourRole::kFrame:
      return options.frameColour;
    case ColourRole::kNote:
      return options.noteColour.value_or(options.textColour);
    case ColourRole::kJudou:
      return options.judouColour.value_or(options.textColour);
    case ColourRole::kSideNote:
      return options.sideNoteColour.value_or(options.textColour);
    case ColourRole::kHeadNote:
      return options.headNoteColour.value_or(options.textColour);
    case ColourRole::kMark:
      return options.markColour.value_or(options.textColour);
  }
  return options.textColour;
}

// The four layers in this order, each paired with the role its paths are coloured by; the marks
// layer takes the judou colour.
std::array<PictureLayer, 4> PagePicture::layers() const {
  return {{{&frame, ColourRole::kFrame},
           {&text, ColourRole::kText},
           {&marks, ColourRole::kJudou},
           {&markup, ColourRole::kMark}}};
}

// Resets every field so one picture can be reused page after page; the vectors are cleared, not
// freed, so their capacity carries over.
void PagePicture::clear() {
  width = height = fontSize = fitMargin = 0;
  clip = QRectF();
  glyphs.clear();
  for (PicturePaths* paths : {&frame, &text, &marks, &markup}) {
    paths->rects.clear();
    paths->strokes.clear();
    paths->fills.clear();
  }
  bookmarks.clear();
}

void addEmptyBox(const QRectF& box, double line, std::vector<QRectF>* rects) {
  assert(rects != nullptr);
  rects->emplace_back(box.left(), box.top(), box.width(), line);
  rects->emplace_back(box.left(), box.bottom() - line, box.width(), line);
  rects->emplace_back(box.left(), box.top(), line, box.height());
  rects->emplace_back(box.right() - line, box.top(), line, box.height());
}

// Only the member matching kind is set; kUnknown marks a cache slot not yet resolved.
struct PageComposer::Placed {
  enum class Kind : uint8_t { kUnknown, kBlank, kGlyph, kBox, kMissing };
  Kind kind = Kind::kUnknown;
  const GlyphPlace* glyph = nullptr;
  char32_t text = 0;
  const BoxDrawing* box = nullptr;
};

// This constructor owns its glyph lookup, while the one below borrows one that must outlive the
// composer. Cells are 1.25 em, so 16 pt type gives 20 pt cells, and byCode_ has one slot per
// 16-bit code.
PageComposer::PageComposer(const QString& family, double fontSize,
                           Punctuation punctuation)
    : ownGlyphs_(std::make_unique<GlyphLookup>(family, punctuation)),
      glyphs_(*ownGlyphs_),
      fontSize_(fontSize),
      cellSize_(fontSize * kCellPerEm),
      lineWidths_(boxLineWidthsFor(fontSize * kCellPerEm)),
      byCode_(0x10000) {}

PageComposer::PageComposer(GlyphLookup& glyphs, double fontSize)
    : glyphs_(glyphs),
      fontSize_(fontSize),
      cellSize_(fontSize * kCellPerEm),
      lineWidths_(boxLineWidthsFor(fontSize * kCellPerEm)),
      byCode_(0x10000) {}

PageComposer::~PageComposer() = default;

// Blank is tested before box drawing, and box drawing before the fonts, so a box-drawing character
// is drawn as lines even when a face has it.
PageComposer::Placed PageComposer::place(char32_t c) {
  Placed p;
  p.text = c;
  if (isBlankCharacter(c)) {
    p.kind = Placed::Kind::kBlank;
  } else if ((p.box = boxDrawingFor(c)) != nullptr) {
    p.kind = Placed::Kind::kBox;
  } else {
    p.glyph = &glyphs_.place(c);
    // No face has it: an empty box, never nothing.
    p.kind = p.glyph->missing ? Placed::Kind::kMissing : Placed::Kind::kGlyph;
  }
  return p;
}

// The slot is chosen by code alone and filled on first use; later calls return that first result.
const PageComposer::Placed& PageComposer::placed(uint16_t code, uint8_t width) {
  Placed& p = byCode_[code];
  if (p.kind == Placed::Kind::kUnknown) p = place(gbkCharacter(code, width));
  return p;
}

// Carried characters are arbitrary code points, so they are cached in a map rather than the 16-bit
// table; place runs only on a miss.
const PageComposer::Placed& PageComposer::placedCarried(char32_t c) {
  const auto known = byCarried_.find(c);
  if (known != byCarried_.end()) return known->second;
  return byCarried_.emplace(c, place(c)).first->second;
}

// The result is kept after the first call. The glyph place is copied into ellipsisPlace_ so its dx
// and dy can be recentred without changing the lookup's shared entry.
const PageComposer::Placed& PageComposer::ellipsis() {
  if (ellipsis_) return *ellipsis_;
  // The character table writes "┇" for "…": in the text it stands for the
  // ellipsis, three dots down the column, not for a piece of line.
  for (const char32_t shown : {kVerticalEllipsis, kMidlineEllipsis}) {
    const GlyphPlace& found = glyphs_.place(shown);
    if (found.missing || found.blank) continue;
    // Centred by its ink, wherever the font puts the dots.
    ellipsisPlace_ = std::make_unique<GlyphPlace>(found);
    // The ink's centre in font units; divided by kUnitsPerEm it becomes a fraction of an em, the
    // unit dx and dy are scaled by fontSize elsewhere, so a centre 0.3 em right gives dx = -0.3, a
    // 4.8 pt shift at 16 pt.
    const QRectF box = glyphs_.font(found.font).boundingRect(found.glyph);
    const double unit = GlyphLookup::kUnitsPerEm;
    ellipsisPlace_->dx = -box.center().x() / unit;
    ellipsisPlace_->dy = -box.center().y() / unit;
    Placed dots;
    dots.kind = Placed::Kind::kGlyph;
    dots.text = shown;
    dots.glyph = ellipsisPlace_.get();
    ellipsis_ = std::make_unique<Placed>(dots);
    return *ellipsis_;
  }
  // No face draws the dots: the dashes it is.
  ellipsis_ = std::make_unique<Placed>(placed(kEllipsisCode, 2));
  return *ellipsis_;
}

// Only plain solid straight pieces count as frame lines; non-frame cells, non-box cells and
// dashed, arced or diagonal pieces give nullptr and so lead no line in.
const BoxDrawing* PageComposer::frameLineAt(const GridCell& cell) {
  if (!cell.frame) return nullptr;
  const Placed& p = placed(cell.code, cell.width);
  if (p.kind != Placed::Kind::kBox || p.box->dashes != 0 || p.box->arc ||
      p.box->diagonal != 0) {
    return nullptr;
  }
  return p.box;
}

void PageComposer::joinLinesTo(const GridPage& page, int32_t line,
                               int32_t index, const QRectF& cellRect,
                               std::vector<QRectF>* rects) {
  const GridCell& cell = page.cells[static_cast<std::size_t>(index)];
  const GridLine& own = page.lines[static_cast<std::size_t>(line)];
  // The cell of another line right above or below this one.
  const auto inLine = [&page, &cell](int32_t other) -> const GridCell* {
    if (other < 0 || other >= static_cast<int32_t>(page.lines.size()))
      return nullptr;
    const GridLine& l = page.lines[static_cast<std::size_t>(other)];
    const auto first = page.cells.begin() + l.firstCell;
    const auto last = first + l.cellCount;
    const auto it = std::lower_bound(
        first, last, cell.column,
        [](const GridCell& c, int32_t column) { return c.column < column; });
    return it != last && it->column == cell.column && it->width == cell.width
               ? &*it
               : nullptr;
  };
  // Side neighbours come from this line only and count only when they touch this cell, column plus
  // width meeting column.
  const GridCell* before =
      index > own.firstCell ? &page.cells[static_cast<std::size_t>(index - 1)]
                            : nullptr;
  const GridCell* after = index + 1 < own.firstCell + own.cellCount
                              ? &page.cells[static_cast<std::size_t>(index + 1)]
                              : nullptr;
  // By direction from this cell: up, right, down, left.
  const std::array<const GridCell*, 4> neighbours = {
      inLine(line - 1),
      after != nullptr && after->column == cell.column + cell.width ? after
                                                                    : nullptr,
      inLine(line + 1),
      before != nullptr && before->column + before->width == cell.column
          ? before
          : nullptr};
  // The weight of the line each neighbour leads into this cell.
  std::array<uint8_t, 4> weights{};
  // Each neighbour contributes the arm pointing back at this cell, the opposite direction (d + 2)
  // % 4; the cell above, d = 0, gives its down arm.
  for (int d = 0; d < 4; ++d) {
    const GridCell* n = neighbours[static_cast<std::size_t>(d)];
    const BoxDrawing* box = n != nullptr ? frameLineAt(*n) : nullptr;
    if (box == nullptr) continue;
    const std::array<uint8_t, 4> arms = {box->up, box->right, box->down,
                                         box->left};
    weights[static_cast<std::size_t>(d)] =
        arms[static_cast<std::size_t>((d + 2) % 4)];
  }
  // A corner or a join: lines come in at a right angle. (A glyph between
  // the pieces of one straight line is the border's own design.)
  const bool upright = weights[0] != 0 || weights[2] != 0;
  const bool level = weights[1] != 0 || weights[3] != 0;
  if (!upright || !level) return;
  for (int d = 0; d < 4; ++d) {
    const uint8_t weight = weights[static_cast<std::size_t>(d)];
    if (weight == 0) continue;
    // Each arm runs from the cell's edge inward as far as inkReach allows.
    addBoxArm(weight, d, cellRect, inkReach(cell, d, weight, cellRect),
              lineWidths_, rects);
  }
}

double PageComposer::inkReach(const GridCell& cell, int direction,
                              uint8_t weight, const QRectF& cellRect) {
  // Packs the code above bit 8, the width in bits 4 to 7, the direction in bits 2 and 3 and the
  // weight, 1 to 3, in bits 0 and 1.
  const uint32_t key = uint32_t{cell.code} << 8 |
                       static_cast<uint32_t>(cell.width) << 4 |
                       static_cast<uint32_t>(direction) << 2 | weight;
  if (const auto it = inkReach_.find(key); it != inkReach_.end())
    return it->second;
  const Placed& p = placed(cell.code, cell.width);
  // The glyph's outline in points from the cell's centre.
  const double scale = fontSize_ / kUnitsPerEm;
  const QPainterPath ink =
      QTransform(scale, 0, 0, scale, p.glyph->dx * fontSize_,
                 p.glyph->dy * fontSize_)
          .map(glyphs_.font(p.glyph->font).pathForGlyph(p.glyph->glyph));
  const bool across = direction == 1 || direction == 3;
  const double edge = (across ? cellRect.width() : cellRect.height()) / 2;
  const double sign = direction == 1 || direction == 2 ? 1 : -1;
  // Half the line's thickness: light or heavy halved for weights 1 and 2, and for a double line
  // its offset plus half a light line.
  const double band =
      weight == 3 ? lineWidths_.doubleOffset + lineWidths_.light / 2
                  : (weight == 2 ? lineWidths_.heavy : lineWidths_.light) / 2;
  // The band the line would cover from distance t to the edge.
  const auto bandFrom = [&](double t) {
    const double a = sign * t, b = sign * edge;
    return across ? QRectF(QPointF(std::min(a, b), -band),
                           QPointF(std::max(a, b), band))
                  : QRectF(QPointF(-band, std::min(a, b)),
                           QPointF(band, std::max(a, b)));
  };
  // Stays 0 when the glyph has no outline at all.
  double reach = 0;
  if (ink.intersects(bandFrom(0))) {
    // The ink nearest the edge within the band: the line stops there.
    double inside = 0, outside = edge;
    // Bisection keeps inside at a distance whose band still meets ink; 24 halvings of a 10 pt edge
    // narrow it to under a millionth of a point.
    for (int step = 0; step < 24; ++step) {
      const double mid = (inside + outside) / 2;
      (ink.intersects(bandFrom(mid)) ? inside : outside) = mid;
    }
    // A little into the ink, so no sliver of paper shows where a curve
    // meets the line's corners.
    reach = std::max(0.0, inside - band);
  } else if (!ink.isEmpty()) {
    // No ink on the line's way: it stops at the glyph's box.
    const QRectF box = ink.boundingRect();
    // The glyph box's extent in the arm's direction, clamped to the half cell, so the line never
    // passes the cell's edge nor runs backwards.
    const double extent = direction == 0   ? -box.top()
                          : direction == 1 ? box.right()
                          : direction == 2 ? box.bottom()
                                           : -box.left();
    reach = std::clamp(extent, 0.0, edge);
  }
  inkReach_.emplace(key, reach);
  return reach;
}

// Clears picture and refills it. Columns are half cells and lines whole cells, so 40 columns and
// 30 lines at a 20 pt cell make 400×600 pt.
void PageComposer::compose(const GridPage& page, PagePicture* picture,
                           CarriedCharacters* carried) {
  assert(picture != nullptr);
  const double half = cellSize_ / 2;
  picture->clear();
  picture->width = page.width * half;
  picture->height = static_cast<double>(page.lines.size()) * cellSize_;
  picture->fontSize = fontSize_;
  picture->fitMargin = cellSize_;

  // The characters of the stand-ins, taken in the order of the cells.
  carriedOf_.clear();
  if (carried != nullptr && !carried->empty()) {
    carriedOf_.resize(page.cells.size());
    for (std::size_t i = 0; i < page.cells.size(); ++i) {
      const GridCell& cell = page.cells[i];
      if (cell.width == 2 && cell.code == kStandInCode)
        carriedOf_[i] = carried->pop();
    }
  }
  // Maps every cell index to the line holding it, since lines store their cells as a contiguous
  // range.
  std::vector<int32_t> lineOf(page.cells.size());
  for (std::size_t l = 0; l < page.lines.size(); ++l) {
    const GridLine& line = page.lines[l];
    std::fill_n(lineOf.begin() + line.firstCell, line.cellCount,
                static_cast<int32_t>(l));
  }
  for (const int32_t i : readingOrder(page)) {
    const GridCell& cell = page.cells[static_cast<std::size_t>(i)];
    const bool standIn = cell.width == 2 && cell.code == kStandInCode;
    const char32_t carriedChar = !standIn ? 0
                                 : carriedOf_.empty()
                                     ? kMissingCharacter
                                     : carriedOf_[static_cast<std::size_t>(i)];
    // A carried character wins, then the ellipsis for a non-frame cell with that code, else the
    // table's character.
    const Placed& p = carriedChar != 0 ? placedCarried(carriedChar)
                      : !cell.frame && cell.code == kEllipsisCode
                          ? ellipsis()
                          : placed(cell.code, cell.width);
    const double left = cell.column * half;
    const double top = lineOf[static_cast<std::size_t>(i)] * cellSize_;
    const double width = cell.width * half;
    switch (p.kind) {
      case Placed::Kind::kGlyph:
        // The glyph's origin is the cell's centre moved by its em offsets; frame cells take the
        // frame colour.
        picture->glyphs.push_back(
            {left + width / 2 + p.glyph->dx * fontSize_,
             top + half + p.glyph->dy * fontSize_, p.glyph->glyph,
             p.glyph->font, cell.frame ? ColourRole::kFrame : ColourRole::kText,
             static_cast<float>(fontSize_), p.text});
        if (cell.frame) {
          joinLinesTo(page, lineOf[static_cast<std::size_t>(i)], i,
                      QRectF(left, top, width, cellSize_),
                      &picture->frame.rects);
        }
        break;
      case Placed::Kind::kBox: {
        PicturePaths& paths = cell.frame ? picture->frame : picture->text;
        addBoxDrawing(*p.box, QRectF(left, top, width, cellSize_), lineWidths_,
                      &paths.rects, &paths.strokes);
        break;
      }
      case Placed::Kind::kMissing: {
        // The outline of a square a little inside the cell.
        const double side = fontSize_ * 0.8;
        const double across = side * cell.width / 2;
        addEmptyBox(QRectF(left + (width - across) / 2,
                           top + (cellSize_ - side) / 2, across, side),
                    lineWidths_.light,
                    cell.frame ? &picture->frame.rects : &picture->text.rects);
        break;
      }
      case Placed::Kind::kBlank:
      case Placed::Kind::kUnknown:
        break;
    }
  }
  // Runs once all cells are drawn, over the frame and text rectangles together with the arms the
  // joins added.
  mergeRects(&picture->frame.rects);
  mergeRects(&picture->text.rects);
}

}  // namespace calvane
