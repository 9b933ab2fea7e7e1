#include "convert/book/book_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/book/book_page.h"
#include "convert/book/book_stream.h"
#include "convert/book/chinese_numeral.h"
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
// right), a heading's characters in "#...#", a hanging mark in "[...]", a
// run of a note's characters in "(right/left)", a reading dot after its
// character as "·" and a circle as "°"; each leaf's number, chapter and
// outline in *heads; and the rows of the notes' characters in noteRows.
class Collector : public LeafSink {
 public:
  bool takeLeaf(const BookLeaf& leaf) override {
    if (!columns.empty()) columns += '|';
    int column = -1;
    LeafCell::Kind before = LeafCell::Kind::kBody;
    const auto closeNote = [&] {
      if (before == LeafCell::Kind::kNoteRight ||
          before == LeafCell::Kind::kNoteLeft) {
        columns += ")";
      }
      before = LeafCell::Kind::kBody;
    };
    for (const LeafCell& cell : leaf.cells) {
      if (cell.column != column) {
        closeNote();
        if (column >= 0) columns += ' ';
        for (int c = column + 1; c < cell.column; ++c) columns += "_ ";
        column = cell.column;
      }
      const std::string c = text(cell.code);
      switch (cell.kind) {
        case LeafCell::Kind::kBody:
          closeNote();
          columns += c;
          break;
        case LeafCell::Kind::kHeading:
          closeNote();
          columns += "#" + c + "#";
          break;
        case LeafCell::Kind::kHanging:
          closeNote();
          columns += "[" + c + "]";
          break;
        case LeafCell::Kind::kNoteRight:
          if (before == LeafCell::Kind::kNoteLeft) closeNote();
          if (before != LeafCell::Kind::kNoteRight) columns += "(";
          columns += c;
          break;
        case LeafCell::Kind::kNoteLeft:
          if (before == LeafCell::Kind::kNoteRight) columns += "/";
          columns += c;
          break;
      }
      if (cell.kind == LeafCell::Kind::kNoteRight ||
          cell.kind == LeafCell::Kind::kNoteLeft) {
        before = cell.kind;
        noteRows += std::to_string(cell.row);
      }
      if (cell.judou == LeafCell::Judou::kDot) columns += "·";
      if (cell.judou == LeafCell::Judou::kCircle) columns += "°";
    }
    closeNote();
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
  std::string noteRows;
};

Collector layOut(std::string_view source, PageShape shape,
                 std::size_t blockSize = 1 << 20,
                 MarkMode marks = MarkMode::kCells) {
  Collector out;
  BookStream stream(shape, TraditionalMode::kOff, out, marks);
  const GbkText text = gbk(source);
  for (std::size_t i = 0; i < text.size(); i += blockSize)
    stream.feed(text.view().substr(i, blockSize));
  EXPECT_TRUE(stream.finish());
  EXPECT_EQ(utf8(stream.refusal()), "");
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

// A note of n characters with H cells left in its column takes 2H of them
// there, ceil(n / 2) on the right and floor(n / 2) on the left, and goes on
// at the top of the next column, balanced again; the text after it starts
// on a whole cell.
TEST(BookLayoutTest, NotesStandInTwoBalancedSmallColumns) {
  const struct {
    const char* what;
    PageShape shape;
    const char* source;
    const char* columns;
    const char* noteRows;
  } cases[] = {
      {"fewer than the cells left hold",
       {1, 4},
       "一【甲乙丙】二",
       "一(甲乙/丙)二",
       "121"},
      {"more than the cells left hold",
       {1, 4},
       "一二三【甲乙丙】",
       "一二三(甲/乙) (丙)",
       "330"},
      {"a note at a column's foot",
       {1, 4},
       "一二三四【甲乙】五",
       "一二三四 (甲/乙)五",
       "00"},
      {"across a leaf",
       {1, 2},
       "一【甲乙丙丁戊己庚】",
       "一(甲/乙) (丙丁/戊己)|(庚)",
       "1101010"},
      {"one character", {1, 4}, "一【甲】二", "一(甲)二", "1"},
      {"back to back", {1, 4}, "一【甲乙】【丙】二", "一(甲/乙)(丙)二", "112"},
      {"right after a heading",
       {2, 4},
       "# 卷\r\n【甲乙】正文",
       "#卷# (甲/乙)正文",
       "00"},
      {"a whole column's worth and one",
       {1, 2},
       "【甲乙丙丁戊】",
       "(甲乙/丙丁) (戊)",
       "01010"},
      {"empty", {1, 4}, "一【】二", "一二", ""},
      {"marks in a note take its places",
       {1, 4},
       "【甲，乙】",
       "(甲，/乙)",
       "010"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layOut(c.source, c.shape).columns, c.columns) << c.what;
    EXPECT_EQ(layOut(c.source, c.shape).noteRows, c.noteRows) << c.what;
    EXPECT_EQ(layOut(c.source, c.shape, 1).columns, c.columns) << c.what;
  }
}

// 句读: "。？！" a circle and "，；、：" a dot on the character before, the
// other marks left out, the characters closed up; 白文: no marks at all.
TEST(BookLayoutTest, ReadingMarksTakeNoCell) {
  const struct {
    MarkMode marks;
    const char* source;
    const char* columns;
  } cases[] = {
      {MarkMode::kJudou, "学而时习之，不亦说乎？", "学而时习之·不亦说 乎°"},
      {MarkMode::kJudou, "子曰：「学。」……（注）", "子曰·学°注"},
      {MarkMode::kJudou, "，起。\r\n承", "起° 承"},
      // A mark at a paragraph's start follows no character of the one
      // before; after "#" it makes the paragraph text.
      {MarkMode::kJudou, "甲乙\r\n，丙丁", "甲乙 丙丁"},
      {MarkMode::kJudou, "甲乙\r\n#。丙", "甲乙 ＃°丙"},
      {MarkMode::kJudou, "甲乙\r\n##，丙", "甲乙 ＃＃·丙"},
      {MarkMode::kNone, "甲\r\n#。 乙", "甲 ＃　乙"},
      {MarkMode::kJudou, "一【甲，乙】。", "一(甲·/乙°)"},
      {MarkMode::kNone, "子曰：「学而时习之，不亦说乎？」",
       "子曰学而时习之不 亦说乎"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layOut(c.source, {2, 8}, 1 << 20, c.marks).columns, c.columns)
        << c.source;
    EXPECT_EQ(layOut(c.source, {2, 8}, 1, c.marks).columns, c.columns)
        << c.source;
  }
}

// Notes that do not pair up on their lines are refused where the fault
// shows, by the stream and by the check of a whole text alike, and the
// stream hands out nothing more.
TEST(BookLayoutTest, UnpairedNoteBracketsAreRefused) {
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"一【甲", "第1行第2字的“【”没有对应的“】”，请补上或删去！"},
      {"一\r\n二【甲\r\n】", "第2行第2字的“【”没有对应的“】”，请补上或删去！"},
      {"【甲【乙】】", "第1行第3字的“【”在另一个注释里，注释里不能再有注释！"},
      {"ab甲】", "第1行第4字的“】”前面没有对应的“【”！"},
  };
  for (const auto& c : cases) {
    const GbkText text = gbk(c.source);
    const std::optional<NoteProblem> found = findNoteProblem(text);
    ASSERT_TRUE(found) << c.source;
    EXPECT_EQ(utf8(noteProblemMessage(*found)), c.message);
    Collector out;
    BookStream stream({1, 1}, TraditionalMode::kOff, out);
    for (std::size_t i = 0; i < text.size(); ++i)
      (void)stream.feed(text.view().substr(i, 1));
    EXPECT_FALSE(stream.finish()) << c.source;
    EXPECT_EQ(utf8(stream.refusal()), c.message);
    EXPECT_EQ(out.columns.find("甲"), std::string::npos) << out.columns;
  }
  EXPECT_FALSE(findNoteProblem(gbk("一【甲】\r\n【乙】")));
}

TEST(BookLayoutTest, ChaptersNameLeavesAndRestartTheirNumbers) {
  const Collector out =
      layOut("序\r\n# 甲\r\n一二三四五\r\n## 乙\r\n六\r\n# 丙\r\n七", {1, 2});
  EXPECT_EQ(out.columns, "序|#甲# 一二|三四 五|#乙# 六|#丙# 七");
  const std::vector<std::string> heads = {"0:1:", "1:1:甲 1@0=甲", "2:2:甲",
                                          "3:3:甲 2@0=乙", "4:1:丙 1@0=丙"};
  EXPECT_EQ(out.heads, heads);
}

// A heading's name (the chapter's and the outline's) is its first
// kMaxHeadingName characters, up to a note in it; the heading itself is
// laid out whole.
TEST(BookLayoutTest, HeadingNamesAreKeptShort) {
  std::string longName;
  for (std::size_t i = 0; i < kMaxHeadingName + 40; ++i) longName += "甲";
  const Collector out = layOut("# " + longName + "\r\n乙", {8, 21});
  std::string kept;
  for (std::size_t i = 0; i < kMaxHeadingName; ++i) kept += "甲";
  EXPECT_EQ(out.heads.front(), "0:1:" + kept + " 1@0=" + kept);
  std::size_t laidOut = 0;
  for (std::size_t at = 0;
       (at = out.columns.find("#甲#", at)) != std::string::npos; ++at) {
    ++laidOut;
  }
  EXPECT_EQ(laidOut, kMaxHeadingName + 40);
  EXPECT_EQ(layOut("# 卷【注】一\r\n乙", {2, 4}).heads.front(),
            "0:1:卷 1@0=卷");
}

// The title stands at the head of the centre column as the body shows its
// characters: ASCII in full-width forms, one to a cell, and those GBK
// cannot hold kept.
TEST(BookPageTest, TitleIsShownAsTheBodyShowsIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"ABC书名", "ＡＢＣ书名"}, {"Vol1", "Ｖｏｌ１"}, {"A", "Ａ"},
      {"论 语", "论　语"},       {"𠀀书😀", "𠀀书😀"},
  };
  for (const auto& [title, shown] : cases) {
    BookOptions options;
    options.title = carriedText(title);
    BookPage page;
    composeBookPage(BookLeaf{}, bookGeometry({8, 21}, 14, options), options,
                    LeafPart::kWhole, &page);
    std::string centre;
    for (const BookChar& c : page.chars) {
      if (c.role != BookChar::Role::kCentre) continue;
      if (c.carried != 0) {
        appendUtf8(centre, c.carried);
      } else {
        centre += text(c.code);
      }
    }
    EXPECT_EQ(centre, std::string(shown) + "一") << title;
  }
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
