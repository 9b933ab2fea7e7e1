#include "render/page_picture.h"

#include <algorithm>
#include <cassert>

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
  enum class Kind : uint8_t { kUnknown, kBlank, kGlyph, kBox };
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

const PageComposer::Placed& PageComposer::placed(uint16_t code, uint8_t width) {
  Placed& p = byCode_[code];
  if (p.kind != Placed::Kind::kUnknown) return p;
  p.text = gbkCharacter(code, width);
  if (isBlankCharacter(p.text)) {
    p.kind = Placed::Kind::kBlank;
  } else if ((p.box = boxDrawingFor(p.text)) != nullptr) {
    p.kind = Placed::Kind::kBox;
  } else {
    p.kind = Placed::Kind::kGlyph;
    p.glyph = &glyphs_.place(p.text);
  }
  return p;
}

void PageComposer::compose(const GridPage& page, PagePicture* picture) {
  assert(picture != nullptr);
  const double half = cellSize_ / 2;
  picture->clear();
  picture->width = page.width * half;
  picture->height = static_cast<double>(page.lines.size()) * cellSize_;
  picture->fontSize = fontSize_;
  picture->fitMargin = cellSize_;

  std::vector<int32_t> lineOf(page.cells.size());
  for (std::size_t l = 0; l < page.lines.size(); ++l) {
    const GridLine& line = page.lines[l];
    std::fill_n(lineOf.begin() + line.firstCell, line.cellCount,
                static_cast<int32_t>(l));
  }
  for (const int32_t i : readingOrder(page)) {
    const GridCell& cell = page.cells[static_cast<std::size_t>(i)];
    const Placed& p = placed(cell.code, cell.width);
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
      case Placed::Kind::kBlank:
      case Placed::Kind::kUnknown:
        break;
    }
  }
  mergeRects(&picture->frame.rects);
  mergeRects(&picture->text.rects);
}

}  // namespace calvane
