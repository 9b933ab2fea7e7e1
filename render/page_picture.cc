#include "render/page_picture.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "text/carried_characters.h"

namespace calvane {
namespace {

// A cell is this many times the font size: the characters of a column do
// not touch, as in a printed book.
constexpr double kCellPerEm = 1.25;

}  // namespace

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
  }
  return options.textColour;
}

void PagePicture::clear() {
  width = height = fontSize = fitMargin = 0;
  clip = QRectF();
  glyphs.clear();
  for (PicturePaths* paths : {&frame, &text, &marks}) {
    paths->rects.clear();
    paths->strokes.clear();
    paths->fills.clear();
  }
  bookmarks.clear();
}

struct PageComposer::Placed {
  enum class Kind : uint8_t { kUnknown, kBlank, kGlyph, kBox, kMissing };
  Kind kind = Kind::kUnknown;
  const GlyphPlace* glyph = nullptr;
  char32_t text = 0;
  const BoxDrawing* box = nullptr;
};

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

const PageComposer::Placed& PageComposer::placed(uint16_t code, uint8_t width) {
  Placed& p = byCode_[code];
  if (p.kind == Placed::Kind::kUnknown) p = place(gbkCharacter(code, width));
  return p;
}

const PageComposer::Placed& PageComposer::placedCarried(char32_t c) {
  const auto known = byCarried_.find(c);
  if (known != byCarried_.end()) return known->second;
  return byCarried_.emplace(c, place(c)).first->second;
}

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
    const Placed& p = carriedChar != 0 ? placedCarried(carriedChar)
                                       : placed(cell.code, cell.width);
    const double left = cell.column * half;
    const double top = lineOf[static_cast<std::size_t>(i)] * cellSize_;
    const double width = cell.width * half;
    switch (p.kind) {
      case Placed::Kind::kGlyph:
        picture->glyphs.push_back(
            {left + width / 2 + p.glyph->dx * fontSize_,
             top + half + p.glyph->dy * fontSize_, p.glyph->glyph,
             p.glyph->font, cell.frame ? ColourRole::kFrame : ColourRole::kText,
             static_cast<float>(fontSize_), p.text});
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
        const double line = lineWidths_.light;
        const double across = side * cell.width / 2;
        const QRectF box(left + (width - across) / 2,
                         top + (cellSize_ - side) / 2, across, side);
        std::vector<QRectF>& rects =
            cell.frame ? picture->frame.rects : picture->text.rects;
        rects.emplace_back(box.left(), box.top(), box.width(), line);
        rects.emplace_back(box.left(), box.bottom() - line, box.width(), line);
        rects.emplace_back(box.left(), box.top(), line, box.height());
        rects.emplace_back(box.right() - line, box.top(), line, box.height());
        break;
      }
      case Placed::Kind::kBlank:
      case Placed::Kind::kUnknown:
        break;
    }
  }
  mergeRects(&picture->frame.rects);
  mergeRects(&picture->text.rects);
}

}  // namespace calvane
