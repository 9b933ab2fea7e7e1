#include "render/page_picture.h"

#include <QFont>
#include <QtEndian>
#include <algorithm>
#include <cassert>
#include <string>

#include "render/font_chain.h"
#include "text/carried_characters.h"
#include "text/gbk_codec.h"

namespace calvane {
namespace {

// A cell is this many times the font size: the characters of a column do
// not touch, as in a printed book.
constexpr double kCellPerEm = 1.25;

// Punctuation and its vertical presentation form.
struct VerticalForm {
  char32_t c;
  char32_t vertical;
};
constexpr VerticalForm kVerticalForms[] = {
    {U'\u3002', U'\uFE12'},  // 。
    {U'\uFF0C', U'\uFE10'},  // ，
    {U'\u3001', U'\uFE11'},  // 、
    {U'\uFF1A', U'\uFE13'},  // ：
    {U'\uFF1B', U'\uFE14'},  // ；
    {U'\uFF01', U'\uFE15'},  // ！
    {U'\uFF1F', U'\uFE16'},  // ？
};

// Where punctuation's ink is centred in the upper-right convention, from the
// cell's centre in ems: the middle of the em square's upper right quarter.
constexpr double kCornerX = 0.25;
constexpr double kCornerY = -0.25;

[[nodiscard]] bool isBlank(char32_t c) {
  return c <= 0x20 || c == 0x7F || c == U'\u3000';
}

// The character a GBK code stands for: a one-byte code is its byte.
[[nodiscard]] char32_t decode(uint16_t code, uint8_t width) {
  std::string bytes;
  if (width == 2) bytes += static_cast<char>(code >> 8);
  bytes += static_cast<char>(code & 0xFF);
  const QList<uint> ucs4 = QString::fromStdString(gbkToUtf8(bytes)).toUcs4();
  return ucs4.isEmpty() ? U'\uFFFD' : static_cast<char32_t>(ucs4.front());
}

// Distance of the baseline below the centre of the em square, in ems: from
// the OS/2 table's typographic ascender and descender, which CJK fonts set
// to the em square (880 and -120 in Noto CJK), else from the font's ascent
// and descent.
[[nodiscard]] double baselineBelowCentre(const QRawFont& font) {
  const QByteArray os2 = font.fontTable("OS/2");
  if (os2.size() >= 72) {
    const auto* p = reinterpret_cast<const uchar*>(os2.constData());
    const qint16 ascender = qFromBigEndian<qint16>(p + 68);
    const qint16 descender = qFromBigEndian<qint16>(p + 70);
    if (ascender > 0 && ascender - descender > 0) {
      return (ascender + descender) / 2.0 / font.unitsPerEm();
    }
  }
  return (font.ascent() - font.descent()) / 2 / font.pixelSize();
}

}  // namespace

struct PageComposer::FontFace {
  QRawFont raw;
  double baseline = 0;  // below the em square's centre, in ems
};

struct PageComposer::Placed {
  enum class Kind : uint8_t { kUnknown, kBlank, kGlyph, kBox, kMissing };
  Kind kind = Kind::kUnknown;
  uint16_t font = 0;
  uint32_t glyph = 0;
  // The glyph's origin from the cell's centre, in ems.
  double dx = 0, dy = 0;
  char32_t text = 0;
  const BoxDrawing* box = nullptr;
};

PageComposer::PageComposer(const QString& family, double fontSize,
                           Punctuation punctuation)
    : fontSize_(fontSize),
      cellSize_(fontSize * kCellPerEm),
      punctuation_(punctuation),
      lineWidths_(boxLineWidthsFor(fontSize * kCellPerEm)),
      byCode_(0x10000) {
  QFont font(family);
  font.setPixelSize(static_cast<int>(kUnitsPerEm));
  font.setHintingPreference(QFont::PreferNoHinting);
  FontFace primary;
  primary.raw = QRawFont::fromFont(font);
  primary.baseline = baselineBelowCentre(primary.raw);
  fonts_.push_back(std::move(primary));
  for (const QString& fallback : fallbackFamilies(family))
    fallbackFamilies_.push_back(fallback);
}

PageComposer::~PageComposer() = default;

int PageComposer::fontCount() const { return static_cast<int>(fonts_.size()); }

const QRawFont& PageComposer::font(int i) const {
  assert(i >= 0 && i < fontCount());
  return fonts_[static_cast<std::size_t>(i)].raw;
}

int PageComposer::fontFor(char32_t c) {
  for (std::size_t i = 0;; ++i) {
    while (i == fonts_.size()) {
      // Loaded only when a character needs them.
      if (fallbackFamilies_.empty()) return -1;
      QFont font(fallbackFamilies_.front());
      fallbackFamilies_.erase(fallbackFamilies_.begin());
      font.setPixelSize(static_cast<int>(kUnitsPerEm));
      font.setHintingPreference(QFont::PreferNoHinting);
      FontFace face;
      face.raw = QRawFont::fromFont(font);
      if (!face.raw.isValid()) continue;
      face.baseline = baselineBelowCentre(face.raw);
      fonts_.push_back(std::move(face));
    }
    if (fonts_[i].raw.supportsCharacter(static_cast<uint>(c)))
      return static_cast<int>(i);
  }
}

PageComposer::Placed PageComposer::place(char32_t c) {
  Placed p;
  p.text = c;
  if (isBlank(c)) {
    p.kind = Placed::Kind::kBlank;
    return p;
  }
  if (const BoxDrawing* box = boxDrawingFor(c)) {
    p.kind = Placed::Kind::kBox;
    p.box = box;
    return p;
  }
  const VerticalForm* punctuation = nullptr;
  for (const VerticalForm& form : kVerticalForms) {
    if (form.c == c) punctuation = &form;
  }
  char32_t shown = c;
  int font = -1;
  if (punctuation != nullptr) {
    font = fontFor(punctuation->vertical);
    if (font >= 0) shown = punctuation->vertical;
  }
  if (font < 0) font = fontFor(c);
  if (font < 0) {
    // No face has it: an empty box, never nothing.
    p.kind = Placed::Kind::kMissing;
    missing_.push_back(c);
    return p;
  }
  p.kind = Placed::Kind::kGlyph;
  p.font = static_cast<uint16_t>(std::max(font, 0));
  const FontFace& face = fonts_[p.font];
  const QList<quint32> glyphs =
      face.raw.glyphIndexesForString(QString::fromUcs4(&shown, 1));
  p.glyph = glyphs.isEmpty() ? 0 : glyphs.front();
  const QList<QPointF> advances = face.raw.advancesForGlyphIndexes({p.glyph});
  const double advance =
      advances.isEmpty() ? kUnitsPerEm : advances.front().x();
  p.dx = -advance / 2 / kUnitsPerEm;
  p.dy = face.baseline;
  if (punctuation == nullptr) return p;

  // Punctuation stands by its ink, wherever its glyph puts it.
  const QRectF box = face.raw.boundingRect(p.glyph);
  const QRectF ink(p.dx + box.left() / kUnitsPerEm,
                   p.dy + box.top() / kUnitsPerEm, box.width() / kUnitsPerEm,
                   box.height() / kUnitsPerEm);
  QPointF shift;
  if (punctuation_ == Punctuation::kCentre) {
    shift = -ink.center();
  } else if (shown == c || ink.center().x() <= 0 || ink.center().y() >= 0) {
    // No vertical form, or one not drawn in the upper right: put it there,
    // inside the em square.
    shift = QPointF(kCornerX, kCornerY) - ink.center();
    shift.rx() = std::min(shift.x(), 0.5 - ink.right());
    shift.ry() = std::max(shift.y(), -0.5 - ink.top());
  }
  p.dx += shift.x();
  p.dy += shift.y();
  return p;
}

const PageComposer::Placed& PageComposer::placed(uint16_t code, uint8_t width) {
  Placed& p = byCode_[code];
  if (p.kind == Placed::Kind::kUnknown) p = place(decode(code, width));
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
  picture->width = page.width * half;
  picture->height = static_cast<double>(page.lines.size()) * cellSize_;
  picture->fontSize = fontSize_;
  picture->glyphs.clear();
  for (PicturePaths* paths : {&picture->frame, &picture->text}) {
    paths->rects.clear();
    paths->strokes.clear();
  }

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
        picture->glyphs.push_back({left + width / 2 + p.dx * fontSize_,
                                   top + half + p.dy * fontSize_, p.glyph,
                                   p.font, cell.frame, p.text});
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
