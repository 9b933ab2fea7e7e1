#include "convert/book/book_layout.h"

#include <gtest/gtest.h>

#include <span>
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

// The marks beside a character: "<" before the first of a line's run and
// ">" after its last, "_" after a character with a straight line, "~" with
// a wavy one, "c" with a circle, "d" with a dot.
std::string marked(const LeafCell& cell, const std::string& c) {
  std::string out;
  if (cell.marks & LeafCell::kLineFirst) out += "<";
  out += c;
  if (cell.marks & LeafCell::kProperLine) out += "_";
  if (cell.marks & LeafCell::kTitleLine) out += "~";
  if (cell.marks & LeafCell::kCircled) out += "c";
  if (cell.marks & LeafCell::kDotted) out += "d";
  if (cell.marks & LeafCell::kLineLast) out += ">";
  return out;
}

// The leaves as "|"-separated leaves of " "-separated columns (from the
// right), a raised column led by "^" and its rise, a heading's characters
// in "#...#", a hanging mark in "[...]", a run of a note's characters in
// "(right/left)", the marks beside a character as marked() shows them, a
// reading dot after its character as "·" and a circle as "°"; each leaf's
// number, chapter and outline in *heads; the rows of the notes' characters
// in noteRows; and each leaf's comments ("|"-separated) in comments, a run
// of them down one column as "s" (side) or "h" (head), the column, "@", the
// first slot, ":" and the characters.
class Collector : public LeafSink {
 public:
  bool takeLeaf(const BookLeaf& leaf) override {
    if (leaf.index > 0) comments += '|';
    const CommentCell* last = nullptr;
    for (const CommentCell& c : leaf.comments) {
      if (last == nullptr || last->kind != c.kind || last->column != c.column ||
          last->slot + 1 != c.slot) {
        if (last != nullptr) comments += ' ';
        comments += (c.kind == CommentCell::Kind::kSide ? "s" : "h") +
                    std::to_string(c.column) + "@" + std::to_string(c.slot) +
                    ":";
      }
      comments += text(c.code);
      if (c.judou == LeafCell::Judou::kDot) comments += "·";
      if (c.judou == LeafCell::Judou::kCircle) comments += "°";
      last = &c;
    }
    if (leaf.index > 0) columns += '|';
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
        if (const int rise = leaf.raised[static_cast<std::size_t>(column)])
          columns += "^" + std::to_string(rise);
      }
      const std::string c = marked(cell, text(cell.code));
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
  std::string comments;
};

// In the layout's own room for comments unless given: one side comment's
// character a row, a head column a column of four characters (three, two,
// one over a column raised by one, two, three rows).
Collector layOut(std::string_view source, PageShape shape,
                 std::size_t blockSize = 1 << 20,
                 MarkMode marks = MarkMode::kCells, CommentRoom room = {}) {
  Collector out;
  BookStream stream(shape, TraditionalMode::kOff, out, marks, room);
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

// Each case's columns, however the text is cut into blocks.
void expectColumns(std::span<const LayoutCase> cases) {
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(layOut(c.source, c.shape).columns, c.columns) << c.what;
    EXPECT_EQ(layOut(c.source, c.shape, 1).columns, c.columns) << c.what;
  }
}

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
  expectColumns(cases);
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

// No small column of a note begins with a closing mark or ends with an
// opening one, and a "｜" splits a note that fits in its column.
TEST(BookLayoutTest, NotesKeepMarksOffTheirSmallColumnsEdges) {
  const LayoutCase cases[] = {
      {"the split between the small columns moves up",
       {1, 2},
       "【甲乙，丙】",
       "(甲/乙，) (丙)"},
      {"the mark goes to the end of the right small column",
       {1, 3},
       "【甲乙，丙】",
       "(甲乙，/丙)"},
      {"the next column does not begin with the mark",
       {1, 2},
       "【甲乙丙丁，戊】",
       "(甲乙/丙) (丁，/戊)"},
      {"an opening mark does not end a small column",
       {1, 2},
       "【甲「乙丙】",
       "(甲/﹁乙) (丙)"},
      {"a bar splits a note that fits",
       {1, 4},
       "一【甲乙丙｜丁】",
       "一(甲乙丙/丁)"},
      {"a bar where a note does not fit is left out",
       {1, 2},
       "【甲乙丙丁戊｜己】",
       "(甲乙/丙丁) (戊/己)"},
  };
  expectColumns(cases);
}

// Each key of the markup laid out, as the leaves' columns and comments
// show it; whatever block the text is cut into.
TEST(BookLayoutTest, MarkupKeysLayOut) {
  const struct {
    const char* what;
    PageShape shape;
    MarkMode marks;
    const char* source;
    const char* columns;
    const char* comments;
  } cases[] = {
      {"a name's line",
       {2, 4},
       MarkMode::kCells,
       "一〖专：王安石〗二",
       "一<王_安_石_> 二",
       ""},
      {"two names side by side stay two runs",
       {2, 4},
       MarkMode::kCells,
       "〖专：甲乙〗〖专：丙〗",
       "<甲_乙_><丙_>",
       ""},
      {"a title's wavy line across a column break",
       {2, 4},
       MarkMode::kJudou,
       "一二《史记项羽》",
       "一二<史~记~ 项~羽~>",
       ""},
      {"nested titles draw one line",
       {2, 8},
       MarkMode::kNone,
       "读《史记·〈项羽本纪〉》毕",
       "读<史~记~项~羽~本~纪~>毕",
       ""},
      {"a title not closed ends with its paragraph",
       {2, 4},
       MarkMode::kJudou,
       "《甲乙\r\n丙",
       "<甲~乙~> 丙",
       ""},
      {"titles with marks in cells are marks",
       {2, 4},
       MarkMode::kCells,
       "《书》",
       "︽书︾",
       ""},
      {"circles and dots, a line with them",
       {2, 8},
       MarkMode::kCells,
       "〖圈：甲乙〗〖点：丙〗〖专：〖圈：丁〗戊〗",
       "甲c乙c丙d<丁_c戊_>",
       ""},
      {"a name in a note",
       {1, 4},
       MarkMode::kCells,
       "【〖专：甲乙〗丙】",
       "(<甲_乙_>/丙)",
       ""},
      {"a key's brackets that open no key are text",
       {2, 8},
       MarkMode::kCells,
       "〖注〗〖换〗〖专：〖注〗〗",
       "〖注〗〖换〗<〖_注_ 〗_>",
       ""},
      {"a side comment level with the character before it",
       {1, 4},
       MarkMode::kCells,
       "一二〖批：甲乙〗三",
       "一二三",
       "s0@1:甲乙"},
      {"a side comment across a column",
       {1, 4},
       MarkMode::kCells,
       "一二三〖批：甲乙丙丁〗",
       "一二三",
       "s0@2:甲乙 s1@0:丙丁"},
      {"a side comment across a leaf, onto a blank one",
       {1, 2},
       MarkMode::kCells,
       "一二三〖批：甲乙丙丁戊〗",
       "一二 三|",
       "s1@0:甲乙|s0@0:丙丁 s1@0:戊"},
      {"a side comment after the one before",
       {1, 4},
       MarkMode::kCells,
       "一〖批：甲乙〗二〖批：丙〗",
       "一二",
       "s0@0:甲乙丙"},
      {"a side comment goes down with its character",
       {1, 3},
       MarkMode::kCells,
       "一二三〖批：甲〗。",
       "一二 三。",
       "s1@0:甲"},
      {"a reading mark after a comment is the body's",
       {1, 4},
       MarkMode::kJudou,
       "学〖批：好，〗，习",
       "学·习",
       "s0@0:好·"},
      {"a head comment over its column, in small columns",
       {2, 4},
       MarkMode::kCells,
       "一\r\n二〖眉：甲乙丙丁戊〗",
       "一 二",
       "h1@0:甲乙丙丁 h2@0:戊"},
      {"a head comment onto the next leaf",
       {1, 4},
       MarkMode::kCells,
       "一〖眉：甲乙丙丁戊己庚辛壬癸〗",
       "一|",
       "h0@0:甲乙丙丁 h1@0:戊己庚辛|h0@0:壬癸"},
      {"a head comment over a raised column holds less",
       {1, 4},
       MarkMode::kCells,
       "〖抬〗一〖眉：甲乙丙丁〗",
       "^1一",
       "h0@0:甲乙丙 h1@0:丁"},
      {"a raised column holds more",
       {2, 4},
       MarkMode::kCells,
       "〖抬〗一二三四五",
       "^1一二三四五",
       ""},
      {"raised by two in a new column",
       {2, 4},
       MarkMode::kCells,
       "一〖抬：2〗二三",
       "一 ^2二三",
       ""},
      {"raised at a leaf's last column",
       {1, 4},
       MarkMode::kCells,
       "一\r\n〖抬〗二",
       "一 ^1二",
       ""},
      {"raised when the leaf is full",
       {1, 4},
       MarkMode::kCells,
       "一\r\n二\r\n〖抬〗三",
       "一 二|^1三",
       "|"},
      {"raised by none: a new column",
       {2, 4},
       MarkMode::kCells,
       "一〖抬：0〗二",
       "一 二",
       ""},
      {"a new leaf", {1, 2}, MarkMode::kCells, "一〖换叶〗二", "一|二", "|"},
      {"a new leaf where one begins",
       {1, 2},
       MarkMode::kCells,
       "〖换叶〗一二三四〖换叶〗五",
       "一二 三四|五",
       "|"},
      {"a new half-leaf",
       {2, 2},
       MarkMode::kCells,
       "一〖换半叶〗二",
       "一 _ 二",
       ""},
      {"a new half-leaf from the left half",
       {2, 2},
       MarkMode::kCells,
       "一二三四五〖换半叶〗六",
       "一二 三四 五|六",
       "|"},
      {"the closing line in the half-leaf's last column",
       {2, 2},
       MarkMode::kCells,
       "一\r\n〖尾：终〗",
       "一 终",
       ""},
      {"the closing line when the half-leaf is full",
       {2, 2},
       MarkMode::kCells,
       "一二三〖尾：终〗",
       "一二 三 _ 终",
       ""},
      {"the text after the closing line",
       {2, 2},
       MarkMode::kCells,
       "一〖尾：终〗二",
       "一 终 二",
       ""},
  };
  for (const auto& c : cases) {
    for (const std::size_t block : {std::size_t{1} << 20, std::size_t{1}}) {
      const Collector out = layOut(c.source, c.shape, block, c.marks);
      EXPECT_EQ(out.columns, c.columns) << c.what << ": " << out.columns;
      EXPECT_EQ(out.comments, c.comments) << c.what << ": " << out.comments;
    }
  }
}

// A text in traditional characters, or turned into them by words before
// the layout reads it, names its keys so.
TEST(BookLayoutTest, KeysReadInTraditionalCharacters) {
  for (const char* source :
       {"〖專：王安石〗〖點：甲〗〖換葉〗二〖換半葉〗三",
        "〖专：王安石〗〖点：甲〗〖换叶〗二〖换半叶〗三"}) {
    Collector out;
    BookStream stream({2, 4}, TraditionalMode::kWords, out);
    (void)stream.feed(gbk(source).view());
    EXPECT_TRUE(stream.finish()) << source;
    EXPECT_EQ(out.columns, "<王_安_石_>甲d|二 _ 三") << source;
  }
}

// The body stands where it stands without the comments.
TEST(BookLayoutTest, CommentsNeverMoveTheBody) {
  const char* const sources[][2] = {
      {"一二〖批：甲乙丙丁戊己〗三四五六七", "一二三四五六七"},
      {"一〖眉：甲乙丙丁戊己庚辛〗二【注文】三", "一二【注文】三"},
      {"天地玄黄〖批：甲〗，宇宙洪荒〖眉：乙〗。", "天地玄黄，宇宙洪荒。"},
  };
  for (const auto& [marked, plain] : sources) {
    for (const MarkMode marks : {MarkMode::kCells, MarkMode::kJudou}) {
      EXPECT_EQ(layOut(marked, {1, 3}, 1 << 20, marks).columns,
                layOut(plain, {1, 3}, 1 << 20, marks).columns)
          << marked;
    }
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
// Notes and markup that do not pair up on their lines, or stand where
// they cannot, are refused where the fault shows, by the stream and by the
// check of a whole text alike, and the stream hands out nothing more.
TEST(BookLayoutTest, MarkupThatCannotStandIsRefused) {
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"一【甲", "第1行第2字的“【”没有对应的“】”，请补上或删去！"},
      {"一\r\n二【甲\r\n】", "第2行第2字的“【”没有对应的“】”，请补上或删去！"},
      {"【甲【乙】】", "第1行第3字的“【”在另一个注释里，注释里不能再有注释！"},
      {"ab甲】", "第1行第4字的“】”前面没有对应的“【”！"},
      {"一\r\n二〖批：甲", "第2行第2字的“〖批”没有对应的“〗”，请补上或删去！"},
      {"〖专", "第1行第1字的“〖专”没有对应的“〗”，请补上或删去！"},
      {"【〖专：甲】〗", "第1行第2字的“〖专”没有对应的“〗”，请补上或删去！"},
      {"〖批〗甲", "第1行第1字的“〖批〗”要有文字，请写成“〖批：文字〗”！"},
      {"〖眉：〗甲", "第1行第1字的“〖眉〗”要有文字，请写成“〖眉：文字〗”！"},
      {"〖换半叶：甲〗",
       "第1行第1字的“〖换半叶〗”不能带文字，请写成“〖换半叶〗”！"},
      {"〖抬：4〗甲",
       "第1行第1字的“〖抬〗”只能带0到3的数字，例如“〖抬：2〗”！"},
      {"〖抬：12〗甲",
       "第1行第1字的“〖抬〗”只能带0到3的数字，例如“〖抬：2〗”！"},
      {"甲【〖眉：乙〗】", "第1行第3字的“〖眉〗”不能写在夹注里！"},
      {"〖批：〖圈：甲〗〗", "第1行第4字的“〖圈〗”不能写在“〖批〗”里！"},
      {"〖专：【甲】〗", "第1行第4字的“【”不能写在“〖专〗”里！"},
      {"〖圈：甲〖换叶〗〗", "第1行第5字的“〖换叶〗”不能写在“〖圈〗”里！"},
  };
  for (const auto& c : cases) {
    const GbkText text = gbk(c.source);
    const std::optional<MarkupProblem> found = findMarkupProblem(text);
    ASSERT_TRUE(found) << c.source;
    EXPECT_EQ(utf8(markupProblemMessage(*found)), c.message);
    Collector out;
    BookStream stream({1, 1}, TraditionalMode::kOff, out);
    for (std::size_t i = 0; i < text.size(); ++i)
      (void)stream.feed(text.view().substr(i, 1));
    EXPECT_FALSE(stream.finish()) << c.source;
    EXPECT_EQ(utf8(stream.refusal()), c.message);
    EXPECT_EQ(out.columns.find("甲"), std::string::npos) << out.columns;
  }
  for (const char* fine : {"一【甲】\r\n【乙】", "【〖专：甲〗】〗",
                           "〗〖〖注〗", "〖专：〖圈：甲〗〖批：乙〗〗"}) {
    EXPECT_FALSE(findMarkupProblem(gbk(fine))) << fine;
  }
  // A book file's lines are counted after its settings block.
  Collector out;
  BookStream stream({1, 1}, TraditionalMode::kOff, out, MarkMode::kCells, {},
                    5);
  (void)stream.feed(gbk("一\r\n〖批：甲").view());
  EXPECT_FALSE(stream.finish());
  EXPECT_EQ(utf8(stream.refusal()),
            "第6行第1字的“〖批”没有对应的“〗”，请补上或删去！");
}

// The layout takes a character for no mark by its code's row alone (the
// symbols' rows A1 to A9): every mark, of the reading marks and of the
// break rules, must stand there.
TEST(BookLayoutTest, EveryMarkStandsInTheSymbolsRows) {
  for (uint32_t code = 0; code <= 0xFFFF; ++code) {
    if (markKind(static_cast<uint16_t>(code)) == MarkKind::kNotAMark) continue;
    EXPECT_TRUE(code >= 0xA1A1 && code <= 0xA9FE) << std::hex << code;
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
