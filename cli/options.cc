#include "cli/options.h"

namespace calvane {

namespace {

constexpr std::string_view kUsage =
    "用法：calvane-convert [--columns TEXT] [--chars TEXT] [--border NAME]\n"
    "                      [--border-text TEXT] [--traditional[=WAY]]\n"
    "                      [--encoding utf-8|gbk] [-o FILE] [FILE]\n"
    "\n"
    "把横排的中文文本排成带边框的竖排页面。\n"
    "从 FILE 读入（没有 FILE 或 FILE 为 - 时读标准输入），\n"
    "写到 -o FILE（没有 -o 时写标准输出）。文本边读边排，\n"
    "多大的输入都只占很少的内存。\n"
    "\n"
    "  --columns TEXT      每页竖行数（默认 10）\n"
    "  --chars TEXT        每竖行字数（默认 10）\n"
    "  --border NAME       边框：默认1、默认2 或 默认3（默认 默认1）\n"
    "  --border-text TEXT  边框的十一个符号，以单个空格分隔；优先于 --border\n"
    "  --traditional[=WAY] 先把简体字转换为繁体字。WAY：char 逐字（默认），\n"
    "                      words 按词，taiwan 按词并用台湾字形，\n"
    "                      hongkong 按词并用香港字形\n"
    "  --encoding ENC      输入和输出的编码：utf-8（默认）或 gbk\n"
    "                      utf-8：换行统一为 CR LF，GBK 无法表示的字符换成〓；\n"
    "                      gbk：按原样读写字节，含零字节的输入被拒绝\n"
    "  -o FILE             输出文件；失败时原有文件保持不变\n"
    "  -h, --help          显示本说明\n"
    "\n"
    "输入到后面才发现的问题（例如 GBK 输入中的零字节）：写到 -o FILE 时\n"
    "原有文件保持不变；写到标准输出时，已经写出的页面保留，\n"
    "随后在标准错误上报告问题，退出码为 2。\n"
    "\n"
    "退出码：0 完成；1 文件无法读取或写入；2 用法错误或输入被拒绝。\n";

}  // namespace

std::string_view usageText() { return kUsage; }

std::string quoted(std::string_view s) { return "“" + std::string(s) + "”"; }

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
      if (name != "--columns" && name != "--chars" && name != "--border" &&
          name != "--border-text" && name != "--encoding" && name != "-o") {
        return "未知的选项" + quoted(name);
      }
      if (!value) {
        if (i + 1 >= argc) return "选项" + quoted(name) + "缺少参数";
        value = argv[++i];
      }
      if (name == "--columns") {
        o.columns = *value;
      } else if (name == "--chars") {
        o.chars = *value;
      } else if (name == "--border") {
        o.border = *value;
      } else if (name == "--border-text") {
        o.borderText = std::string(*value);
      } else if (name == "-o") {
        if (value->empty()) return "输出文件名不能为空";
        o.outputPath = std::string(*value);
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
