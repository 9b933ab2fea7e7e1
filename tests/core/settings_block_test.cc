// The settings block of a book file, read and written through the option
// table, and presets applied where they are given.
#include "convert/options/settings_block.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "convert/book/book_presets.h"
#include "convert/options/option_table.h"

namespace calvane {
namespace {

// "name=value" for each setting, in order.
std::vector<std::string> named(const SettingsBlock& block) {
  std::vector<std::string> out;
  for (const Assignment& a : block.settings)
    out.push_back(std::string(a.spec->name) + "=" + a.value);
  return out;
}

TEST(SettingsBlockTest, GoodBlocks) {
  const struct {
    std::string text;
    std::vector<std::string> settings;
    std::string body;  // the text after the block
    int lines;
  } cases[] = {
      {"---\nstyle: book\ntitle: 论语\n---\n子曰",
       {"style=book", "title=论语"},
       "子曰",
       4},
      // Line ends of Windows, a byte order mark, comments, blank lines,
      // spaces around the colon, quotes and what they keep.
      {"\xEF\xBB\xBF---\r\n# 书的设置\r\n\r\n  author :  孔子弟子  \r\n"
       "judou-colour: \"#c00000\"\r\ntitle: \"  say \\\"hi\\\" \\\\ \"\r\n"
       "---\r\n甲\r\n",
       {"author=孔子弟子", "judou-colour=#c00000", "title=  say \"hi\" \\ "},
       "甲\r\n",
       7},
      // Switches and ways take words; a word's case as the option reads it.
      {"---\nno-rules: false\nkinsoku: true\ntraditional: words\n"
       "paper: a5\npunctuation: CENTER\n---\n",
       {"no-rules=false", "kinsoku=true", "traditional=words", "paper=a5",
        "punctuation=CENTER"},
       "",
       7},
      // The last line of the file may close the block without a break.
      {"---\ncolumns: 5\n---", {"columns=5"}, "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto read = readSettingsBlock(c.text);
    ASSERT_TRUE(std::holds_alternative<SettingsBlock>(read))
        << std::get<SettingsBlockProblem>(read).message;
    const SettingsBlock& block = std::get<SettingsBlock>(read);
    EXPECT_EQ(named(block), c.settings);
    EXPECT_EQ(c.text.substr(block.bodyStart), c.body);
    EXPECT_EQ(block.lines, c.lines);
  }
}

// Texts that do not open with a block are the text as they stand.
TEST(SettingsBlockTest, TextsWithoutABlock) {
  for (const std::string text :
       {"", "---", "--- \n", "----\n---\n", "子曰\n---\n", " ---\n---\n",
        "-\xE2\x80\x94-\n"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(opensSettingsBlock(text));
    const auto read = readSettingsBlock(text);
    ASSERT_TRUE(std::holds_alternative<SettingsBlock>(read));
    EXPECT_TRUE(std::get<SettingsBlock>(read).settings.empty());
    EXPECT_EQ(std::get<SettingsBlock>(read).bodyStart, 0u);
  }
}

TEST(SettingsBlockTest, BadBlocksAreRefusedByLine) {
  const struct {
    std::string text;
    int line;
    std::string message;
  } cases[] = {
      {"---\ntitle: 论语\ntitel: x\n---\n", 3, "第3行：未知的设置“titel”"},
      {"---\nframe: triple\n---\n", 2,
       "第2行：未知的版框“triple”，请用 double、single 或 sides"},
      {"---\n\nnote-size: 2\n---\n", 3,
       "第3行：夹注字号“2”不对，请用 0.3 到 0.9 "
       "之间的数（正文字号的几分之几）"},
      {"---\nno-rules: yes\n---\n", 2,
       "第2行：开关“no-rules”的值“yes”不对，请用 true 或 false"},
      {"---\ntitle 论语\n---\n", 2,
       "第2行：设置“title 论语”应写成“名称: 值”，例如“title: 论语”"},
      {"---\nencoding: gbk\n---\n", 2,
       "第2行：设置“encoding”只能在命令行上给出，不能写在设置块里"},
      {"---\nsettings-block: x\n---\n", 2, "第2行：未知的设置“settings-block”"},
      {"---\ntitle: \"论语\n---\n", 2,
       "第2行：设置“title”的值少了结尾的双引号"},
      {"---\ntitle: 论语\n子曰\n", 1,
       "第1行：设置块没有用一行“---”结束（设置块最多 64 KiB）；"
       "文本不是以设置块开头的话，第一行不能是“---”"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto read = readSettingsBlock(c.text);
    ASSERT_TRUE(std::holds_alternative<SettingsBlockProblem>(read));
    EXPECT_EQ(std::get<SettingsBlockProblem>(read).line, c.line);
    EXPECT_EQ(std::get<SettingsBlockProblem>(read).message, c.message);
  }
  // Past the longest block, a block is taken as never closed.
  std::string huge = "---\n";
  while (huge.size() <= kMaxSettingsBlock) huge += "title: 论语\n";
  huge += "---\n";
  EXPECT_EQ(std::get<SettingsBlockProblem>(readSettingsBlock(huge)).line, 1);
}

// Every value a block can hold comes back as it went out.
TEST(SettingsBlockTest, WrittenBlocksReadBackTheSame) {
  std::vector<Assignment> given;
  const auto give = [&](std::string_view name, std::string value) {
    given.push_back({findOption(name), std::move(value), 0});
  };
  give("style", "book");
  give("title", " 论语 #1 \"集注\" ");
  give("author", "");
  give("no-rules", "true");
  give("traditional", "hongkong");
  give("judou-colour", "#c00000");
  give("columns", "8");
  const Options o = withSettings(Options{}, given);
  const std::string text = writeSettingsBlock(o);
  ASSERT_TRUE(text.starts_with("---\n") && text.ends_with("---\n")) << text;
  const auto read = readSettingsBlock(text + "子曰");
  ASSERT_TRUE(std::holds_alternative<SettingsBlock>(read))
      << std::get<SettingsBlockProblem>(read).message;
  const Options back =
      withSettings(Options{}, std::get<SettingsBlock>(read).settings);
  for (const OptionSpec& spec : optionTable()) {
    SCOPED_TRACE(spec.name);
    EXPECT_EQ(valuesOf(back, spec), valuesOf(o, spec));
  }
  EXPECT_EQ(writeSettingsBlock(Options{}), "");
}

// A preset sets its values where it stands: what comes after it changes
// them, what comes before is overwritten; the command line comes last.
TEST(SettingsBlockTest, PresetsApplyWhereTheyStand) {
  const OptionSpec* preset = findOption("preset");
  const OptionSpec* frame = findOption("frame");
  Options after = withSettings(
      Options{}, std::vector<Assignment>{{preset, "siku"}, {frame, "single"}});
  EXPECT_EQ(after.frame, "single");
  EXPECT_EQ(after.frameColour, "#b22222");
  EXPECT_EQ(after.columns, "8");
  Options before = withSettings(
      Options{}, std::vector<Assignment>{{frame, "single"}, {preset, "siku"}});
  EXPECT_EQ(before.frame, "double");
  Options commandLine;
  commandLine.commandLine = {{frame, "sides", 0}};
  EXPECT_EQ(
      withSettings(commandLine, std::vector<Assignment>{{preset, "zhonghua"}})
          .frame,
      "sides");
  // Every preset's lines are settings the table takes.
  for (const BookPreset& p : bookPresets()) {
    SCOPED_TRACE(p.name);
    const auto read =
        readSettingsBlock("---\n" + std::string(p.settings) + "---\n");
    EXPECT_TRUE(std::holds_alternative<SettingsBlock>(read))
        << std::get<SettingsBlockProblem>(read).message;
    EXPECT_FALSE(checkValue(*preset, p.name));
  }
}

// Each preset gives the edition's look as it is known: the shape, the
// frame, the fish tails, the centre column, the leaf numbers and the
// colours of the rules and the paper.
TEST(SettingsBlockTest, PresetsGiveTheirEditionsLook) {
  struct Look {
    const char* preset;
    const char* columns;
    const char* chars;
    const char* frame;
    const char* fishTail;
    const char* centreWidth;
    const char* titleSize;
    const char* numerals;
    const char* leafNumbers;
    const char* frameColour;
    const char* paperColour;
  };
  const Look looks[] = {
      // 四库全书: 朱丝栏, a narrower centre column with a larger title.
      {"siku", "8", "21", "double", "single", "1.1", "1", "chinese", "chapter",
       "#b22222", "#fbf7ee"},
      // 中华书局: page numbers in Arabic numerals through the book.
      {"zhonghua", "10", "20", "single", "none", "1.5", "0.8", "arabic", "book",
       "#000000", "#ffffff"},
      // 乌丝栏: black rules on a warm paper.
      {"wusi", "8", "21", "double", "single", "1.5", "0.8", "chinese",
       "chapter", "#1a1a1a", "#f4ead5"},
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(look.preset);
    const Options o = withSettings(
        Options{},
        std::vector<Assignment>{{findOption("preset"), look.preset}});
    EXPECT_EQ(o.columns, look.columns);
    EXPECT_EQ(o.chars, look.chars);
    EXPECT_EQ(o.frame, look.frame);
    EXPECT_EQ(o.fishTail, look.fishTail);
    EXPECT_EQ(o.mouth, "white");
    EXPECT_FALSE(o.noRules);
    EXPECT_EQ(o.centreWidth, look.centreWidth);
    EXPECT_EQ(o.titleSize, look.titleSize);
    EXPECT_EQ(o.numerals, look.numerals);
    EXPECT_EQ(o.leafNumbers, look.leafNumbers);
    EXPECT_EQ(o.frameColour, look.frameColour);
    EXPECT_EQ(o.paperColour, look.paperColour);
  }
}

}  // namespace
}  // namespace calvane
