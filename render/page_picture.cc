#include "render/page_picture.h"

#include <QFont>
#include <QPainterPath>
#include <QTransform>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cassert>
#include <string>

#include "text/gbk_codec.h"

namespace calvane {
namespace {

// A cell is this many times the font size: the characters of a column do
// not touch, as in a printed book.
constexpr double kCellPerEm = 1.25;

// Faces that hold every character GBK has, tried in order for characters
// the chosen family lacks.
constexpr const char* kFallbackFamilies[] = {
    "Noto Serif CJK SC", "Noto Serif CJK TC", "Noto Sans CJK SC",
    "Noto Sans Mono CJK SC"};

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

// "┇", which the character table writes for "…", and what a text cell draws
// for it: the vertical ellipsis, or failing that the upright one.
constexpr uint16_t kEllipsisCode = 0xA9AB;
constexpr char32_t kVerticalEllipsis = U'\uFE19';
constexpr char32_t kMidlineEllipsis = U'\u22EE';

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
  enum class Kind : uint8_t { kUnknown, kBlank, kGlyph, kBox };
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
  for (const char* name : kFallbackFamilies) {
    const QString fallback = QString::fromLatin1(name);
    if (fallback.compare(family, Qt::CaseInsensitive) != 0)
      fallbackFamilies_.push_back(fallback);
  }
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

PageComposer::Placed PageComposer::placeGlyph(char32_t text, char32_t shown,
                                              int font) {
  Placed p;
  p.text = text;
  p.kind = Placed::Kind::kGlyph;
  p.font = static_cast<uint16_t>(std::max(font, 0));
  const FontFace& face = fonts_[p.font];
  if (font >= 0) {
    const QList<quint32> glyphs =
        face.raw.glyphIndexesForString(QString::fromUcs4(&shown, 1));
    p.glyph = glyphs.isEmpty() ? 0 : glyphs.front();
  }  // else glyph 0, the font's box for a missing character
  const QList<QPointF> advances = face.raw.advancesForGlyphIndexes({p.glyph});
  const double advance =
      advances.isEmpty() ? kUnitsPerEm : advances.front().x();
  p.dx = -advance / 2 / kUnitsPerEm;
  p.dy = face.baseline;
  return p;
}

QRectF PageComposer::inkOf(const Placed& p) const {
  const QRectF box = fonts_[p.font].raw.boundingRect(p.glyph);
  return QRectF(p.dx + box.left() / kUnitsPerEm, p.dy + box.top() / kUnitsPerEm,
                box.width() / kUnitsPerEm, box.height() / kUnitsPerEm);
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
  p = placeGlyph(c, shown, font);
  if (punctuation == nullptr) return p;

  // Punctuation stands by its ink, wherever its glyph puts it.
  const QRectF ink = inkOf(p);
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

const PageComposer::Placed& PageComposer::ellipsis() {
  if (ellipsis_) return *ellipsis_;
  // The character table writes "┇" for "…": in the text it stands for the
  // ellipsis, three dots down the column, not for a piece of line.
  for (const char32_t shown : {kVerticalEllipsis, kMidlineEllipsis}) {
    const int font = fontFor(shown);
    if (font < 0) continue;
    Placed dots = placeGlyph(shown, shown, font);
    const QPointF centre = inkOf(dots).center();
    dots.dx -= centre.x();
    dots.dy -= centre.y();
    ellipsis_ = std::make_unique<Placed>(dots);
    return *ellipsis_;
  }
  // No face draws the dots: the dashes it is.
  ellipsis_ = std::make_unique<Placed>(placed(kEllipsisCode, 2));
  return *ellipsis_;
}

const PageComposer::Placed& PageComposer::placed(uint16_t code, uint8_t width) {
  Placed& p = byCode_[code];
  if (p.kind == Placed::Kind::kUnknown) p = place(decode(code, width));
  return p;
}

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
    addBoxArm(weight, d, cellRect, inkReach(cell, d, weight, cellRect),
              lineWidths_, rects);
  }
}

double PageComposer::inkReach(const GridCell& cell, int direction,
                              uint8_t weight, const QRectF& cellRect) {
  const uint32_t key = uint32_t{cell.code} << 8 |
                       static_cast<uint32_t>(cell.width) << 4 |
                       static_cast<uint32_t>(direction) << 2 | weight;
  if (const auto it = inkReach_.find(key); it != inkReach_.end())
    return it->second;
  const Placed& p = placed(cell.code, cell.width);
  // The glyph's outline in points from the cell's centre.
  const double scale = fontSize_ / kUnitsPerEm;
  const QPainterPath ink =
      QTransform(scale, 0, 0, scale, p.dx * fontSize_, p.dy * fontSize_)
          .map(fonts_[p.font].raw.pathForGlyph(p.glyph));
  const bool across = direction == 1 || direction == 3;
  const double edge = (across ? cellRect.width() : cellRect.height()) / 2;
  const double sign = direction == 1 || direction == 2 ? 1 : -1;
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
  double reach = 0;
  if (ink.intersects(bandFrom(0))) {
    // The ink nearest the edge within the band: the line stops there.
    double inside = 0, outside = edge;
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
    const double extent = direction == 0   ? -box.top()
                          : direction == 1 ? box.right()
                          : direction == 2 ? box.bottom()
                                           : -box.left();
    reach = std::clamp(extent, 0.0, edge);
  }
  inkReach_.emplace(key, reach);
  return reach;
}

void PageComposer::compose(const GridPage& page, PagePicture* picture) {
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

  std::vector<int32_t> lineOf(page.cells.size());
  for (std::size_t l = 0; l < page.lines.size(); ++l) {
    const GridLine& line = page.lines[l];
    std::fill_n(lineOf.begin() + line.firstCell, line.cellCount,
                static_cast<int32_t>(l));
  }
  for (const int32_t i : readingOrder(page)) {
    const GridCell& cell = page.cells[static_cast<std::size_t>(i)];
    const Placed& p = !cell.frame && cell.code == kEllipsisCode
                          ? ellipsis()
                          : placed(cell.code, cell.width);
    const double left = cell.column * half;
    const double top = lineOf[static_cast<std::size_t>(i)] * cellSize_;
    const double width = cell.width * half;
    switch (p.kind) {
      case Placed::Kind::kGlyph:
        picture->glyphs.push_back({left + width / 2 + p.dx * fontSize_,
                                   top + half + p.dy * fontSize_, p.glyph,
                                   p.font, cell.frame, p.text});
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
      case Placed::Kind::kBlank:
      case Placed::Kind::kUnknown:
        break;
    }
  }
  mergeRects(&picture->frame.rects);
  mergeRects(&picture->text.rects);
}

}  // namespace calvane
