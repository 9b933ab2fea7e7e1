#include "cli/options.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "convert/book/book_options.h"

namespace calvane {

namespace {

// The words of a book option are the names the book's options give their
// values, so that every word taken here is one calvane-render-pages knows.
template <typename E, std::size_t N>
constexpr std::array<std::string_view, N> namesOf(
    const NamedValue<E> (&values)[N]) {
  std::array<std::string_view, N> names{};
  for (std::size_t i = 0; i < N; ++i) names[i] = values[i].name;
  return names;
}

constexpr std::string_view kStyleChoices[] = {"grid", "book"};
constexpr auto kFrameChoices = namesOf(kFrameStyleNames);
constexpr auto kFishTailChoices = namesOf(kFishTailNames);
constexpr auto kMouthChoices = namesOf(kMouthNames);
constexpr auto kLeafChoices = namesOf(kLeafOutputNames);

// The values of the older options are checked by calvane-render-pages,
// with their own messages; the help lists the options from --style on
// from here.
const ValueOption kPictureOptions[] = {
    {.name = "--font", .valueName = "FAMILY", .value = &Options::font},
    {.name = "--font-size", .valueName = "PT", .value = &Options::fontSize},
    {.name = "--paper", .valueName = "PAPER", .value = &Options::paper},
    {.name = "--landscape", .flag = &Options::landscape},
    {.name = "--dpi", .valueName = "N", .value = &Options::dpi},
    {.name = "--punctuation",
     .valueName = "POS",
     .value = &Options::punctuation},
    {.name = "--text-colour", .valueName = "C", .value = &Options::textColour},
    {.name = "--frame-colour",
     .valueName = "C",
     .value = &Options::frameColour},
    {.name = "--paper-colour",
     .valueName = "C",
     .value = &Options::paperColour},
    {.name = "--style",
     .valueName = "STYLE",
     .value = &Options::style,
     .choices = kStyleChoices,
     .what = "页面式样",
     .help = "页面式样：grid 格子（默认，页面文本原样画出）或 book 刻本\n"
             "（古籍刻本的版式：版框、界栏、版心、鱼尾、叶码）"},
    {.name = "--title",
     .valueName = "TEXT",
     .value = &Options::title,
     .help = "书名，印在版心，也写入 PDF 的文档信息",
     .bookOnly = true},
    {.name = "--author",
     .valueName = "TEXT",
     .value = &Options::author,
     .help = "作者，写入 PDF 的文档信息",
     .bookOnly = true},
    {.name = "--frame",
     .valueName = "FRAME",
     .value = &Options::frame,
     .choices = kFrameChoices,
     .what = "版框",
     .help = "版框：double 四周双边（默认）、single 四周单边、\n"
             "sides 左右双边",
     .bookOnly = true},
    {.name = "--no-rules",
     .flag = &Options::noRules,
     .help = "不画行间的界栏",
     .bookOnly = true},
    {.name = "--fish-tail",
     .valueName = "KIND",
     .value = &Options::fishTail,
     .choices = kFishTailChoices,
     .what = "鱼尾",
     .help = "鱼尾：single 单鱼尾（默认）、double 双鱼尾、none 无",
     .bookOnly = true},
    {.name = "--mouth",
     .valueName = "MOUTH",
     .value = &Options::mouth,
     .choices = kMouthChoices,
     .what = "版口",
     .help = "版口：white 白口（默认）或 black 黑口",
     .bookOnly = true},
    {.name = "--leaf",
     .valueName = "PART",
     .value = &Options::leaf,
     .choices = kLeafChoices,
     .what = "分页方式",
     .help = "whole 每叶一页（默认，纸张默认 A4 横放）或 half\n"
             "每半叶一页，右半叶在前（纸张默认 A5 竖放）",
     .bookOnly = true},
    {.name = "--judou-colour",
     .valueName = "C",
     .value = &Options::judouColour,
     .help = "句读圈点的颜色，#rrggbb（默认同文字，常用红色 #c00000）",
     .bookOnly = true},
    {.name = "--note-size",
     .valueName = "SHARE",
     .value = &Options::noteSize,
     .help = "夹注小字的大小，正文字号的几分之几（默认 0.5，0.3 到 0.9）",
     .bookOnly = true},
    {.name = "--note-colour",
     .valueName = "C",
     .value = &Options::noteColour,
     .help = "夹注小字的颜色，#rrggbb（默认同文字）",
     .bookOnly = true},
};

// "a、b 或 c".
std::string choiceList(std::span<const std::string_view> choices) {
  std::string list;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) list += i + 1 == choices.size() ? " 或 " : "、";
    list += choices[i];
  }
  return list;
}

// The help of the options from --style on, two columns as above.
std::string generatedHelp() {
  std::string help;
  bool listing = false;
  for (const ValueOption& option : kPictureOptions) {
    if (option.name == "--style") {
      listing = true;
      help +=
          "\n"
          "刻本：--style book "
          "把文本排成古籍的叶（每叶两个半叶，中间是版心），\n"
          "每半叶默认 8 行、每行 21 字（--columns、--chars 可改）。以“# ”开头\n"
          "的行是卷名：另起一叶，印在版心，叶码从一重新数，并成为 PDF "
          "的书签；\n"
          "以“## ”开头的行是节名：另起一行，成为下一级书签。行首不放句号、\n"
          "逗号、后引号等，行尾不放前引号。“【”和“】”之间的文字是夹注：\n"
          "小字双行排在行中，右行先读；“【”必须在同一行里有对应的“】”。\n";
    }
    if (!listing) continue;
    std::string head = "  " + std::string(option.name);
    if (!option.valueName.empty()) head += " " + std::string(option.valueName);
    head.resize(std::max<std::size_t>(head.size() + 1, 22), ' ');
    std::string_view text = option.help;
    bool first = true;
    while (!text.empty()) {
      const auto end = text.find('\n');
      help += first ? head : std::string(22, ' ');
      help += text.substr(0, end);
      help += '\n';
      first = false;
      text = end == std::string_view::npos ? std::string_view()
                                           : text.substr(end + 1);
    }
  }
  return help;
}

constexpr std::string_view kUsage =
    "用法：calvane-convert [--columns TEXT] [--chars TEXT] [--border NAME]\n"
    "                      [--border-text TEXT] [--traditional[=WAY]]\n"
    "                      [--kinsoku] [--encoding utf-8|gb18030|gbk] [-o "
    "FILE]\n"
    "                      [FILE]\n"
    "                      [--format text|pdf|png|svg] [--font FAMILY]\n"
    "                      [--font-size PT] [--paper A4|A5|B5|letter|fit]\n"
    "                      [--landscape] [--dpi N] [--punctuation "
    "corner|centre]\n"
    "                      [--text-colour C] [--frame-colour C] "
    "[--paper-colour C]\n"
    "                      [--style grid|book] [--title TEXT] [--author "
    "TEXT]\n"
    "                      [--frame double|single|sides] [--no-rules]\n"
    "                      [--fish-tail single|double|none] "
    "[--mouth white|black]\n"
    "                      [--leaf whole|half]\n"
    "       calvane-convert --list-borders\n"
    "\n"
    "把横排的中文文本排成带边框的竖排页面。\n"
    "从 FILE 读入（没有 FILE 或 FILE 为 - 时读标准输入），\n"
    "写到 -o FILE（没有 -o 时写标准输出）。文本边读边排，\n"
    "多大的输入都只占很少的内存。\n"
    "\n"
    "  --columns TEXT      每页竖行数（默认 10；刻本为每半叶的行数，默认 8）\n"
    "  --chars TEXT        每竖行字数（默认 10；刻本默认 21）；每页最多\n"
    "                      25 万个字格（竖行数×每竖行字数，SVG 约 2 "
    "万个字），\n"
    "                      一页最多占约 250 MB 内存\n"
    "  --border NAME       边框：默认1、默认2、默认3（默认 默认1），\n"
    "                      或在窗口里设计并保存的自定义边框的名称\n"
    "  --border-text TEXT  边框的十一个符号，以单个空格分隔；优先于 --border\n"
    "  --traditional[=WAY] 先把简体字转换为繁体字。WAY：char 逐字（默认），\n"
    "                      words 按词，taiwan 按词并用台湾字形，\n"
    "                      hongkong 按词并用香港字形\n"
    "  --kinsoku           避头尾：句号、逗号、后引号等不放在竖行的开头，\n"
    "                      前引号、前括号不放在竖行的末尾（把前一行末的字\n"
    "                      一起移到下一行）\n"
    "  --encoding ENC      输入和输出的编码：utf-8（默认）、gb18030 或 gbk\n"
    "                      utf-8、gb18030：换行统一为 CR LF，每个字符都保留；\n"
    "                      带字节顺序标记的 UTF-16 也按 UTF-16 读入；\n"
    "                      gbk：按原样读写字节，含零字节的输入被拒绝\n"
    "  -o FILE             输出文件；失败或被中断时原有文件保持不变，\n"
    "                      也不留下临时文件。FILE 为符号链接时写入它指向的\n"
    "                      文件；为 - 时写标准输出（名为 - 的文件请写 ./-）\n"
    "\n"
    "页面也可以画成 PDF、PNG 或 SVG，字形、边框在哪里看都一样：\n"
    "  --format FORMAT     text（默认）、pdf、png 或 svg；不给时按 -o 文件的\n"
    "                      扩展名（.pdf、.png、.svg）决定，否则为 text。\n"
    "                      PDF 每页一页，可以写到标准输出；PNG 和 SVG "
    "每页一个\n"
    "                      文件，需要 -o：-o pages.png 写出 pages-001.png、\n"
    "                      pages-002.png……（至少三位数）\n"
    "  --font FAMILY       字体（默认 Noto Serif CJK SC，繁体时 Noto Serif CJK "
    "TC）\n"
    "  --font-size PT      字号，单位为磅（默认 14，4 到 144）\n"
    "  --paper PAPER       纸张：A4、A5、B5、letter 或 "
    "fit（页面加一格页边）；\n"
    "                      PDF 默认 A4，图片默认 "
    "fit。页面居中，大于纸张时按比例缩小\n"
    "  --landscape         纸张横放\n"
    "  --dpi N             PNG 的分辨率（默认 300，36 到 1200）\n"
    "  --punctuation POS   句号、逗号等的位置：corner 右上（默认，大陆习惯）\n"
    "                      或 centre 居中（台湾、香港习惯）；刻本还可用\n"
    "                      judou 句读（标点不占格，句号等画成小圈、逗号等\n"
    "                      画成小点，在前一字的右下）或 none 白文（不要标点）\n"
    "  --text-colour C     文字颜色，#rrggbb（默认 #000000）\n"
    "  --frame-colour C    边框颜色，#rrggbb（默认 #000000）\n"
    "  --paper-colour C    纸张颜色，#rrggbb（默认 #ffffff）\n"
    "%BOOK%"
    "\n"
    "  --list-borders      列出所有边框的名称（自带的和自定义的），每行一个\n"
    "  -h, --help          显示本说明\n"
    "  --version           显示版本号\n"
    "\n"
    "输入到后面才发现的问题（例如 GBK 输入中的零字节）：写到 -o FILE 时\n"
    "原有文件保持不变；写到标准输出时，已经写出的页面保留，\n"
    "随后在标准错误上报告问题，退出码为 2。\n"
    "\n"
    "退出码：0 完成；1 文件无法读取或写入；2 用法错误或输入被拒绝。\n";

}  // namespace

std::string_view usageText() {
  static const std::string text = [] {
    std::string usage(kUsage);
    usage.replace(usage.find("%BOOK%"), 6, generatedHelp());
    return usage;
  }();
  return text;
}

std::span<const ValueOption> pictureOptions() { return kPictureOptions; }

bool isBookStyle(const Options& o) { return o.style && *o.style == "book"; }

std::pair<std::string, std::string> pageShapeTexts(const Options& o) {
  const bool book = isBookStyle(o) && !o.columns && !o.chars;
  return {o.columns.value_or(book ? "8" : "10"),
          o.chars.value_or(book ? "21" : "10")};
}

std::string printableName(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    if (c >= 0 && (c < 0x20 || c == 0x7F)) {
      constexpr char kHex[] = "0123456789abcdef";
      ((shown += "\\x") += kHex[c >> 4]) += kHex[c & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string quoted(std::string_view s) { return "“" + printableName(s) + "”"; }

OutputFormat outputFormat(const Options& o) {
  if (o.format) return *o.format;
  if (!o.outputPath) return OutputFormat::kText;
  const std::string_view path = *o.outputPath;
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos ||
      path.find('/', dot) != std::string_view::npos)
    return OutputFormat::kText;
  std::string extension(path.substr(dot + 1));
  for (char& c : extension)
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (extension == "pdf") return OutputFormat::kPdf;
  if (extension == "png") return OutputFormat::kPng;
  if (extension == "svg") return OutputFormat::kSvg;
  return OutputFormat::kText;
}

std::optional<std::string_view> firstPictureOption(const Options& o,
                                                   bool bookOnly) {
  for (const ValueOption& option : kPictureOptions) {
    // --style grid is what text output is; --style book is refused apart.
    if (option.name == "--style" || (bookOnly && !option.bookOnly)) continue;
    if (option.value != nullptr ? (o.*option.value).has_value()
                                : o.*option.flag)
      return option.name;
  }
  return std::nullopt;
}

std::variant<Options, std::string> parseArguments(int argc, char** argv) {
  Options o;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
      if (o.inputPath) return "只能给出一个输入文件";
      o.inputPath = std::string(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--list-borders") {
      o.listBorders = true;
    } else if (arg == "--kinsoku") {
      o.kinsoku = true;
    } else if (arg == "--traditional") {
      o.traditional = TraditionalMode::kCharacters;
    } else if (arg.starts_with("--traditional=")) {
      const std::string_view word = arg.substr(arg.find('=') + 1);
      const std::optional<TraditionalMode> way = parseTraditionalModeWord(word);
      if (!way) {
        return "未知的繁体方式" + quoted(word) +
               "，请用 char、words、taiwan 或 hongkong";
      }
      o.traditional = *way;
    } else {
      std::string_view name = arg;
      std::optional<std::string_view> value;
      if (const auto eq = arg.find('=');
          arg.starts_with("--") && eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
      }
      const ValueOption* picture = nullptr;
      for (const ValueOption& option : kPictureOptions) {
        if (option.name == name) picture = &option;
      }
      if (picture != nullptr && picture->flag != nullptr) {
        if (value) return "选项" + quoted(name) + "不带参数";
        o.*picture->flag = true;
        continue;
      }
      if (name != "--columns" && name != "--chars" && name != "--border" &&
          name != "--border-text" && name != "--encoding" && name != "-o" &&
          name != "--format" && picture == nullptr) {
        return "未知的选项" + quoted(name);
      }
      if (!value) {
        if (i + 1 >= argc) return "选项" + quoted(name) + "缺少参数";
        value = argv[++i];
      }
      if (picture != nullptr) {
        const auto& choices = picture->choices;
        if (!choices.empty() && std::find(choices.begin(), choices.end(),
                                          *value) == choices.end()) {
          return "未知的" + std::string(picture->what) + quoted(*value) +
                 "，请用 " + choiceList(choices);
        }
        o.*picture->value = std::string(*value);
      } else if (name == "--format") {
        if (*value == "text") {
          o.format = OutputFormat::kText;
        } else if (*value == "pdf") {
          o.format = OutputFormat::kPdf;
        } else if (*value == "png") {
          o.format = OutputFormat::kPng;
        } else if (*value == "svg") {
          o.format = OutputFormat::kSvg;
        } else {
          return "未知的格式" + quoted(*value) + "，请用 text、pdf、png 或 svg";
        }
      } else if (name == "--columns") {
        o.columns = *value;
      } else if (name == "--chars") {
        o.chars = *value;
      } else if (name == "--border") {
        o.border = *value;
      } else if (name == "--border-text") {
        o.borderText = std::string(*value);
      } else if (name == "-o") {
        if (value->empty()) return "输出文件名不能为空";
        // "-" is standard output, as for the input, whatever the format.
        o.outputPath =
            *value == "-" ? std::nullopt : std::optional<std::string>(*value);
      } else if (*value == "utf-8" || *value == "UTF-8") {
        o.encoding = Encoding::kUtf8;
      } else if (*value == "gbk" || *value == "GBK") {
        o.encoding = Encoding::kGbk;
      } else if (*value == "gb18030" || *value == "GB18030") {
        o.encoding = Encoding::kGb18030;
      } else {
        return "未知的编码" + quoted(*value) + "，请用 utf-8、gb18030 或 gbk";
      }
    }
  }
  return o;
}

}  // namespace calvane
