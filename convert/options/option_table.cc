/*
 * Defines the table of every option: its name, kind, allowed choices, bounds, help text and the
 * Options member it fills. The functions here all work through that table. findOption and
 * findChoice look up rows and words, checkValue returns a message for a bad value or nothing,
 * assign stores a value into Options through the row's member pointer, and valuesOf reads it back
 * out. withSettings rebuilds Options from a settings block and then the command line, so
 * command-line values win. assign relies on checkValue having passed, because it dereferences
 * findChoice's result for word options.
 */
#include "convert/options/option_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "convert/book/book_presets.h"

namespace calvane {
namespace {

// The encoding row sets caseSensitive to false, so "UTF-8" matches "utf-8". assign then maps the
// matched word to an Encoding.
constexpr OptionChoice kEncodings[] = {
    {"utf-8", "UTF-8"}, {"gb18030", "GB18030"}, {"gbk", "GBK"}};
constexpr OptionChoice kFormats[] = {
    {"text", "文本"}, {"pdf", "PDF"}, {"png", "PNG"}, {"svg", "SVG"}};
// checkValue also accepts true and false for this kind. assign turns "true" into "char" and
// "false" into kOff.
constexpr OptionChoice kWays[] = {{"char", "逐字"},
                                  {"words", "按词"},
                                  {"taiwan", "按词（台湾字形）"},
                                  {"hongkong", "按词（香港字形）"}};
// Matched without regard to case. assign stores the table's own word, so "a4" is stored as "A4".
constexpr OptionChoice kPapers[] = {{"A4", "A4"},
                                    {"A5", "A5"},
                                    {"B5", "B5"},
                                    {"letter", "Letter"},
                                    {"fit", "合适"}};
constexpr OptionChoice kPunctuations[] = {{"corner", "右上（大陆）"},
                                          {"centre", "居中（台港）"},
                                          {"judou", "句读", "book"},
                                          {"none", "白文", "book"}};
// findChoice matches the alias's word and then returns the choice whose word equals the alias's
// label, so "center" is checked and stored as "centre".
constexpr OptionChoice kPunctuationAliases[] = {{"center", "centre"}};
constexpr OptionChoice kFrames[] = {
    {"double", "四周双边"}, {"single", "四周单边"}, {"sides", "左右双边"}};
constexpr OptionChoice kFishTails[] = {
    {"single", "单鱼尾"}, {"double", "双鱼尾"}, {"none", "无鱼尾"}};
constexpr OptionChoice kMouths[] = {{"white", "白口"}, {"black", "黑口"}};
constexpr OptionChoice kLeaves[] = {{"whole", "整叶"}, {"half", "半叶"}};

// notRight appends this hint after the rejected value in every colour error.
constexpr std::string_view kColourHint = "请用 #rrggbb 的形式，例如 #c00000";

// The rows: the help lists them in this order.
const OptionSpec kTable[] = {
    // The text pages.
    {.name = "columns",
     .valueName = "TEXT",
     .help = "每页竖行数（默认 10；刻本为每半叶的行数，默认 8）",
     .label = "每半叶行数",
     .group = "版式",
     .storedKey = "每半叶行数",
     .value = &Options::columns},
    {.name = "chars",
     .valueName = "TEXT",
     .help = "每竖行字数（默认 10；刻本默认 21）；每页最多\n"
             "25 万个字格（竖行数×每竖行字数，SVG 约 2 万个字），\n"
             "一页最多占约 250 MB 内存",
     .label = "每行字数",
     .group = "版式",
     .storedKey = "每行字数",
     .value = &Options::chars},
    {.name = "border",
     .valueName = "NAME",
     .help = "边框：默认1、默认2、默认3（默认 默认1），\n"
             "或在窗口里设计并保存的自定义边框的名称",
     .value = &Options::border},
    {.name = "border-text",
     .valueName = "TEXT",
     .help = "边框的十一个符号，以单个空格分隔；优先于 --border",
     .value = &Options::borderText},
    {.name = "traditional",
     .valueName = "WAY",
     .kind = OptionKind::kWays,
     .choices = kWays,
     .what = "繁体方式",
     .help = "先把简体字转换为繁体字。WAY：char 逐字（默认），\n"
             "words 按词，taiwan 按词并用台湾字形，\n"
             "hongkong 按词并用香港字形"},
    {.name = "kinsoku",
     .kind = OptionKind::kSwitch,
     .help = "避头尾：句号、逗号、后引号等不放在竖行的开头，\n"
             "前引号、前括号不放在竖行的末尾（把前一行末的字\n"
             "一起移到下一行）",
     .flag = &Options::kinsoku},
    {.name = "encoding",
     .valueName = "ENC",
     .kind = OptionKind::kWord,
     .choices = kEncodings,
     .caseSensitive = false,
     .what = "编码",
     .help = "输入和输出的编码：utf-8（默认）、gb18030 或 gbk\n"
             "utf-8、gb18030：换行统一为 CR LF，每个字符都保留；\n"
             "带字节顺序标记的 UTF-16 也按 UTF-16 读入；\n"
             "gbk：按原样读写字节，含零字节的输入被拒绝",
     .places = kOnCommandLine},
    {.name = "o",
     .shortName = 'o',
     .valueName = "FILE",
     .kind = OptionKind::kFile,
     .help = "输出文件；失败或被中断时原有文件保持不变，\n"
             "也不留下临时文件。FILE 为符号链接时写入它指向的\n"
             "文件；为 - 时写标准输出（名为 - 的文件请写 ./-）",
     .places = kOnCommandLine},

    // Pictures.
    {.name = "format",
     .valueName = "FORMAT",
     .kind = OptionKind::kWord,
     .choices = kFormats,
     .what = "格式",
     .help = "text（默认）、pdf、png 或 svg；不给时按 -o 文件的\n"
             "扩展名（.pdf、.png、.svg）决定，否则为 text。\n"
             "PDF 每页一页，可以写到标准输出；PNG 和 SVG 每页一个\n"
             "文件，需要 -o：-o pages.png 写出 pages-001.png、\n"
             "pages-002.png……（至少三位数）",
     .helpPart = "页面也可以画成 PDF、PNG 或 SVG，字形、边框在哪里看都一样：",
     .places = kOnCommandLine},
    {.name = "font",
     .valueName = "FAMILY",
     .kind = OptionKind::kFont,
     .help = "字体（默认 Noto Serif CJK SC，繁体时 Noto Serif CJK TC）",
     .label = "字体",
     .group = "文字",
     .storedKey = "字体",
     .picturesOnly = true,
     .value = &Options::font},
    {.name = "font-size",
     .valueName = "PT",
     .kind = OptionKind::kNumber,
     .least = 4,
     .most = 144,
     .what = "字号",
     .hint = "请用 4 到 144 之间的磅数",
     .help = "字号，单位为磅（默认 14，4 到 144）",
     .label = "字号（磅）",
     .group = "文字",
     .storedKey = "字号",
     .picturesOnly = true,
     .value = &Options::fontSize},
    {.name = "paper",
     .valueName = "PAPER",
     .kind = OptionKind::kWord,
     .choices = kPapers,
     .caseSensitive = false,
     .what = "纸张",
     .help = "纸张：A4、A5、B5、letter 或 fit（页面加一格页边）；\n"
             "PDF 默认 A4，图片默认 fit。页面居中，大于纸张时按比例缩小",
     .storedKey = "纸张",
     .picturesOnly = true,
     .value = &Options::paper},
    {.name = "landscape",
     .kind = OptionKind::kSwitch,
     .help = "纸张横放",
     .storedKey = "横向",
     .picturesOnly = true,
     .flag = &Options::landscape},
    {.name = "dpi",
     .valueName = "N",
     .kind = OptionKind::kInteger,
     .least = 36,
     .most = 1200,
     .what = "分辨率",
     .hint = "请用 36 到 1200 之间的整数",
     .help = "PNG 的分辨率（默认 300，36 到 1200）",
     .storedKey = "分辨率",
     .picturesOnly = true,
     .value = &Options::dpi},
    {.name = "punctuation",
     .valueName = "POS",
     .kind = OptionKind::kWord,
     .choices = kPunctuations,
     .aliases = kPunctuationAliases,
     .caseSensitive = false,
     .what = "标点位置",
     .wordWhat = "标点方式",
     .help = "句号、逗号等的位置：corner 右上（默认，大陆习惯）\n"
             "或 centre 居中（台湾、香港习惯）；刻本还可用\n"
             "judou 句读（标点不占格，句号等画成小圈、逗号等\n"
             "画成小点，在前一字的右下）或 none 白文（不要标点）",
     .label = "标点",
     .group = "文字",
     .storedKey = "标点",
     .picturesOnly = true,
     .value = &Options::punctuation},
    {.name = "text-colour",
     .valueName = "C",
     .kind = OptionKind::kColour,
     .what = "颜色",
     .hint = kColourHint,
     .help = "文字颜色，#rrggbb（默认 #000000）",
     .label = "文字",
     .group = "颜色",
     .storedKey = "文字颜色",
     .picturesOnly = true,
     .value = &Options::textColour},
    {.name = "frame-colour",
     .valueName = "C",
     .kind = OptionKind::kColour,
     .what = "颜色",
     .hint = kColourHint,
     .help = "边框颜色，#rrggbb（默认 #000000）",
     .label = "版框、界栏",
     .group = "颜色",
     .storedKey = "边框颜色",
     .picturesOnly = true,
     .value = &Options::frameColour},
    {.name = "paper-colour",
     .valueName = "C",
     .kind = OptionKind::kColour,
     .what = "颜色",
     .hint = kColourHint,
     .help = "纸张颜色，#rrggbb（默认 #ffffff）",
     .label = "纸张",
     .group = "颜色",
     .storedKey = "纸张颜色",
     .picturesOnly = true,
     .value = &Options::paperColour},

    // The book style.
    {.name = "style",
     .valueName = "STYLE",
     .what = "页面式样",
     .help = "页面式样：grid 格子（默认，页面文本原样画出）或 book 刻本\n"
             "（古籍刻本的版式：版框、界栏、版心、鱼尾、叶码）",
     .helpPart =
         "刻本：--style book 把文本排成古籍的叶（每叶两个半叶，中间是版心），\n"
         "每半叶默认 8 行、每行 21 字（--columns、--chars 可改）。以“# ”开头\n"
         "的行是卷名：另起一叶，印在版心，叶码从一重新数，并成为 PDF "
         "的书签；\n"
         "以“## ”开头的行是节名：另起一行，成为下一级书签。行首不放句号、\n"
         "逗号、后引号等，行尾不放前引号。“【”和“】”之间的文字是夹注：\n"
         "小字双行排在行中，右行先读；“【”必须在同一行里有对应的“】”。\n"
         "“〖专：…〗”“〖批：…〗”“〖眉：…〗”等是专名线、侧批、眉批等\n"
         "标记（见 man calvane-convert 的 MARKUP）。\n"
         "文件可以用设置块开头（第一行为“---”，每行“名称: 值”，名称即\n"
         "下面的长选项去掉“--”，再以一行“---”结束），命令行上的选项优先。",
     .storedKey = "式样",
     .picturesOnly = true,
     .value = &Options::style},
    {.name = "preset",
     .valueName = "NAME",
     .kind = OptionKind::kWord,
     .choices = presetChoices(),
     .what = "版本样式",
     .help = "仿照名本的样式，一次设好行款、版框、界栏、鱼尾、版口\n"
             "和颜色；写在它后面的选项仍可改动（--list-presets 列出）",
     .label = "仿刻",
     .group = "书",
     .storedKey = "仿刻",
     .style = "book",
     .picturesOnly = true,
     .value = &Options::preset},
    {.name = "title",
     .valueName = "TEXT",
     .help = "书名，印在版心，也写入 PDF 的文档信息",
     .label = "书名",
     .group = "书",
     .storedKey = "书名",
     .style = "book",
     .picturesOnly = true,
     .value = &Options::title},
    {.name = "author",
     .valueName = "TEXT",
     .help = "作者，写入 PDF 的文档信息",
     .label = "作者",
     .group = "书",
     .storedKey = "作者",
     .style = "book",
     .picturesOnly = true,
     .value = &Options::author},
    {.name = "frame",
     .valueName = "FRAME",
     .kind = OptionKind::kWord,
     .choices = kFrames,
     .what = "版框",
     .help = "版框：double 四周双边（默认）、single 四周单边、\n"
             "sides 左右双边",
     .label = "版框",
     .group = "版式",
     .storedKey = "版框",
     .style = "book",
     .picturesOnly = true,
     .value = &Options::frame},
    {.name = "no-rules",
     .kind = OptionKind::kSwitch,
     .help = "不画行间的界栏",
     .label = "不画界栏",
     .group = "版式",
     .storedKey = "不画界栏",
     .style = "book",
     .picturesOnly = true,
     .flag = &Options::noRules},
    {.name = "fish-tail",
     .valueName = "KIND",
     .kind = OptionKind::kWord,
     .choices = kFishTails,
     .what = "鱼尾",
     .help = "鱼尾：single 单鱼尾（默认）、double 双鱼尾、none 无",
     .label = "鱼尾",
     .group = "版式",
     .storedKey = "鱼尾",
     .style = "book",
     .picturesOnly = true,
     .value = &Options::fishTail},
    {.name = "mouth",
     .valueName = "MOUTH",
     .kind = OptionKind::kWord,
     .choices = kMouths,
     .what = "版口",
     .help = "版口：white 白口（默认）或 black 黑口",
     .label = "版口",
     .group = "版式",
     .storedKey = "版口",
     .style = "book",
     .picturesOnly = true,
     .value = &Options::mouth},
    {.name = "leaf",
     .valueName = "PART",
     .kind = OptionKind::kWord,
     .choices = kLeaves,
     .what = "分页方式",
     .help = "whole 每叶一页（默认，纸张默认 A4 横放）或 half\n"
             "每半叶一页，右半叶在前（纸张默认 A5 竖放）",
     .label = "每页",
     .group = "版式",
     .storedKey = "分页",
     .style = "book",
     .picturesOnly = true,
     .value = &Options::leaf},
    {.name = "judou-colour",
     .valueName = "C",
     .kind = OptionKind::kColour,
     .what = "颜色",
     .hint = kColourHint,
     .help = "句读圈点的颜色，#rrggbb（默认同文字，常用红色 #c00000）",
     .label = "句读",
     .group = "颜色",
     .storedKey = "句读颜色",
     .style = "book",
     .picturesOnly = true,
     .value = &Options::judouColour},
    {.name = "note-size",
     .valueName = "SHARE",
     .kind = OptionKind::kNumber,
     .least = 0.3,
     .most = 0.9,
     .what = "夹注字号",
     .hint = "请用 0.3 到 0.9 之间的数（正文字号的几分之几）",
     .help = "夹注小字的大小，正文字号的几分之几（0.3 到 0.9，\n"
             "默认 0.8；小字压扁到小行的宽度）",
     .label = "夹注字号",
     .group = "文字",
     .storedKey = "夹注字号",
     .style = "book",
     .picturesOnly = true,
     .value = &Options::noteSize},
    {.name = "note-colour",
     .valueName = "C",
     .kind = OptionKind::kColour,
     .what = "颜色",
     .hint = kColourHint,
     .help = "夹注小字的颜色，#rrggbb（默认同文字）",
     .label = "夹注",
     .group = "颜色",
     .storedKey = "夹注颜色",
     .style = "book",
     .picturesOnly = true,
     .value = &Options::noteColour},
    {.name = "side-note-size",
     .valueName = "SHARE",
     .kind = OptionKind::kNumber,
     .least = 0.3,
     .most = 0.9,
     .what = "侧批字号",
     .hint = "请用 0.3 到 0.9 之间的数（正文字号的几分之几）",
     .help = "侧批（〖批：…〗）小字的大小，正文字号的几分之几\n"
             "（0.3 到 0.9，默认 0.4）",
     .label = "侧批字号",
     .group = "文字",
     .storedKey = "侧批字号",
     .style = "book",
     .picturesOnly = true,
     .value = &Options::sideNoteSize},
    {.name = "side-note-colour",
     .valueName = "C",
     .kind = OptionKind::kColour,
     .what = "颜色",
     .hint = kColourHint,
     .help = "侧批的颜色，#rrggbb（默认同文字）",
     .label = "侧批",
     .group = "颜色",
     .storedKey = "侧批颜色",
     .style = "book",
     .picturesOnly = true,
     .value = &Options::sideNoteColour},
    {.name = "head-note-size",
     .valueName = "SHARE",
     .kind = OptionKind::kNumber,
     .least = 0.3,
     .most = 0.9,
     .what = "眉批字号",
     .hint = "请用 0.3 到 0.9 之间的数（正文字号的几分之几）",
     .help = "眉批（〖眉：…〗）小字的大小，正文字号的几分之几\n"
             "（0.3 到 0.9，默认 0.5）",
     .label = "眉批字号",
     .group = "文字",
     .storedKey = "眉批字号",
     .style = "book",
     .picturesOnly = true,
     .value = &Options::headNoteSize},
    {.name = "head-note-colour",
     .valueName = "C",
     .kind = OptionKind::kColour,
     .what = "颜色",
     .hint = kColourHint,
     .help = "眉批的颜色，#rrggbb（默认同文字）",
     .label = "眉批",
     .group = "颜色",
     .storedKey = "眉批颜色",
     .style = "book",
     .picturesOnly = true,
     .value = &Options::headNoteColour},
    {.name = "mark-colour",
     .valueName = "C",
     .kind = OptionKind::kColour,
     .what = "颜色",
     .hint = kColourHint,
     .help = "书名线、专名线、圈点、着重点的颜色，#rrggbb（默认同文字）",
     .label = "标线、圈点",
     .group = "颜色",
     .storedKey = "标线颜色",
     .style = "book",
     .picturesOnly = true,
     .value = &Options::markColour},

    // The command line's own commands.
    {.name = "list-borders",
     .kind = OptionKind::kCommand,
     .help = "列出所有边框的名称（自带的和自定义的），每行一个",
     .helpPart = "",
     .places = kOnCommandLine,
     .flag = &Options::listBorders},
    {.name = "list-presets",
     .kind = OptionKind::kCommand,
     .help = "列出 --preset 可用的版本样式，每行一个",
     .places = kOnCommandLine,
     .flag = &Options::listPresets},
    {.name = "help",
     .shortName = 'h',
     .kind = OptionKind::kCommand,
     .help = "显示本说明",
     .places = kOnCommandLine,
     .flag = &Options::help},
    {.name = "version",
     .kind = OptionKind::kCommand,
     .help = "显示版本号",
     .places = kOnCommandLine,
     .flag = &Options::version},
    {.name = "settings-block",
     .valueName = "TEXT",
     .places = kOnCommandLine,
     .value = &Options::settingsBlock},
};

// Folds only ASCII A–Z and compares other bytes as they are. The four-iterator std::equal also
// requires equal lengths, so "pd" does not match "pdf".
bool equalFolded(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) {
      return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    };
    return lower(x) == lower(y);
  });
}

// The choices' words.
std::vector<std::string_view> wordsOf(std::span<const OptionChoice> choices) {
  std::vector<std::string_view> words;
  for (const OptionChoice& c : choices) words.push_back(c.word);
  return words;
}

// text as a decimal number from least to most; nothing for anything else
// (NaN, the infinities and a text with anything after the number too).
std::optional<double> numberIn(std::string_view text, double least, double most,
                               bool whole) {
  // An empty text is never a number.
  if (text.empty()) return std::nullopt;
  double v = 0;
  if (whole) {
    long long n = 0;
    // Integer parsing rejects trailing text and values that overflow long long. Unlike the branch
    // below, it does not skip a leading '+', so "+300" is refused here.
    const auto [end, ec] = std::from_chars(text.begin(), text.end(), n);
    if (ec != std::errc() || end != text.end()) return std::nullopt;
    v = static_cast<double>(n);
  } else {
    // "+1.5" is a number too, as strtod reads it; from_chars does not.
    const std::string_view digits = text.front() == '+' ? text.substr(1) : text;
    // from_chars accepts no leading spaces. For example, " 0.5" is refused, while "0.5" for
    // note-size passes the 0.3..0.9 test.
    const auto [end, ec] = std::from_chars(digits.begin(), digits.end(), v);
    if (ec != std::errc() || end != digits.end()) return std::nullopt;
  }
  // Written so that NaN, which every comparison fails, fails it too.
  if (!(v >= least && v <= most)) return std::nullopt;
  return v;
}

// Exactly '#' followed by six hex digits in either case. "#C00000" passes, while "#fff" and
// "c00000" fail.
bool isColour(std::string_view text) {
  return text.size() == 7 && text[0] == '#' &&
         std::all_of(text.begin() + 1, text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                  (c >= 'A' && c <= 'F');
         });
}

// The place a seal's value ends in ("@last"), and the file before it.
std::pair<std::string_view, std::string_view> fileAndPlace(
    const OptionSpec& spec, std::string_view value) {
  // The text after the last '@' is split off only when the row has choices and that text is
  // exactly one of their words, compared with case. Otherwise the whole value is the file. The "o"
  // row has no choices, so "a@b" is taken whole.
  const auto at = value.rfind('@');
  if (at != std::string_view::npos && !spec.choices.empty()) {
    for (const OptionChoice& c : spec.choices) {
      if (value.substr(at + 1) == c.word) return {value.substr(0, at), c.word};
    }
  }
  return {value, {}};
}

}  // namespace

// Compares full names only, against the assignments recorded from the command line.
bool Options::givenOnCommandLine(std::string_view name) const {
  return std::any_of(commandLine.begin(), commandLine.end(),
                     [&](const Assignment& a) { return a.spec->name == name; });
}

std::span<const OptionSpec> optionTable() { return kTable; }

// Linear search on the long name only, so "h" is not found even though it is help's short name.
// Returns nullptr for an unknown name.
const OptionSpec* findOption(std::string_view name) {
  for (const OptionSpec& spec : kTable) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

// Real choice words are tried before aliases, so a word that is both resolves to itself. The
// spec's caseSensitive flag decides how both are compared.
const OptionChoice* findChoice(const OptionSpec& spec, std::string_view word) {
  const auto same = [&](std::string_view w) {
    return spec.caseSensitive ? w == word : equalFolded(w, word);
  };
  for (const OptionChoice& c : spec.choices) {
    if (same(c.word)) return &c;
  }
  for (const OptionChoice& alias : spec.aliases) {
    if (!same(alias.word)) continue;
    for (const OptionChoice& c : spec.choices) {
      if (c.word == alias.label) return &c;
    }
  }
  return nullptr;
}

// Returns nothing for an acceptable value and a ready message otherwise. Text and font values are
// never refused.
std::optional<std::string> checkValue(const OptionSpec& spec,
                                      std::string_view value) {
  const auto notRight = [&] {
    return std::string(spec.what) + quoted(value) + "不对，" +
           std::string(spec.hint);
  };
  switch (spec.kind) {
    // Command rows take no value, so any value text given to one is refused.
    case OptionKind::kCommand:
      return "选项" + quoted("--" + std::string(spec.name)) + "不带参数";
    // Only the exact lower-case words "true" and "false" are accepted.
    case OptionKind::kSwitch:
      if (value == "true" || value == "false") return std::nullopt;
      return "开关" + quoted(spec.name) + "的值" + quoted(value) +
             "不对，请用 true 或 false";
    case OptionKind::kWays:
      if (value == "true" || value == "false") return std::nullopt;
      [[fallthrough]];
    case OptionKind::kWord:
      if (findChoice(spec, value) != nullptr) return std::nullopt;
      return "未知的" + std::string(spec.what) + quoted(value) + "，请用 " +
             choiceList(wordsOf(spec.choices));
    case OptionKind::kNumber:
    case OptionKind::kInteger:
      if (numberIn(value, spec.least, spec.most,
                   spec.kind == OptionKind::kInteger))
        return std::nullopt;
      return notRight();
    case OptionKind::kColour:
      if (isColour(value)) return std::nullopt;
      return notRight();
    case OptionKind::kFile:
      // Refuses an empty file name, such as "" given to -o.
      if (fileAndPlace(spec, value).first.empty())
        return "选项" + quoted("--" + std::string(spec.name)) + "缺少文件名";
      return std::nullopt;
    case OptionKind::kText:
    case OptionKind::kFont:
      break;
  }
  return std::nullopt;
}

void assign(Options& o, const OptionSpec& spec, std::string_view value) {
  // The rows with their own meaning are handled by name first; all others fall through to the
  // member pointers below.
  if (spec.name == "traditional") {
    if (value == "false") {
      o.traditional = TraditionalMode::kOff;
    } else {
      // A word that parseTraditionalModeWord does not accept falls back to character-by-character
      // conversion.
      o.traditional = parseTraditionalModeWord(value == "true" ? "char" : value)
                          .value_or(TraditionalMode::kCharacters);
    }
    return;
  }
  if (spec.name == "encoding") {
    // findChoice returns nullptr for an unknown word, and the result is dereferenced here, so the
    // value must already have passed checkValue.
    const std::string_view word = findChoice(spec, value)->word;
    o.encoding = word == "gbk"       ? Encoding::kGbk
                 : word == "gb18030" ? Encoding::kGb18030
                                     : Encoding::kUtf8;
    return;
  }
  if (spec.name == "format") {
    const std::string_view word = findChoice(spec, value)->word;
    o.format = word == "pdf"   ? OutputFormat::kPdf
               : word == "png" ? OutputFormat::kPng
               : word == "svg" ? OutputFormat::kSvg
                               : OutputFormat::kText;
    return;
  }
  if (spec.name == "o") {
    // "-" is standard output, as for the input, whatever the format.
    o.outputPath =
        value == "-" ? std::nullopt : std::optional<std::string>(value);
    return;
  }
  if (spec.name == "preset") {
    const OptionChoice* choice = findChoice(spec, value);
    o.preset = std::string(choice->word);
    // The preset's settings, where the preset stands: what comes after it
    // changes them.
    std::string_view lines = findPreset(choice->word)->settings;
    // Each line of the preset's settings has the form "name: value" and is assigned recursively in
    // order. This happens where the preset appears, so options assigned after it overwrite the
    // preset's values.
    while (!lines.empty()) {
      const auto end = lines.find('\n');
      const std::string_view line = lines.substr(0, end);
      lines = end == std::string_view::npos ? std::string_view()
                                            : lines.substr(end + 1);
      const auto colon = line.find(':');
      std::string_view v = line.substr(colon + 1);
      while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
      assign(o, *findOption(line.substr(0, colon)), v);
    }
    return;
  }
  if (spec.flag != nullptr) {
    // Any text other than "false" sets the flag, so "true" sets it and "false" clears it.
    o.*spec.flag = value != "false";
  } else if (spec.list != nullptr) {
    (o.*spec.list).emplace_back(value);
  } else if (spec.value != nullptr) {
    const OptionChoice* choice =
        spec.kind == OptionKind::kWord ? findChoice(spec, value) : nullptr;
    // Word options store the table's canonical word. For example, "LETTER" matches
    // case-insensitively and is stored as "letter".
    o.*spec.value = std::string(choice != nullptr ? choice->word : value);
  }
}

// The inverse of assign for writing settings back out. A cleared flag and traditional set to off
// both give no value, so they are omitted rather than written as "false".
std::vector<std::string> valuesOf(const Options& o, const OptionSpec& spec) {
  if (spec.name == "traditional") {
    if (o.traditional == TraditionalMode::kOff) return {};
    return {std::string(traditionalModeWord(o.traditional))};
  }
  if (spec.flag != nullptr)
    return o.*spec.flag ? std::vector<std::string>{"true"}
                        : std::vector<std::string>{};
  if (spec.list != nullptr) return o.*spec.list;
  if (spec.value != nullptr && (o.*spec.value).has_value())
    return {*(o.*spec.value)};
  return {};
}

// Starts from empty Options, applies the settings block, then the command line, so the command
// line wins. commandLine is copied across so that givenOnCommandLine still works on the result.
Options withSettings(const Options& o, std::span<const Assignment> settings) {
  Options result;
  for (const Assignment& a : settings) assign(result, *a.spec, a.value);
  for (const Assignment& a : o.commandLine) assign(result, *a.spec, a.value);
  result.commandLine = o.commandLine;
  return result;
}

std::pair<std::string, std::string> pageShapeTexts(
    const Options& o, std::optional<PageShape> styleDefault) {
  // Without a style default the shape is 10 by 10. With a default of {8, 21} and no --columns or
  // --chars, the result is {"8", "21"}.
  const PageShape shape = styleDefault.value_or(PageShape{10, 10});
  // Returns texts rather than numbers, because columns and chars are stored as unchecked text.
  return {o.columns.value_or(std::to_string(shape.columnsPerPage)),
          o.chars.value_or(std::to_string(shape.charsPerColumn))};
}

std::string_view styleName(const Options& o) {
  return o.style ? std::string_view(*o.style) : kTextPagesStyle;
}

OutputFormat outputFormat(const Options& o) {
  // An explicit --format always wins over the file extension.
  if (o.format) return *o.format;
  if (!o.outputPath) return OutputFormat::kText;
  const std::string_view path = *o.outputPath;
  const auto dot = path.rfind('.');
  // A dot only marks an extension when no '/' follows it. So "out.d/pages" gives text, while
  // "Pages.PDF" gives PDF because the comparison folds case.
  if (dot == std::string_view::npos ||
      path.find('/', dot) != std::string_view::npos)
    return OutputFormat::kText;
  const std::string_view extension = path.substr(dot + 1);
  if (equalFolded(extension, "pdf")) return OutputFormat::kPdf;
  if (equalFolded(extension, "png")) return OutputFormat::kPng;
  if (equalFolded(extension, "svg")) return OutputFormat::kSvg;
  return OutputFormat::kText;
}

// Reports the first picture-only option found in table order, not in command-line order, as
// "--name". Settings-block values are ignored here.
std::optional<std::string> firstPictureOption(const Options& o) {
  for (const OptionSpec& spec : kTable) {
    // --style is refused apart, by what the style draws.
    if (!spec.picturesOnly || spec.name == "style") continue;
    if (o.givenOnCommandLine(spec.name)) return "--" + std::string(spec.name);
  }
  return std::nullopt;
}

// Joins the words with "、", using " 或 " before the last one. For example, {"a","b","c"} gives "a、b
// 或 c", a single word stands alone, and an empty list gives "".
std::string choiceList(std::span<const std::string_view> words) {
  std::string list;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) list += i + 1 == words.size() ? " 或 " : "、";
    list += words[i];
  }
  return list;
}

std::string printableName(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    // Only bytes 0x00–0x1F and 0x7F are escaped, for example a tab becomes "\x09". Bytes of 0x80
    // and above fail one of the two tests whether char is signed or not, so UTF-8 text passes
    // through unchanged.
    if (c >= 0 && (c < 0x20 || c == 0x7F)) {
      constexpr char kHex[] = "0123456789abcdef";
      ((shown += "\\x") += kHex[c >> 4]) += kHex[c & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

// Control bytes are made visible before the text is wrapped in full-width quotation marks.
std::string quoted(std::string_view s) { return "“" + printableName(s) + "”"; }

}  // namespace calvane
