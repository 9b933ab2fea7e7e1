#include "convert/book_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/book_stream.h"
#include "convert/chinese_numeral.h"
#include "tests/core/test_util.h"

namespace calvane {
namespace {

using ::calvane::testing::gbk;
using ::calvane::testing::utf8;

std::string text(uint16_t code) {
  return utf8(std::string{static_cast<char>(code >> 8),
                          static_cast<char>(code & 0xFF)});
}

// The leaves as "|"-separated leaves of " "-separated columns (from the
// right), a heading's characters in "#...#", a hanging mark in "[...]";
// and each leaf's number, chapter and outline in *heads.
class Collector : public LeafSink {
 public:
  bool takeLeaf(const BookLeaf& leaf) override {
    if (!columns.empty()) columns += '|';
    int column = -1;
    for (const LeafCell& cell : leaf.cells) {
      if (cell.column != column) {
        if (column >= 0) columns += ' ';
        for (int c = column + 1; c < cell.column; ++c) columns += "_ ";
        column = cell.column;
      }
      const std::string c = text(cell.code);
      switch (cell.kind) {
        case LeafCell::Kind::kBody:
          columns += c;
          break;
        case LeafCell::Kind::kHeading:
          columns += "#" + c + "#";
          break;
        case LeafCell::Kind::kHanging:
          columns += "[" + c + "]";
          break;
      }
    }
    std::string head = std::to_string(leaf.index) + ":" +
                       std::to_string(leaf.number) + ":" + utf8(leaf.chapter);
    for (const OutlineEntry& e : leaf.outline) {
      head += " " + std::to_string(e.level) + "@" + std::to_string(e.column) +
              "=" + utf8(e.title);
    }
    heads.push_back(head);
    return true;
  }
  std::string columns;
  std::vector<std::string> heads;
};

Collector layOut(std::string_view source, PageShape shape,
                 std::size_t blockSize = 1 << 20) {
  Collector out;
  BookStream stream(shape, TraditionalMode::kOff, out);
  const GbkText text = gbk(source);
  for (std::size_t i = 0; i < text.size(); i += blockSize)
    stream.feed(text.view().substr(i, blockSize));
  EXPECT_TRUE(stream.finish());
  return out;
}

struct LayoutCase {
  const char* what;
  PageShape shape;
  const char* source;
  const char* columns;
};

TEST(BookLayoutTest, PlacesCellsByTheBreakRules) {
  const LayoutCase cases[] = {
      {"paragraph ends start a new column, the leaf fills from the right",
       {1, 4},
       "一二三四五\r\n六",
       "一二三四 五|六"},
      {"a blank line is a blank column", {2, 4}, "一\r\n\r\n二", "一 _ 二"},
      {"a closing mark brings the character before it down",
       {2, 4},
       "一二三四。五",
       "一二三 四。五"},
      {"two closing marks bring it down too",
       {2, 4},
       "一二三四。」五",
       "一二三 四。﹂五"},
      {"a closing mark after a full column ending in one",
       {2, 4},
       "一二三。」五",
       "一二 三。﹂五"},
      {"an opening mark at a foot starts the next column",
       {2, 4},
       "一二三「四」",
       "一二三 ﹁四﹂"},
      {"the character before and the opening mark before it",
       {2, 4},
       "一二「三」",
       "一二 ﹁三﹂"},
      {"a mark that would empty the column hangs in its foot",
       {2, 1},
       "一。二",
       "一[。] 二"},
      {"the rule holds across leaves", {1, 2}, "一二三四。", "一二 三|四。"},
      {"a text shorter than a half-leaf", {8, 21}, "一二", "一二"},
      {"a chapter heading at the end of a leaf starts the next",
       {1, 2},
       "一二三四\r\n# 卷二\r\n五",
       "一二 三四|#卷##二# 五"},
      {"a section heading never takes a leaf's last column",
       {1, 2},
       "一二\r\n## 节\r\n三",
       "一二|#节# 三"},
      {"a hash without a space is text", {2, 4}, "#一\r\n##二", "＃一 ＃＃二"},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(layOut(c.source, c.shape).columns, c.columns) << c.what;
    // However the text is cut into blocks.
    EXPECT_EQ(layOut(c.source, c.shape, 1).columns, c.columns) << c.what;
  }
}

TEST(BookLayoutTest, ChaptersNameLeavesAndRestartTheirNumbers) {
  const Collector out =
      layOut("序\r\n# 甲\r\n一二三四五\r\n## 乙\r\n六\r\n# 丙\r\n七", {1, 2});
  EXPECT_EQ(out.columns, "序|#甲# 一二|三四 五|#乙# 六|#丙# 七");
  const std::vector<std::string> heads = {"0:1:", "1:1:甲 1@0=甲", "2:2:甲",
                                          "3:3:甲 2@0=乙", "4:1:丙 1@0=丙"};
  EXPECT_EQ(out.heads, heads);
}

TEST(BookLayoutTest, ChineseNumerals) {
  const std::pair<int64_t, const char*> cases[] = {{1, "一"},
                                                   {10, "十"},
                                                   {11, "十一"},
                                                   {20, "二十"},
                                                   {21, "二十一"},
                                                   {100, "一百"},
                                                   {101, "一百零一"},
                                                   {110, "一百一十"},
                                                   {999, "九百九十九"},
                                                   {1005, "一千零五"},
                                                   {10010, "一万零一十"},
                                                   {20000, "二万"}};
  for (const auto& [n, expected] : cases)
    EXPECT_EQ(utf8(chineseNumeral(n)), expected) << n;
}

}  // namespace
}  // namespace calvane
