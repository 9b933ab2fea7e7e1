#include "cli/options.h"

namespace calvane {

namespace {

constexpr std::string_view kUsage =
    "用法：calvane-convert [--columns TEXT] [--chars TEXT] [--border NAME]\n"
    "                      [--border-text TEXT] [--traditional[=WAY]]\n"
    "                      [--encoding utf-8|gbk] [-o FILE] [FILE]\n"
    "                      [--format text|pdf|png|svg] [--font FAMILY]\n"
    "                      [--font-size PT] [--paper A4|A5|B5|letter|fit]\n"
    "                      [--landscape] [--dpi N] [--punctuation "
    "corner|centre]\n"
    "                      [--text-colour C] [--frame-colour C] "
    "[--paper-colour C]\n"
    "       calvane-convert --list-borders\n"
    "\n"
    "把横排的中文文本排成带边框的竖排页面。\n"
    "从 FILE 读入（没有 FILE 或 FILE 为 - 时读标准输入），\n"
    "写到 -o FILE（没有 -o 时写标准输出）。文本边读边排，\n"
    "多大的输入都只占很少的内存。\n"
    "\n"
    "  --columns TEXT      每页竖行数（默认 10）\n"
    "  --chars TEXT        每竖行字数（默认 10）；每页最多 25 万个字格\n"
    "                      （竖行数×每竖行字数，SVG 约 2 万个字），\n"
    "                      一页最多占约 250 MB 内存\n"
    "  --border NAME       边框：默认1、默认2、默认3（默认 默认1），\n"
    "                      或在窗口里设计并保存的自定义边框的名称\n"
    "  --border-text TEXT  边框的十一个符号，以单个空格分隔；优先于 --border\n"
    "  --traditional[=WAY] 先把简体字转换为繁体字。WAY：char 逐字（默认），\n"
    "                      words 按词，taiwan 按词并用台湾字形，\n"
    "                      hongkong 按词并用香港字形\n"
    "  --encoding ENC      输入和输出的编码：utf-8（默认）或 gbk\n"
    "                      utf-8：换行统一为 CR LF，GBK "
    "无法表示的字符换成〓；\n"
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
    "                      或 centre 居中（台湾、香港习惯）\n"
    "  --text-colour C     文字颜色，#rrggbb（默认 #000000）\n"
    "  --frame-colour C    边框颜色，#rrggbb（默认 #000000）\n"
    "  --paper-colour C    纸张颜色，#rrggbb（默认 #ffffff）\n"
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

std::string_view usageText() { return kUsage; }

std::string quoted(std::string_view s) { return "“" + std::string(s) + "”"; }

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

std::optional<std::string_view> firstPictureOption(const Options& o) {
  if (o.font) return "--font";
  if (o.fontSize) return "--font-size";
  if (o.paper) return "--paper";
  if (o.landscape) return "--landscape";
  if (o.dpi) return "--dpi";
  if (o.punctuation) return "--punctuation";
  if (o.textColour) return "--text-colour";
  if (o.frameColour) return "--frame-colour";
  if (o.paperColour) return "--paper-colour";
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
    } else if (arg == "--landscape") {
      o.landscape = true;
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
      // The options of pictures, each with where its value goes.
      std::optional<std::string>* picture =
          name == "--font"           ? &o.font
          : name == "--font-size"    ? &o.fontSize
          : name == "--paper"        ? &o.paper
          : name == "--dpi"          ? &o.dpi
          : name == "--punctuation"  ? &o.punctuation
          : name == "--text-colour"  ? &o.textColour
          : name == "--frame-colour" ? &o.frameColour
          : name == "--paper-colour" ? &o.paperColour
                                     : nullptr;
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
        *picture = std::string(*value);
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
      } else {
        return "未知的编码" + quoted(*value) + "，请用 utf-8 或 gbk";
      }
    }
  }
  return o;
}

}  // namespace calvane
