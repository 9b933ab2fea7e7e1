#include "convert/book/front_matter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string_view>

#include "convert/book/chinese_numeral.h"
#include "text/carried_characters.h"

namespace calvane {
namespace {

constexpr uint16_t kIdeographicSpace = 0xA1A1;
constexpr uint16_t kReplacementCode = 0xA1FC;  // 〓
// The title leaf's columns, as shares of its half-leaf: the author's on
// the right, the title's in the middle, the publisher's on the left.
constexpr double kSideColumn = 0.25;
constexpr double kTitleColumn = 0.5;
constexpr double kTitleWidth = 0.7;   // the title's characters, of its column
constexpr double kTitlePitch = 1.1;   // the least, in the title's ems
constexpr double kRuleWidth = 0.045;  // in the body's ems, as the column rules
// The colophon: smaller characters, a box of one line around them, and
// at most this much of its half-leaf.
constexpr double kColophonEm = 0.8;
constexpr double kColophonPitch = 1.1;
constexpr double kColophonColumn = 1.6;
constexpr double kColophonPad = 0.7;  // in its ems
constexpr double kColophonLine = 0.08;
constexpr double kColophonHeight = 0.75;
constexpr double kColophonWidth = 0.85;

// The codes of a text the user gave, a cell each as the body shows them.
std::vector<uint16_t> codesOf(std::string_view text) {
  std::vector<uint16_t> codes;
  for (const GivenCell& cell : givenCells(text)) codes.push_back(cell.code);
  return codes;
}

// The codes of a heading, its layout's cells: its stand-ins stay, each the
// text's next from the heading's first.
std::vector<uint16_t> headingCodes(std::string_view text) {
  std::vector<uint16_t> codes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    codes.push_back(
        static_cast<uint16_t>(static_cast<unsigned char>(text[i]) << 8 |
                              static_cast<unsigned char>(text[i + 1])));
  }
  return codes;
}

// The codes of a text for the cells of the contents' leaves, which hold no
// characters of their own: a stand-in there would take one of the text's,
// so it is shown as "〓". A text the user gave (given) is shown as the body
// shows it; the layout's (a heading, a number) are its cells already.
std::vector<uint16_t> contentsCodes(std::string_view text, bool given) {
  std::vector<uint16_t> codes = given ? codesOf(text) : headingCodes(text);
  for (uint16_t& code : codes) {
    if (code == kStandInCode) code = kReplacementCode;
  }
  return codes;
}

[[nodiscard]] bool isSpace(uint16_t code) {
  return code == ' ' || code == kIdeographicSpace;
}

// The colophon's columns, each at most rows long: its text parted at
// spaces, a part longer than a column going on in the next.
std::vector<std::vector<GivenCell>> colophonColumns(const CarriedText& text,
                                                    int rows) {
  std::vector<std::vector<GivenCell>> columns(1);
  for (const GivenCell& cell : givenCells(text.text, &text.carried)) {
    if (isSpace(cell.code)) {
      if (!columns.back().empty()) columns.emplace_back();
      continue;
    }
    if (static_cast<int>(columns.back().size()) >= rows) columns.emplace_back();
    columns.back().push_back(cell);
  }
  if (columns.back().empty() && columns.size() > 1) columns.pop_back();
  return columns;
}

struct ColophonFit {
  int rows = 0, columns = 0;  // the most that fit
  double em = 0, pitch = 0, columnPitch = 0, pad = 0;
};

ColophonFit colophonFit(const BookGeometry& g) {
  ColophonFit f;
  f.em = g.em * kColophonEm;
  f.pitch = f.em * kColophonPitch;
  f.columnPitch = f.em * kColophonColumn;
  f.pad = f.em * kColophonPad;
  const double half = g.shape.columnsPerPage * g.columnWidth;
  f.rows = std::max(
      0, static_cast<int>((g.inside.height * kColophonHeight - 2 * f.pad) /
                          f.pitch));
  f.columns = std::max(
      0, static_cast<int>((half * kColophonWidth - 2 * f.pad) / f.columnPitch));
  return f;
}

// The title leaf's three columns of the right half-leaf: their left edges
// and widths.
struct TitleColumns {
  double authorLeft, authorWidth;
  double titleLeft, titleWidth;
  double publisherLeft, publisherWidth;
};

TitleColumns titleColumns(const BookGeometry& g) {
  const double half = g.shape.columnsPerPage * g.columnWidth;
  const double right = g.inside.right();
  TitleColumns c{};
  c.authorWidth = half * kSideColumn;
  c.authorLeft = right - c.authorWidth;
  c.titleWidth = half * kTitleColumn;
  c.titleLeft = c.authorLeft - c.titleWidth;
  c.publisherWidth = half - c.authorWidth - c.titleWidth;
  c.publisherLeft = c.titleLeft - c.publisherWidth;
  return c;
}

[[nodiscard]] double textFoot(const BookGeometry& g) {
  return g.bodyTop + g.shape.charsPerColumn * g.rowPitch;
}

// The title's size and pitch down its column.
void titleSize(const BookGeometry& g, const TitleColumns& c, std::size_t n,
               double* size, double* pitch) {
  const double room = textFoot(g) - g.bodyTop;
  *pitch = room / static_cast<double>(std::max<std::size_t>(n, 1));
  *size = std::min(c.titleWidth * kTitleWidth, *pitch / kTitlePitch);
}

// The most title characters the title leaf takes: none smaller than the
// body's.
[[nodiscard]] int titleLeafRoom(const BookGeometry& g) {
  return static_cast<int>((textFoot(g) - g.bodyTop) / (g.em * kTitlePitch));
}

void addChar(BookPage* page, double x, double y, double size,
             const GivenCell& cell, BookChar::Role role) {
  page->chars.push_back(
      BookChar{x, y, size, cell.code, role, false, 1, cell.carried});
}

// The frame and the centre column's rules and fish tails of g, without
// the body's column rules.
void addFrame(const BookGeometry& g, BookPage* page) {
  page->width = g.width;
  page->height = g.height;
  page->clip = BookBox{0, 0, g.width, g.height};
  const double rule = g.em * kRuleWidth;
  for (const BookBox& line : g.lines) {
    // The column rules are the thin upright lines inside the halves.
    const bool columnRule =
        line.width <= rule + 1e-9 && line.y >= g.inside.y - 1e-9 &&
        line.x + line.width / 2 > g.inside.x + 1e-6 &&
        line.x + line.width / 2 < g.inside.right() - 1e-6 &&
        std::abs(line.x + line.width / 2 - g.centre.x) > 1e-6 &&
        std::abs(line.x + line.width / 2 - g.centre.right()) > 1e-6;
    if (!columnRule) page->lines.push_back(line);
  }
  page->shapes = g.shapes;
}

void addColophon(const BookGeometry& g, const BookOptions& options,
                 double halfLeft, BookPage* page) {
  const ColophonFit f = colophonFit(g);
  const auto columns = colophonColumns(options.colophon, f.rows);
  std::size_t rows = 0;
  for (const auto& column : columns) rows = std::max(rows, column.size());
  if (rows == 0) return;
  const double width =
      static_cast<double>(columns.size()) * f.columnPitch + 2 * f.pad;
  const double height = static_cast<double>(rows) * f.pitch + 2 * f.pad;
  const double half = g.shape.columnsPerPage * g.columnWidth;
  const double left = halfLeft + (half - width) / 2;
  const double top = g.inside.y + (g.inside.height - height) / 2;
  const double line = g.em * kColophonLine;
  page->lines.push_back(BookBox{left, top, width, line});
  page->lines.push_back(BookBox{left, top + height - line, width, line});
  page->lines.push_back(BookBox{left, top, line, height});
  page->lines.push_back(BookBox{left + width - line, top, line, height});
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const double x =
        left + width - f.pad - (static_cast<double>(c) + 0.5) * f.columnPitch;
    for (std::size_t r = 0; r < columns[c].size(); ++r) {
      addChar(page, x, top + f.pad + (static_cast<double>(r) + 0.5) * f.pitch,
              f.em, columns[c][r], BookChar::Role::kBody);
    }
  }
}

// page cut to part, as composeBookPage cuts a leaf.
void cut(const BookGeometry& g, LeafPart part, BookPage* page) {
  if (part == LeafPart::kWhole) return;
  const double axis = g.centre.x + g.centre.width / 2;
  const double from = part == LeafPart::kRight ? axis : 0;
  const double to = part == LeafPart::kRight ? g.width : axis;
  std::vector<BookBox> lines;
  for (const BookBox& line : page->lines) {
    const double l = std::max(line.x, from);
    const double r = std::min(line.right(), to);
    if (r > l) lines.push_back(BookBox{l - from, line.y, r - l, line.height});
  }
  page->lines = std::move(lines);
  for (std::vector<BookPoint>& shape : page->shapes) {
    for (BookPoint& p : shape) p.x -= from;
  }
  std::vector<BookChar> chars;
  for (BookChar c : page->chars) {
    if (c.x < from || c.x > to) continue;
    c.x -= from;
    chars.push_back(c);
  }
  page->chars = std::move(chars);
  page->width = to - from;
  page->clip = BookBox{0, 0, page->width, page->height};
}

void clearPage(BookPage* page) {
  page->lines.clear();
  page->shapes.clear();
  page->chars.clear();
  page->marks.clear();
  page->bookmarks.clear();
}

std::string tooLong(std::string_view what, int fits) {
  return std::string(what) + "太长，最多放得下" + std::to_string(fits) +
         "个字！";
}

}  // namespace

GbkText contentsName() { return GbkText("\xC4\xBF\xC2\xBC"); }

bool ContentsCollector::takeLeaf(const BookLeaf& leaf) {
  for (const OutlineEntry& entry : leaf.outline) {
    entries_.push_back(ContentsEntry{
        entry.level, entry.title, leaf.index,
        numbers_ == LeafNumbers::kBook ? leaf.index + 1 : leaf.number,
        entry.firstStandIn});
  }
  return true;
}

std::string refuseBookTexts(const BookGeometry& g, const BookOptions& o) {
  const CentreRoom room = centreRoom(g, o);
  const auto length = [](std::string_view text) {
    return static_cast<int>(givenCells(text).size());
  };
  if (length(o.title.text) > room.title)
    return tooLong("书名在版心里", room.title);
  if (length(o.centreFoot.text) > room.foot)
    return tooLong("版心下方的文字", room.foot);
  if (o.front == FrontMatter::kNone) {
    if (!o.colophon.empty())
      return "牌记印在书名页的背面，请加上 --front title 或 full";
    return std::string();
  }
  if (o.title.empty()) return "书名页要有书名，请用 --title 给出";
  const int rows = g.shape.charsPerColumn;
  if (length(o.title.text) > titleLeafRoom(g))
    return tooLong("书名在书名页上", titleLeafRoom(g));
  if (length(o.author.text) > rows) return tooLong("书名页上的作者", rows);
  if (length(o.publisher.text) > rows) return tooLong("书名页上的刊刻者", rows);
  const ColophonFit f = colophonFit(g);
  if (colophonColumns(o.colophon, f.rows).size() >
      static_cast<std::size_t>(f.columns)) {
    return "牌记太长，框里最多放得下" + std::to_string(f.columns) + "行、每行" +
           std::to_string(f.rows) + "个字（共" +
           std::to_string(f.columns * f.rows) + "个字）！";
  }
  return std::string();
}

void composeTitleLeaf(const BookGeometry& g, const BookOptions& options,
                      bool withColophon, LeafPart part, BookPage* page) {
  assert(page != nullptr);
  clearPage(page);
  addFrame(g, page);
  const TitleColumns c = titleColumns(g);
  const double rule = g.em * kRuleWidth;
  for (const double x : {c.authorLeft, c.titleLeft}) {
    page->lines.push_back(
        BookBox{x - rule / 2, g.inside.y, rule, g.inside.height});
  }
  const auto role = BookChar::Role::kCentre;
  double y = g.bodyTop + g.rowPitch / 2;
  for (const GivenCell& cell :
       givenCells(options.author.text, &options.author.carried)) {
    addChar(page, c.authorLeft + c.authorWidth / 2, y, g.em, cell, role);
    y += g.rowPitch;
  }
  const std::vector<GivenCell> title =
      givenCells(options.title.text, &options.title.carried);
  double size = 0, pitch = 0;
  titleSize(g, c, title.size(), &size, &pitch);
  for (std::size_t i = 0; i < title.size(); ++i) {
    addChar(page, c.titleLeft + c.titleWidth / 2,
            g.bodyTop + (static_cast<double>(i) + 0.5) * pitch, size, title[i],
            role);
  }
  const std::vector<GivenCell> publisher =
      givenCells(options.publisher.text, &options.publisher.carried);
  y = textFoot(g) - (static_cast<double>(publisher.size()) - 0.5) * g.rowPitch;
  for (const GivenCell& cell : publisher) {
    addChar(page, c.publisherLeft + c.publisherWidth / 2, y, g.em, cell, role);
    y += g.rowPitch;
  }
  if (withColophon) addColophon(g, options, g.inside.x, page);
  cut(g, part, page);
}

void composeColophonLeaf(const BookGeometry& g, const BookOptions& options,
                         LeafPart part, BookPage* page) {
  assert(page != nullptr);
  clearPage(page);
  addFrame(g, page);
  addColophon(g, options, g.centre.right(), page);
  cut(g, part, page);
}

std::vector<BookLeaf> contentsLeaves(std::span<const ContentsEntry> entries,
                                     PageShape shape,
                                     const BookOptions& options) {
  const int columns = 2 * shape.columnsPerPage;
  const int rows = shape.charsPerColumn;
  std::vector<BookLeaf> leaves;
  int column = columns;  // the next free column; a new leaf first
  const auto nextColumn = [&] {
    if (++column < columns) return;
    BookLeaf& leaf = leaves.emplace_back();
    leaf.shape = shape;
    leaf.number = static_cast<int64_t>(leaves.size());
    leaf.index = leaf.number - 1;
    leaf.chapter = contentsName();
    column = 0;
  };
  const auto put = [&](int row, uint16_t code, int64_t standIn = 0) {
    BookLeaf& leaf = leaves.back();
    leaf.cells.push_back(LeafCell{static_cast<int16_t>(column),
                                  static_cast<int16_t>(row), code,
                                  LeafCell::Kind::kBody});
    if (code != kStandInCode) return;
    // A heading's character GBK cannot hold: the text's stand-in it is,
    // which the leaf's count of stand-ins must reach (standInNumber).
    leaf.cells.back().standIn = static_cast<uint32_t>(standIn);
    leaf.standIns = std::max(leaf.standIns, standIn + 1);
  };
  // The heading: the book's title and 目录.
  nextColumn();
  leaves.back().outline.push_back(OutlineEntry{1, contentsName(), 0});
  std::vector<uint16_t> heading = contentsCodes(options.title.text, true);
  for (const uint16_t code : contentsCodes(contentsName(), false))
    heading.push_back(code);
  int row = 0;
  for (const uint16_t code : heading) {
    if (row == rows) {
      nextColumn();
      row = 0;
    }
    put(row++, code);
  }
  for (const ContentsEntry& entry : entries) {
    const int indent = std::min(entry.level - 1, rows - 1);
    nextColumn();
    row = indent;
    int64_t standIn = entry.firstStandIn;
    for (const uint16_t code : headingCodes(entry.title)) {
      if (row == rows) {
        nextColumn();
        row = std::min(indent + 1, rows - 1);
      }
      put(row++, code, code == kStandInCode ? standIn++ : 0);
    }
    const bool numbered =
        entry.level > 1 || options.leafNumbers == LeafNumbers::kBook;
    if (!numbered) continue;
    const std::vector<uint16_t> number = contentsCodes(
        chineseNumeral(std::clamp<int64_t>(entry.leafNumber, 1, 99999999)),
        false);
    const int length = std::min(static_cast<int>(number.size()), rows);
    // At the column's foot, a cell clear of the title.
    if (row + 1 + length > rows && row > 0) nextColumn();
    for (int i = 0; i < length; ++i)
      put(rows - length + i, number[static_cast<std::size_t>(i)]);
  }
  return leaves;
}

BookBox firstLeafSeal(const BookLeaf& leaf, const BookGeometry& g,
                      double side) {
  int heading = 0;  // the rows of the first column's heading
  for (const LeafCell& cell : leaf.cells) {
    if (cell.column == 0 && cell.kind == LeafCell::Kind::kHeading)
      heading = std::max(heading, cell.row + 1);
  }
  const double top =
      g.bodyTop + heading * g.rowPitch + (heading > 0 ? g.em * 0.3 : 0);
  const double inset = g.columnWidth * 0.1;
  return BookBox{g.inside.right() - inset - side,
                 std::min(top, textFoot(g) - side), side, side};
}

BookBox titleLeafSeal(const BookGeometry& g, const BookOptions& options,
                      double side) {
  const TitleColumns c = titleColumns(g);
  const double publisher =
      static_cast<double>(codesOf(options.publisher.text).size()) * g.rowPitch;
  const double bottom = textFoot(g) - publisher - (publisher > 0 ? g.em : 0);
  return BookBox{c.publisherLeft + (c.publisherWidth - side) / 2,
                 std::max(g.bodyTop, bottom - side), side, side};
}

BookBox lastCharacterSeal(const BookLeaf& leaf, const BookGeometry& g,
                          double side) {
  int column = 0, row = -1;
  for (const LeafCell& cell : leaf.cells) {
    if (cell.column > column) {
      column = cell.column;
      row = cell.row;
    } else if (cell.column == column) {
      row = std::max<int>(row, cell.row);
    }
  }
  const double foot = textFoot(g);
  const auto at = [&](int c, double top) {
    return BookBox{g.columnLeft(c) + (g.columnWidth - side) / 2, top, side,
                   side};
  };
  const double below = g.bodyTop + (row + 1) * g.rowPitch + g.em * 0.3;
  if (below + side <= foot) return at(column, below);
  if (column + 1 < 2 * g.shape.columnsPerPage) return at(column + 1, g.bodyTop);
  return at(column, foot - side);
}

}  // namespace calvane
