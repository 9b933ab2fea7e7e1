#include "convert/pages/page_grid.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.h"
#include "convert/pages/border_set.h"
#include "tests/core/test_util.h"

namespace calvane {
namespace {

using ::calvane::testing::builtIn;
using ::calvane::testing::gbk;
using ::calvane::testing::utf8;

// The page's cells in reading order as UTF-8, frame cells left out when
// contentOnly is set.
std::string inReadingOrder(const GridPage& page, bool contentOnly) {
  std::string bytes;
  for (int32_t i : readingOrder(page)) {
    const GridCell& cell = page.cells[static_cast<std::size_t>(i)];
    if (contentOnly && cell.frame) continue;
    if (cell.width == 2) bytes += static_cast<char>(cell.code >> 8);
    bytes += static_cast<char>(cell.code & 0xFF);
  }
  return utf8(bytes);
}

// One line's cells as (column, width) pairs.
std::vector<std::pair<int32_t, int32_t>> lineCells(const GridPage& page,
                                                   std::size_t line) {
  std::vector<std::pair<int32_t, int32_t>> out;
  const GridLine& l = page.lines[line];
  for (int32_t i = 0; i < l.cellCount; ++i) {
    const GridCell& c = page.cells[static_cast<std::size_t>(l.firstCell + i)];
    out.emplace_back(c.column, c.width);
  }
  return out;
}

// The worked example of the layout (two columns of three characters, border
// 默认1, 一二三四五 / 六), read back from the text the conversion wrote.
TEST(PageGridTest, WorkedExampleReadsBackInReadingOrder) {
  const PageShape shape{2, 3};
  const ConversionResult result =
      convertToPages(gbk("一二三四五\r\n六"), TraditionalMode::kOff, shape,
                     builtIn(0), [] { return true; });
  ASSERT_EQ(result.outcome, ConversionResult::Outcome::kDone);
  const std::vector<std::string_view> pages =
      splitPages(result.pages, linesPerPage(shape));
  ASSERT_EQ(pages.size(), 2u);

  GridPage page;
  readGridPage(pages[0], linesPerPage(shape), &page);
  ASSERT_EQ(page.lines.size(), 5u);
  EXPECT_EQ(page.width, 10);
  for (std::size_t line = 0; line < 5; ++line) {
    EXPECT_EQ(lineCells(page, line),
              (std::vector<std::pair<int32_t, int32_t>>{
                  {0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}}))
        << "line " << line;
  }
  // Frame: the whole top and bottom lines, and the left, divider and right
  // symbols of the row lines.
  std::string frame;
  for (const GridCell& c : page.cells) frame += c.frame ? 'F' : '.';
  EXPECT_EQ(frame,
            "FFFFF"
            "F.F.F"
            "F.F.F"
            "F.F.F"
            "FFFFF");

  EXPECT_EQ(inReadingOrder(page, true), "一二三四五　");
  EXPECT_EQ(inReadingOrder(page, false), "╗║║║╝═一二三═╤│││╧═四五　═╔║║║╚");
  readGridPage(pages[1], linesPerPage(shape), &page);
  EXPECT_EQ(inReadingOrder(page, true), "六　　　　　");
}

// 默认3's corners are 卐, GBK 85 65: the trail byte is ASCII "e", and must
// not become a half-width cell of its own.
TEST(PageGridTest, TrailBytesInTheAsciiRangeStayInTheirCharacter) {
  const PageShape shape{1, 1};
  const ConversionResult result = convertToPages(
      gbk("字"), TraditionalMode::kOff, shape, builtIn(2), [] { return true; });
  ASSERT_EQ(result.outcome, ConversionResult::Outcome::kDone);
  ASSERT_EQ(utf8(result.pages), "卐━卐\r\n│字│\r\n卐━卐\r\n");
  GridPage page;
  readGridPage(result.pages, linesPerPage(shape), &page);
  ASSERT_EQ(page.lines.size(), 3u);
  EXPECT_EQ(page.width, 6);
  EXPECT_EQ(page.cells[0].code, 0x8565);
  EXPECT_EQ(page.cells[0].width, 2);
  EXPECT_EQ(lineCells(page, 2),
            (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {2, 2}, {4, 2}}));
}

// One-byte characters are half a cell: a border of ASCII symbols, a control
// character, and bytes that do not start a valid pair (0x80, 0xFF, a lead
// byte before a byte that cannot trail, a lead byte at the end of a line).
TEST(PageGridTest, OneByteCharactersAreHalfACell) {
  GridPage page;
  readGridPage("+-+--+\r\n|\xD6\xD0!\t|\r\n\x80\xFF\xD6\x30\xD6\r\n", 3, &page);
  ASSERT_EQ(page.lines.size(), 3u);
  EXPECT_EQ(page.lines[0].width, 6);
  EXPECT_EQ(lineCells(page, 1), (std::vector<std::pair<int32_t, int32_t>>{
                                    {0, 1}, {1, 2}, {3, 1}, {4, 1}, {5, 1}}));
  EXPECT_EQ(page.cells[page.lines[1].firstCell + 1].code, 0xD6D0);
  std::vector<uint16_t> codes;
  const GridLine& last = page.lines[2];
  for (int32_t i = 0; i < last.cellCount; ++i)
    codes.push_back(
        page.cells[static_cast<std::size_t>(last.firstCell + i)].code);
  EXPECT_EQ(codes, (std::vector<uint16_t>{0x80, 0xFF, 0xD6, 0x30, 0xD6}));
  EXPECT_EQ(page.width, 6);
  // Slots: columns 0-1 frame (中 starts in it), 2-3 content, 4-5 frame.
  std::string frame;
  for (int32_t i = 0; i < page.lines[1].cellCount; ++i)
    frame +=
        page.cells[static_cast<std::size_t>(page.lines[1].firstCell + i)].frame
            ? 'F'
            : '.';
  EXPECT_EQ(frame, "FF.FF");
}

// Edits as a user makes them in the result box: lines with "\n" alone, one
// made longer and one shorter, the last line without a line break, and a
// last page short of lines. Each is drawn as it stands.
TEST(PageGridTest, EditedTextIsReadAsItStands) {
  const std::string text = utf8ToGbk(
                               "╔═╤═╗\n║四│一║加\n║五│\n║　│三║\n╚═╧═╝\n"
                               "╔═╤═╗\n║　│六║")
                               .text.bytes();
  const std::vector<std::string_view> pages = splitPages(text, 5);
  ASSERT_EQ(pages.size(), 2u);
  GridPage page;
  readGridPage(pages[0], 5, &page);
  ASSERT_EQ(page.lines.size(), 5u);
  EXPECT_EQ(page.lines[1].width, 12);
  EXPECT_EQ(page.lines[2].width, 6);
  EXPECT_EQ(page.width, 12);
  EXPECT_EQ(inReadingOrder(page, true), "加一三四五　");

  readGridPage(pages[1], 5, &page);
  ASSERT_EQ(page.lines.size(), 2u);
  EXPECT_EQ(page.lines[1].width, 10);
  EXPECT_EQ(inReadingOrder(page, true), "六　");
}

// A custom border's symbols may be 0 to 4 bytes wide, which moves the
// characters' slots: with the border the text was made with, exactly the
// characters are content, whatever the widths of the left symbol, the
// divider and the right symbol.
TEST(PageGridTest, FrameFollowsTheWidthsOfTheBorderSymbols) {
  const PageShape shape{3, 2};
  const std::string_view borders[] = {
      "+ - + | : | + - + + +",          // one byte each
      "┏ ━ ┓ ┃ │ ┃ ┗ ━ ┛ ┯ ┷",          // two (a built-in's widths)
      "<< = >> [[( ! )]] << = >> = =",  // left 3, divider 1, right 3
      "╔ ═ ╗ ║║ ┆ ║║ ╚ ═ ╝ ╤ ╧",        // left 4, divider 2, right 4
  };
  for (std::string_view text : borders) {
    const std::optional<BorderSet> border = parseBorderSet(gbk(text));
    ASSERT_TRUE(border) << text;
    const ConversionResult result =
        convertToPages(gbk("甲乙丙丁戊己"), TraditionalMode::kOff, shape,
                       *border, [] { return true; });
    ASSERT_EQ(result.outcome, ConversionResult::Outcome::kDone) << text;
    GridPage page;
    readGridPage(result.pages, gridShape(shape, *border), &page);
    EXPECT_EQ(inReadingOrder(page, true), "甲乙丙丁戊己") << text;
  }
}

TEST(PageGridTest, SplitPagesCountsLines) {
  struct Case {
    std::string_view text;
    int32_t lines;
    std::vector<std::string_view> want;
  };
  const Case cases[] = {
      {"", 3, {}},
      {"a\r\nb\r\n", 1, {"a\r\n", "b\r\n"}},
      {"a\r\nb\r\nc", 2, {"a\r\nb\r\n", "c"}},
      {"\n\n\n", 2, {"\n\n", "\n"}},
      {"a\r\nb\r\n", 5, {"a\r\nb\r\n"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(splitPages(c.text, c.lines), c.want) << c.text;
  }
}

}  // namespace
}  // namespace calvane
