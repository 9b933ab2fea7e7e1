#include "convert/book/book_page.h"

#include <algorithm>
#include <cassert>
#include <cmath>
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
// A note's small characters leave room between them down their small
// columns but little across: theirs stand at their right edge, just below
// them.
constexpr double kNoteJudouRight = 0.5;
constexpr double kNoteJudouDown = 0.56;
constexpr double kCircleRadius = 0.14;
constexpr double kCircleRing = 0.05;
constexpr double kDotRadius = 0.09;
// Circles and dots of the markup (圈点, 着重), in ems of their character:
// on its right, level with its middle.
constexpr double kEmphasisRight = 0.64;
constexpr double kEmphasisRadius = 0.1;
constexpr double kEmphasisRing = 0.035;
constexpr double kEmphasisDot = 0.07;
// Lines on a character's left (专名线, 书名线), in its ems; a run's line
// stops short of its ends by kRunGap of a row.
constexpr double kLineLeft = 0.58;
constexpr double kLineWidth = 0.045;
constexpr double kWaveWidth = 0.04;
constexpr double kWaveAmplitude = 0.045;
constexpr double kWaveLength = 0.3;
constexpr double kRunGap = 0.1;
// A note's two small columns, their middles this far either side of the
// column's, each this wide (in ems of the body).
constexpr double kNoteOffset = 0.32;
constexpr double kNoteWidth = 0.6;
// The comments: down their columns this many of their ems apart; a side
// comment at most this wide (in ems of the body) over the rule, its middle
// kSideShift right of it, where the room between the lines on the left of
// the column and the reading marks on the right of the next is; beside a
// half-leaf's last column kept kSideClear from the lines and the rule;
// head columns this many of their ems apart, kHeadGap of the body's ems
// above the frame and at most kMostHeadRoom of them up the margin.
constexpr double kCommentPitch = 1.06;
constexpr double kSideWidth = 0.36;
constexpr double kSideShift = 0.08;
constexpr double kSideClear = 0.08;
constexpr double kHeadColumn = 1.35;
constexpr double kHeadGap = 0.5;
constexpr double kMostHeadRoom = 6;
constexpr double kDefaultHeadRoom = 3;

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
                          const BookOptions& options, double headRoom) {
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
  g.thick = thick;
  g.thin = thin;
  g.lineGap = gap;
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
  g.topLine = 0;
  if (options.frame != FrameStyle::kSingle) {
    const double top = options.frame == FrameStyle::kDouble ? thinAt : thick;
    g.lines.push_back(box(thinAt, top, thin, g.height - 2 * top));
    g.lines.push_back(
        box(g.width - thinAt - thin, top, thin, g.height - 2 * top));
  }
  if (options.frame == FrameStyle::kDouble) {
    g.topInnerLine = static_cast<int>(g.lines.size());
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
  g.firstRule = g.lines.size();
  g.ruleOfColumn.assign(static_cast<std::size_t>(2 * n), -1);
  if (options.rules) {
    for (int c = 1; c < n; ++c) {
      for (const int column : {c - 1, n + c - 1}) {
        g.ruleOfColumn[static_cast<std::size_t>(column)] =
            static_cast<int>(g.lines.size());
        addRule(g.columnLeft(column));
      }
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
  const auto footLength = static_cast<double>(
      givenCells(options.centreFoot.text, &options.centreFoot.carried).size());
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

  // The notes and the comments.
  const auto share = [&](double size) {
    return em * std::clamp(size, BookOptions::kMinNoteSize,
                           BookOptions::kMaxNoteSize);
  };
  g.noteEm = share(options.noteSize);
  g.noteWidth = em * kNoteWidth;
  g.sideEm = share(options.sideNoteSize);
  g.sidePitch = g.sideEm * kCommentPitch;
  g.room.sideSlots = std::max(
      1, static_cast<int32_t>(shape.charsPerColumn * g.rowPitch / g.sidePitch));
  g.headEm = share(options.headNoteSize);
  g.headPitch = g.headEm * kCommentPitch;
  g.room.headColumns = std::max(
      1, static_cast<int32_t>(n * g.columnWidth / (g.headEm * kHeadColumn)));
  const double room = std::min(headRoom < 0 ? kDefaultHeadRoom * em : headRoom,
                               kMostHeadRoom * em);
  g.headTop = -room;
  for (int raised = 0; raised <= kMaxRaise; ++raised) {
    const double bottom = -kHeadGap * em - raised * g.rowPitch;
    g.room.headSlots[static_cast<std::size_t>(raised)] =
        std::max(0, static_cast<int32_t>((bottom - g.headTop) / g.headPitch));
  }
  // A head column of one character would read across: two at least, into
  // the paper's edge if the margin is that narrow.
  g.room.headSlots[0] = std::max(g.room.headSlots[0], 2);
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
      g.footTop + static_cast<double>(givenCells(options.centreFoot.text,
                                                 &options.centreFoot.carried)
                                          .size()) *
                      footPitch;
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
                            BookChar::Role::kCentre, false, 1.0f,
                            cell.carried});
    y += pitch;
  }
  return y;
}

[[nodiscard]] bool within(double x, double left, double right) {
  return x >= left && x <= right;
}

// Parts of the frame's lines left out (the rules behind side comments, the
// frame's top where a column is raised), by line.
struct Hole {
  std::size_t line;
  double from, to;  // across a horizontal line, down an upright one
};

// The frame going round a raised run of columns (left edge x = left, right
// edge x = right, raised by rise points): the frame's top lines drawn that
// much higher over it, joined to the frame by upright lines; at the leaf's
// own edge (atLeft, atRight) the frame's sides go up instead.
void frameRaised(const BookGeometry& g, const BookOptions& options, double left,
                 double right, double rise, bool atLeft, bool atRight,
                 std::vector<BookBox>* lines, std::vector<Hole>* holes) {
  const double t = g.thick, w = g.thin;
  const double thinAt = t + g.lineGap;
  const double l = atLeft ? 0 : left - t / 2;
  const double r = atRight ? g.width : right + t / 2;
  lines->push_back(box(l, -rise, r - l, t));
  lines->push_back(atLeft ? box(0, -rise, t, rise)
                          : box(l, -rise, t, rise + t));
  lines->push_back(atRight ? box(g.width - t, -rise, t, rise)
                           : box(r - t, -rise, t, rise + t));
  holes->push_back(
      Hole{g.topLine, atLeft ? 0 : l + t, atRight ? g.width : r - t});
  const bool sides = options.frame != FrameStyle::kSingle;
  const bool top = g.topInnerLine >= 0;
  if (!sides) return;
  // The inner line: round the raised run where the frame has one above,
  // else up the leaf's sides only.
  const double innerTop = top ? thinAt - rise : t - rise;
  const double il = atLeft ? thinAt : l + t + g.lineGap;
  const double ir = atRight ? g.width - thinAt : r - t - g.lineGap;
  if (atLeft) lines->push_back(box(thinAt, innerTop, w, rise));
  if (atRight) lines->push_back(box(g.width - thinAt - w, innerTop, w, rise));
  if (!top) return;
  lines->push_back(box(il, innerTop, ir - il, w));
  if (!atLeft) lines->push_back(box(il, innerTop, w, rise + w));
  if (!atRight) lines->push_back(box(ir - w, innerTop, w, rise + w));
  holes->push_back(Hole{static_cast<std::size_t>(g.topInnerLine),
                        atLeft ? 0 : il + w, atRight ? g.width : ir - w});
}

// The glyph's width.
[[nodiscard]] double widthOf(const BookChar& c) { return c.size * c.xScale; }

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
  page->clip = box(0, -g.height, page->width, 2 * g.height);
  page->lines.clear();
  page->shapes.clear();
  page->chars.clear();
  page->marks.clear();
  page->emphasis.clear();
  page->markLines.clear();
  page->bookmarks.clear();
  const int n = g.shape.columnsPerPage;

  // The frame round raised columns, runs of equal rise within a half.
  std::vector<BookBox> extra;
  std::vector<Hole> holes;
  const auto raisedBy = [&](int column) {
    return static_cast<std::size_t>(column) < leaf.raised.size()
               ? leaf.raised[static_cast<std::size_t>(column)]
               : 0;
  };
  for (int c = 0; c < 2 * n;) {
    const int rise = raisedBy(c);
    if (rise == 0) {
      ++c;
      continue;
    }
    int last = c;
    while (last + 1 < 2 * n && (last + 1) % n != 0 &&
           raisedBy(last + 1) == rise)
      ++last;
    const double up = rise * g.rowPitch;
    frameRaised(g, options, g.columnLeft(last), g.columnLeft(c) + g.columnWidth,
                up, last == 2 * n - 1, c == 0, &extra, &holes);
    // The rules between the run's columns go up with it.
    for (int column = c; column < last; ++column) {
      const int rule = g.ruleOfColumn[static_cast<std::size_t>(column)];
      if (rule < 0) continue;
      const BookBox& line = g.lines[static_cast<std::size_t>(rule)];
      extra.push_back(box(line.x, line.y - up, line.width, up));
    }
    c = last + 1;
  }

  // The comments' characters and where they leave the rules out.
  std::vector<BookChar> comments;
  for (const CommentCell& cell : leaf.comments) {
    BookChar c;
    c.code = cell.code;
    c.standIn = cell.standIn;
    if (cell.kind == CommentCell::Kind::kSide) {
      c.role = BookChar::Role::kSideNote;
      c.size = g.sideEm;
      c.y = g.bodyTop + (cell.slot + 0.5) * g.sidePitch;
      const int rule = g.ruleOfColumn[static_cast<std::size_t>(cell.column)];
      double width = g.em * kSideWidth;
      if (cell.column % n != n - 1) {
        // Over the rule between the column and the next.
        c.x = g.columnLeft(cell.column) + g.em * kSideShift;
        if (rule >= 0) {
          holes.push_back(Hole{static_cast<std::size_t>(rule),
                               c.y - g.sidePitch / 2, c.y + g.sidePitch / 2});
        }
      } else {
        // Between the characters (and their lines) and the centre column or
        // the frame.
        const double middle = g.columnLeft(cell.column) + g.columnWidth / 2;
        const double right = middle - g.em * (kLineLeft + kSideClear);
        const double left = g.columnLeft(cell.column) + g.em * kSideClear;
        c.x = (left + right) / 2;
        width = std::min(width, right - left);
      }
      c.xScale = static_cast<float>(std::min(1.0, width / c.size));
    } else {
      c.role = BookChar::Role::kHeadNote;
      c.size = g.headEm;
      const int heads = g.room.headColumns;
      const double halfRight =
          cell.column / heads == 0 ? g.inside.right() : g.centre.x;
      const double pitch = n * g.columnWidth / heads;
      c.x = halfRight - (cell.column % heads + 0.5) * pitch;
      c.y = g.headTop + (cell.slot + 0.5) * g.headPitch;
      c.xScale = static_cast<float>(std::min(1.0, 0.9 * pitch / c.size));
    }
    comments.push_back(c);
  }

  // The frame's lines, less their holes, and the lines round raised
  // columns.
  std::sort(holes.begin(), holes.end(), [](const Hole& a, const Hole& b) {
    return a.line < b.line || (a.line == b.line && a.from < b.from);
  });
  const auto addLine = [&](const BookBox& line) {
    const double l = std::max(line.x, from);
    const double r = std::min(line.right(), to);
    if (r > l) page->lines.push_back(box(l - from, line.y, r - l, line.height));
  };
  auto hole = holes.begin();
  for (std::size_t i = 0; i < g.lines.size(); ++i) {
    BookBox line = g.lines[i];
    const bool across = line.width > line.height;
    for (; hole != holes.end() && hole->line == i; ++hole) {
      const double start = across ? line.x : line.y;
      const double end = across ? line.right() : line.bottom();
      const double cutFrom = std::max(hole->from, start);
      const double cutTo = std::min(hole->to, end);
      if (cutTo <= cutFrom) continue;
      if (cutFrom > start) {
        addLine(across ? box(start, line.y, cutFrom - start, line.height)
                       : box(line.x, start, line.width, cutFrom - start));
      }
      if (across) {
        line.width = end - cutTo;
        line.x = cutTo;
      } else {
        line.height = end - cutTo;
        line.y = cutTo;
      }
    }
    if (line.width > 0 && line.height > 0) addLine(line);
  }
  for (const BookBox& line : extra) addLine(line);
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
  stack(givenCells(options.centreFoot.text, &options.centreFoot.carried), g,
        g.em * kFootEm, g.footTop, g.inside.bottom(), &page->chars);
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

  // The marks beside a character: reading marks at its lower right,
  // circles and dots on its right, lines on its left (a run's line drawn
  // as one from its first character to its last in each column).
  BookLine line;
  int lineLane = -1, lineRow = 0;
  uint8_t lineKind = 0;
  const auto endLine = [&] {
    if (lineLane >= 0) page->markLines.push_back(line);
    lineLane = -1;
  };
  const auto markBeside = [&](const BookChar& c, LeafCell::Judou judou,
                              uint8_t marks, int lane, int row) {
    const double w = widthOf(c);
    if (judou != LeafCell::Judou::kNone) {
      // At the character's lower right, between it and the next one down.
      const bool circle = judou == LeafCell::Judou::kCircle;
      const bool note = c.role == BookChar::Role::kNote;
      page->marks.push_back(
          BookMark{c.x + w * (note ? kNoteJudouRight : kJudouRight),
                   c.y + c.size * (note ? kNoteJudouDown : kJudouDown),
                   c.size * (circle ? kCircleRadius : kDotRadius),
                   circle ? c.size * kCircleRing : 0});
    }
    if ((marks & LeafCell::kCircled) != 0) {
      page->emphasis.push_back(BookMark{c.x + w * kEmphasisRight, c.y,
                                        c.size * kEmphasisRadius,
                                        c.size * kEmphasisRing});
    } else if ((marks & LeafCell::kDotted) != 0) {
      page->emphasis.push_back(
          BookMark{c.x + w * kEmphasisRight, c.y, c.size * kEmphasisDot, 0});
    }
    const uint8_t kind = marks & (LeafCell::kProperLine | LeafCell::kTitleLine);
    if (kind == 0) return;
    const double x = c.x - w * kLineLeft;
    const double gap = g.rowPitch * kRunGap;
    const bool first = (marks & LeafCell::kLineFirst) != 0;
    const double top = c.y - g.rowPitch / 2 + (first ? gap : 0);
    double bottom = c.y + g.rowPitch / 2;
    if ((marks & LeafCell::kLineLast) != 0) bottom -= gap;
    if (lineLane == lane && lineRow + 1 == row && lineKind == kind &&
        std::abs(line.x - x) < 1e-9 && !first) {
      line.bottom = bottom;
    } else {
      endLine();
      const bool wavy = kind == LeafCell::kTitleLine;
      line = BookLine{x,
                      top,
                      bottom,
                      c.size * (wavy ? kWaveWidth : kLineWidth),
                      wavy ? c.size * kWaveAmplitude : 0,
                      wavy ? c.size * kWaveLength : 0};
      lineKind = kind;
    }
    lineLane = lane;
    lineRow = row;
    if ((marks & LeafCell::kLineLast) != 0) endLine();
  };

  // The body, in reading order. A note's two small columns split the
  // body's column; each small character stands in the middle of its half,
  // level with the body's rows, condensed to its small column's width.
  const auto noteScale =
      static_cast<float>(std::min(1.0, g.noteWidth / g.noteEm));
  for (const LeafCell& cell : leaf.cells) {
    const double middle = g.columnLeft(cell.column) + g.columnWidth / 2;
    if (!within(middle, from, to)) continue;
    const bool right = cell.kind == LeafCell::Kind::kNoteRight;
    const bool note = right || cell.kind == LeafCell::Kind::kNoteLeft;
    const double x =
        note ? middle + (right ? 1 : -1) * g.em * kNoteOffset : middle;
    const double y = g.bodyTop + (cell.row + 0.5) * g.rowPitch;
    page->chars.push_back(
        BookChar{x - from, y, note ? g.noteEm : g.em, cell.code,
                 note ? BookChar::Role::kNote : BookChar::Role::kBody,
                 cell.kind == LeafCell::Kind::kHanging, note ? noteScale : 1.0f,
                 0, cell.standIn});
    if (cell.judou != LeafCell::Judou::kNone || cell.marks != 0) {
      // A line's run goes on down one column, or one small column.
      const int lane = 3 * cell.column + (note ? (right ? 1 : 2) : 0);
      markBeside(page->chars.back(), cell.judou, cell.marks, lane, cell.row);
    }
  }
  endLine();

  // The comments, after the body.
  for (std::size_t i = 0; i < comments.size(); ++i) {
    BookChar& c = comments[i];
    if (!within(c.x, from, to)) continue;
    c.x -= from;
    page->chars.push_back(c);
    const LeafCell::Judou judou = leaf.comments[i].judou;
    if (judou != LeafCell::Judou::kNone) markBeside(c, judou, 0, -1, 0);
  }

  for (const OutlineEntry& entry : leaf.outline) {
    const double x = g.columnLeft(entry.column) + g.columnWidth / 2;
    if (!within(x, from, to)) continue;
    page->bookmarks.push_back(
        BookBookmark{entry.level, entry.title, entry.firstStandIn, g.bodyTop});
  }
}

}  // namespace calvane
