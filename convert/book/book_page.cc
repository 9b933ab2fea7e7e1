#include "convert/book/book_page.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "convert/book/chinese_numeral.h"
#include "convert/cell_tables.h"
#include "text/carried_characters.h"

namespace calvane {
namespace {

// Proportions of the leaf, in ems of the body's font. Characters stand
// close down a column, as cut in wood, and the columns are wider than the
// characters so that the rules keep clear of them.
constexpr double kRowPitch = 1.08;
constexpr double kColumnWidth = 1.8;
constexpr double kCentreEm = 0.72;      // its characters' size
constexpr double kCentrePitch = 1.08;   // in its ems
constexpr double kFootEm = 0.6;         // the foot text's and Arabic numbers'
constexpr double kDigitAdvance = 0.56;  // an Arabic digit's, in its ems
constexpr double kTitleWidth = 0.8;     // of the centre column, at most
constexpr double kLowestUpperFishTail = 0.45;  // for a long title
constexpr double kFootRoomTop = 0.7;           // without a lower fish tail
constexpr double kThickLine = 0.16;
constexpr double kThinLine = 0.045;
constexpr double kLineGap = 0.09;     // between the frame's two lines
constexpr double kRuleWidth = 0.045;  // column rules
constexpr double kBodyPad = 0.3;      // above the first row, below the last
// The fish tails: a band across the centre column, its notch cut almost
// through it; the upper one a quarter of the way down.
constexpr double kFishTailBand = 0.3;    // of the centre column's width
constexpr double kFishTailNotch = 0.62;  // of the band
constexpr double kUpperFishTail = 0.25;  // of the height within the frame
constexpr double kLowerFishTail = 0.88;  // where the lower one's band ends
constexpr double kMouthWidth = 0.28;     // of the centre column's width
// Reading marks, in ems of the character they follow: a ring for 句 and a
// dot for 读, at its lower right.
constexpr double kJudouRight = 0.56;
constexpr double kJudouDown = 0.44;
constexpr double kCircleRadius = 0.14;
constexpr double kCircleRing = 0.05;
constexpr double kDotRadius = 0.09;

[[nodiscard]] BookBox box(double x, double y, double width, double height) {
  return BookBox{x, y, width, height};
}

// A fish tail's band from top to bottom across [left, right], the notch
// cut into its lower edge (down) or its upper one.
std::vector<BookPoint> fishTail(double left, double right, double top,
                                double bottom, bool down) {
  const double depth = (bottom - top) * kFishTailNotch;
  const double middle = (left + right) / 2;
  if (down) {
    return {{left, top},
            {right, top},
            {right, bottom},
            {middle, bottom - depth},
            {left, bottom}};
  }
  return {{left, top},
          {middle, top + depth},
          {right, top},
          {right, bottom},
          {left, bottom}};
}

}  // namespace

double BookGeometry::columnLeft(int column) const {
  const int n = shape.columnsPerPage;
  if (column < n) return inside.right() - (column + 1) * columnWidth;
  return centre.x - (column - n + 1) * columnWidth;
}

BookGeometry bookGeometry(PageShape shape, double fontSize,
                          const BookOptions& options) {
  assert(shape.columnsPerPage >= 1 && shape.charsPerColumn >= 1);
  assert(fontSize > 0);
  BookGeometry g;
  const double em = fontSize;
  g.shape = shape;
  g.em = em;
  g.centreEm = em * kCentreEm;
  g.rowPitch = em * kRowPitch;
  g.columnWidth = em * kColumnWidth;
  const double thick = em * kThickLine;
  const double thin = em * kThinLine;
  const double gap = em * kLineGap;
  const double doubleLine = thick + gap + thin;
  const double sideInset =
      options.frame == FrameStyle::kSingle ? thick : doubleLine;
  const double endInset =
      options.frame == FrameStyle::kDouble ? doubleLine : thick;
  const double centreWidth = g.columnWidth * options.centreWidth;
  g.titleEm = std::min(em * options.titleSize, centreWidth * kTitleWidth);
  const int n = shape.columnsPerPage;
  g.inside.width = 2 * n * g.columnWidth + centreWidth;
  g.inside.height = 2 * kBodyPad * em + shape.charsPerColumn * g.rowPitch;
  g.inside.x = sideInset;
  g.inside.y = endInset;
  g.width = g.inside.width + 2 * sideInset;
  g.height = g.inside.height + 2 * endInset;
  g.bodyTop = g.inside.y + kBodyPad * em;
  g.centre = box(g.inside.right() - n * g.columnWidth - centreWidth, g.inside.y,
                 centreWidth, g.inside.height);

  // The frame: thick lines round the outside; thin ones inside them where
  // the style doubles them. The corners are squares of the thick line.
  g.lines.push_back(box(0, 0, g.width, thick));
  g.lines.push_back(box(0, g.height - thick, g.width, thick));
  g.lines.push_back(box(0, 0, thick, g.height));
  g.lines.push_back(box(g.width - thick, 0, thick, g.height));
  const double thinAt = thick + gap;
  if (options.frame != FrameStyle::kSingle) {
    const double top = options.frame == FrameStyle::kDouble ? thinAt : thick;
    g.lines.push_back(box(thinAt, top, thin, g.height - 2 * top));
    g.lines.push_back(
        box(g.width - thinAt - thin, top, thin, g.height - 2 * top));
  }
  if (options.frame == FrameStyle::kDouble) {
    g.lines.push_back(box(thinAt, thinAt, g.width - 2 * thinAt, thin));
    g.lines.push_back(
        box(thinAt, g.height - thinAt - thin, g.width - 2 * thinAt, thin));
  }
  // The rules: the centre column's always, the columns' unless left out.
  const double rule = em * kRuleWidth;
  const auto addRule = [&](double x) {
    g.lines.push_back(box(x - rule / 2, g.inside.y, rule, g.inside.height));
  };
  addRule(g.centre.x);
  addRule(g.centre.right());
  if (options.rules) {
    for (int c = 1; c < n; ++c) {
      addRule(g.inside.right() - c * g.columnWidth);
      addRule(g.centre.x - c * g.columnWidth);
    }
  }

  // The centre column.
  const double left = g.centre.x + rule / 2;
  const double right = g.centre.right() - rule / 2;
  const double band = centreWidth * kFishTailBand;
  const double gapAround = g.centreEm * 0.4;
  const bool upper = options.fishTails != FishTails::kNone;
  const bool lower = options.fishTails == FishTails::kDouble;
  const bool black = upper && options.mouth == Mouth::kBlack;
  const double middle = g.centre.x + centreWidth / 2;
  const double mouth = centreWidth * kMouthWidth;
  // Above a white mouth's fish tail the title has its room, which goes
  // down as far as the title needs.
  const double titlePitch = g.titleEm * kCentrePitch;
  const auto titleLength =
      static_cast<double>(givenCells(options.title.text).size());
  double upperTop = g.inside.y + kUpperFishTail * g.inside.height;
  if (!black) {
    upperTop = std::clamp(g.inside.y + 2 * gapAround + titleLength * titlePitch,
                          upperTop,
                          g.inside.y + kLowestUpperFishTail * g.inside.height);
  }
  if (upper) {
    g.shapes.push_back(fishTail(left, right, upperTop, upperTop + band, true));
    if (black) {
      g.shapes.push_back({{middle - mouth / 2, g.inside.y},
                          {middle + mouth / 2, g.inside.y},
                          {middle + mouth / 2, upperTop},
                          {middle - mouth / 2, upperTop}});
    }
  }
  // From the foot up: Arabic numerals, the foot text, the leaf number in
  // Chinese numerals (above the lower fish tail, when there is one).
  double bottom = g.inside.bottom() - gapAround;
  if (options.numerals == Numerals::kArabic) {
    const double line = em * kFootEm * kCentrePitch;
    g.arabicMiddle = bottom - line / 2;
    bottom -= line + gapAround;
  }
  const double footPitch = em * kFootEm * kCentrePitch;
  const auto footLength =
      static_cast<double>(givenCells(options.centreFoot).size());
  g.footTop = bottom - footLength * footPitch;
  g.footRoomTop = g.inside.y + kFootRoomTop * g.inside.height;
  double foot = g.footTop - (footLength > 0 ? gapAround : 0);
  if (footLength == 0 && options.numerals == Numerals::kChinese)
    foot = g.inside.bottom() - 1.2 * g.em;
  if (lower) {
    const double lowerBottom = g.inside.y + kLowerFishTail * g.inside.height;
    g.shapes.push_back(
        fishTail(left, right, lowerBottom - band, lowerBottom, false));
    if (options.mouth == Mouth::kBlack) {
      // Down to the frame, or to what stands at the foot.
      const double end = footLength > 0 || options.numerals == Numerals::kArabic
                             ? std::min(g.footTop, bottom) - gapAround
                             : g.inside.bottom();
      g.shapes.push_back({{middle - mouth / 2, lowerBottom},
                          {middle + mouth / 2, lowerBottom},
                          {middle + mouth / 2, end},
                          {middle - mouth / 2, end}});
    }
    g.footRoomTop = lowerBottom + gapAround;
    foot = lowerBottom - band - gapAround;
  }
  g.numberBottom = foot;
  const double underUpper =
      upper ? upperTop + band + gapAround : upperTop + gapAround;
  if (black) {
    // The title goes under the fish tail, the chapter after it.
    g.upperRoomTop = underUpper;
    g.upperRoomBottom = g.numberBottom;
    g.chapterTop = underUpper;
  } else {
    g.upperRoomTop = g.inside.y + gapAround;
    g.upperRoomBottom = upperTop - gapAround;
    g.chapterTop = underUpper;
  }
  return g;
}

std::vector<GivenCell> givenCells(std::string_view text,
                                  const std::u32string* carried) {
  const CellTables& cells = cellTables(false);
  std::vector<GivenCell> out;
  std::size_t next = 0;  // of *carried
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    unsigned index = lead;
    if (lead >= 0x80) {
      if (i + 1 == text.size()) break;
      index = lead << 8 | static_cast<unsigned char>(text[i + 1]);
      i += 2;
    } else {
      ++i;
    }
    const Cell& cell = cells.cell[index];
    const auto code =
        static_cast<uint16_t>(static_cast<unsigned char>(cell[0]) << 8 |
                              static_cast<unsigned char>(cell[1]));
    char32_t character = 0;
    if (carried != nullptr && code == kStandInCode) {
      character =
          next < carried->size() ? (*carried)[next++] : kMissingCharacter;
    }
    out.push_back(GivenCell{code, character});
  }
  return out;
}

CentreRoom centreRoom(const BookGeometry& g, const BookOptions& options) {
  const double titlePitch = g.titleEm * kCentrePitch;
  double titleBottom = g.upperRoomBottom;
  if (options.fishTails == FishTails::kNone || options.mouth == Mouth::kWhite) {
    // The fish tail may go down as far as the title needs.
    titleBottom = std::max(
        titleBottom,
        g.inside.y + kLowestUpperFishTail * g.inside.height - g.centreEm * 0.4);
  }
  const double footPitch = g.em * kFootEm * kCentrePitch;
  const double footBottom =
      g.footTop +
      static_cast<double>(givenCells(options.centreFoot).size()) * footPitch;
  const auto fit = [](double room, double pitch) {
    return room <= 0 ? 0 : static_cast<int>(room / pitch + 1e-9);
  };
  return CentreRoom{fit(titleBottom - g.upperRoomTop, titlePitch),
                    fit(footBottom - g.footRoomTop, footPitch)};
}

namespace {

// The two-byte characters of a text of the layout's (a chapter's name, a
// number), whose stand-ins are the next of the text's.
std::vector<GivenCell> layoutCells(std::string_view text) {
  std::vector<GivenCell> out;
  for (std::size_t i = 0; i + 1 < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    out.push_back(GivenCell{
        static_cast<uint16_t>(static_cast<unsigned char>(text[i]) << 8 |
                              static_cast<unsigned char>(text[i + 1])),
        0});
    i += 2;
  }
  return out;
}

// cells stacked down the centre column from top, each of size em, as many
// as fit above limit; returns where the next one would start.
double stack(const std::vector<GivenCell>& cells, const BookGeometry& g,
             double em, double top, double limit, std::vector<BookChar>* out) {
  const double pitch = em * kCentrePitch;
  const double x = g.centre.x + g.centre.width / 2;
  double y = top;
  for (const GivenCell& cell : cells) {
    if (y + pitch > limit + 1e-9) break;
    out->push_back(BookChar{x, y + pitch / 2, em, cell.code,
                            BookChar::Role::kCentre, false, cell.carried});
    y += pitch;
  }
  return y;
}

[[nodiscard]] bool within(double x, double left, double right) {
  return x >= left && x <= right;
}

}  // namespace

void composeBookPage(const BookLeaf& leaf, const BookGeometry& g,
                     const BookOptions& options, LeafPart part,
                     BookPage* page) {
  assert(page != nullptr);
  const double axis = g.centre.x + g.centre.width / 2;
  double from = 0, to = g.width;
  if (part == LeafPart::kRight) from = axis;
  if (part == LeafPart::kLeft) to = axis;
  page->width = to - from;
  page->height = g.height;
  page->clip = box(0, 0, page->width, page->height);
  page->lines.clear();
  page->shapes.clear();
  page->chars.clear();
  page->marks.clear();
  page->bookmarks.clear();
  for (const BookBox& line : g.lines) {
    const double l = std::max(line.x, from);
    const double r = std::min(line.right(), to);
    if (r > l) page->lines.push_back(box(l - from, line.y, r - l, line.height));
  }
  for (const std::vector<BookPoint>& shape : g.shapes) {
    std::vector<BookPoint>& moved = page->shapes.emplace_back(shape);
    for (BookPoint& p : moved) p.x -= from;
  }

  // The centre column: title, chapter, leaf number and foot text.
  const std::size_t centreFirst = page->chars.size();
  const int64_t shown = leaf.number <= 0 ? 0
                        : options.leafNumbers == LeafNumbers::kBook
                            ? leaf.index + 1
                            : leaf.number;
  const double pitch = g.centreEm * kCentrePitch;
  GbkText number;
  double numberTop = g.numberBottom;
  if (shown > 0 && options.numerals == Numerals::kChinese) {
    number = chineseNumeral(std::clamp<int64_t>(shown, 1, 99999999));
    numberTop -= static_cast<double>(number.size() / 2) * pitch;
  }
  double next =
      stack(givenCells(options.title.text, &options.title.carried), g,
            g.titleEm, g.upperRoomTop, g.upperRoomBottom, &page->chars);
  double chapterTop = g.chapterTop;
  if (options.mouth == Mouth::kBlack && options.fishTails != FishTails::kNone &&
      !options.title.empty()) {
    chapterTop = next + pitch / 2;
  }
  stack(layoutCells(leaf.chapter), g, g.centreEm, chapterTop,
        numberTop - pitch / 2, &page->chars);
  stack(layoutCells(number), g, g.centreEm, numberTop, g.numberBottom,
        &page->chars);
  stack(givenCells(options.centreFoot), g, g.em * kFootEm, g.footTop,
        g.inside.bottom(), &page->chars);
  if (shown > 0 && options.numerals == Numerals::kArabic) {
    const std::string digits = std::to_string(shown);
    const double size = g.em * kFootEm;
    const double advance = size * kDigitAdvance;
    const double middle = g.centre.x + g.centre.width / 2;
    for (std::size_t i = 0; i < digits.size(); ++i) {
      const double offset =
          (static_cast<double>(i) - static_cast<double>(digits.size() - 1) / 2);
      page->chars.push_back(BookChar{middle + offset * advance, g.arabicMiddle,
                                     size, static_cast<uint16_t>(digits[i]),
                                     BookChar::Role::kCentre, false});
    }
  }
  for (std::size_t i = centreFirst; i < page->chars.size(); ++i)
    page->chars[i].x -= from;

  // The body, in reading order. A note's two small columns split the
  // body's column between its rules; each small character stands in the
  // middle of its half, level with the body's rows.
  const double noteEm =
      g.em * std::clamp(options.noteSize, BookOptions::kMinNoteSize,
                        BookOptions::kMaxNoteSize);
  for (const LeafCell& cell : leaf.cells) {
    const double middle = g.columnLeft(cell.column) + g.columnWidth / 2;
    if (!within(middle, from, to)) continue;
    const bool right = cell.kind == LeafCell::Kind::kNoteRight;
    const bool note = right || cell.kind == LeafCell::Kind::kNoteLeft;
    const double x =
        note ? middle + (right ? 1 : -1) * g.columnWidth / 4 : middle;
    const double y = g.bodyTop + (cell.row + 0.5) * g.rowPitch;
    const double size = note ? noteEm : g.em;
    page->chars.push_back(
        BookChar{x - from, y, size, cell.code,
                 note ? BookChar::Role::kNote : BookChar::Role::kBody,
                 cell.kind == LeafCell::Kind::kHanging});
    if (cell.judou != LeafCell::Judou::kNone) {
      // At the character's lower right, between it and the next one down.
      const bool circle = cell.judou == LeafCell::Judou::kCircle;
      page->marks.push_back(
          BookMark{x - from + size * kJudouRight, y + size * kJudouDown,
                   size * (circle ? kCircleRadius : kDotRadius),
                   circle ? size * kCircleRing : 0});
    }
  }
  for (const OutlineEntry& entry : leaf.outline) {
    const double x = g.columnLeft(entry.column) + g.columnWidth / 2;
    if (!within(x, from, to)) continue;
    page->bookmarks.push_back(
        BookBookmark{entry.level, entry.title, entry.firstStandIn, g.bodyTop});
  }
}

}  // namespace calvane
