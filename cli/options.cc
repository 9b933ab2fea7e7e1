/*
 * Builds the help text from the option table and reads the command line into Options. The help has
 * a fixed head and tail around one entry for each option row with help text; rows that start a
 * part are set off by a blank line and a title. Each argument is taken as the input path, "--", a
 * long option with an optional "=value", or a two-character short option. The row found decides
 * whether a value is taken, checked and assigned, and each assigned value is recorded in
 * commandLine in order. The first problem found ends parsing and returns its message.
 */
#include "cli/options.h"

#include <algorithm>
#include <string>

namespace calvane {
namespace {

constexpr std::string_view kHead =
    "用法：calvane-convert [选项…] [-o FILE] [FILE]\n"
    "       calvane-convert --list-borders | --list-presets\n"
    "\n"
    "把横排的中文文本排成带边框的竖排页面。\n"
    "从 FILE 读入（没有 FILE 或 FILE 为 - 时读标准输入），\n"
    "写到 -o FILE（没有 -o 时写标准输出）。文本边读边排，\n"
    "多大的输入都只占很少的内存。\n"
    "\n";

constexpr std::string_view kTail =
    "\n"
    "输入到后面才发现的问题（例如 GBK 输入中的零字节）：写到 -o FILE 时\n"
    "原有文件保持不变；写到标准输出时，已经写出的页面保留，\n"
    "随后在标准错误上报告问题，退出码为 2。\n"
    "\n"
    "退出码：0 完成；1 文件无法读取或写入；2 用法错误或输入被拒绝。\n";

// The width of the help's first column.
constexpr std::size_t kNameWidth = 22;

// "  --name VALUE" as the help's first column names the option.
std::string helpName(const OptionSpec& spec) {
  std::string head = "  ";
  // A row with a short name and a name of more than one letter shows "-x, --name"; a row whose
  // name is a single letter shows only its short form.
  if (spec.shortName != 0) {
    head += '-';
    head += spec.shortName;
    if (spec.name.size() > 1) head += ", ";
  }
  if (spec.name.size() > 1) head += "--" + std::string(spec.name);
  // The ways take their value only after "=", so the help shows it as optional.
  if (spec.kind == OptionKind::kWays) {
    head += "[=" + std::string(spec.valueName) + "]";
  } else if (!spec.valueName.empty()) {
    head += " " + std::string(spec.valueName);
  }
  return head;
}

std::string makeUsage() {
  std::string help(kHead);
  for (const OptionSpec& spec : optionTable()) {
    if (spec.help.empty()) continue;
    // A helpPart with non-null data starts a new part: a blank line, then its title when the title
    // is not empty.
    if (spec.helpPart.data() != nullptr) {
      help += '\n';
      if (!spec.helpPart.empty()) (help += spec.helpPart) += '\n';
    }
    std::string head = helpName(spec);
    // Pads the head to kNameWidth, with at least one space after it. For example, "  -o FILE" (9
    // characters) gets 13 spaces; a head of 22 characters gets one.
    head.resize(std::max(head.size() + 1, kNameWidth), ' ');
    std::string_view text = spec.help;
    bool first = true;
    while (!text.empty()) {
      const auto end = text.find('\n');
      help += first ? head : std::string(kNameWidth, ' ');
      help += text.substr(0, end);
      help += '\n';
      first = false;
      text = end == std::string_view::npos ? std::string_view()
                                           : text.substr(end + 1);
    }
  }
  return help += kTail;
}

}  // namespace

std::string_view usageText() {
  // Made once, on the first call, and kept for the life of the program.
  static const std::string text = makeUsage();
  return text;
}

std::variant<Options, std::string> parseArguments(int argc, char** argv) {
  Options o;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // After "--", a lone "-" or any argument not starting with "-" is the input path; a second one
    // is refused.
    if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
      if (o.inputPath) return "只能给出一个输入文件";
      o.inputPath = std::string(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    const OptionSpec* spec = nullptr;
    if (arg.starts_with("--")) {
      name = arg.substr(2);
      if (const auto eq = name.find('='); eq != std::string_view::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
      spec = findOption(name);
      // A one-letter name can be reached only as its short option, so "--o" is unknown.
      if (spec != nullptr && spec->name.size() == 1) spec = nullptr;  // "--o"
    } else if (arg.size() == 2) {
      // Only exactly two characters are looked up, so "-ab" is unknown. When rows share a short
      // name, the last one wins.
      for (const OptionSpec& s : optionTable()) {
        if (s.shortName == arg[1]) spec = &s;
      }
    }
    const std::string shown =
        arg.starts_with("--") ? "--" + std::string(name) : std::string(arg);
    if (spec == nullptr || (spec->places & kOnCommandLine) == 0)
      return "未知的选项" + quoted(shown);
    const bool takesNoValue =
        spec->kind == OptionKind::kCommand || spec->kind == OptionKind::kSwitch;
    if (takesNoValue && value) return "选项" + quoted(shown) + "不带参数";
    if (spec->kind == OptionKind::kWays && !value) value = "true";
    if (takesNoValue) value = "true";
    if (!value) {
      // A value-taking option as the last argument has nothing to take.
      if (i + 1 >= argc) return "选项" + quoted(shown) + "缺少参数";
      value = argv[++i];
    }
    if (spec->name == "o" && value->empty()) return "输出文件名不能为空";
    if (spec->kind != OptionKind::kCommand) {
      if (auto why = checkValue(*spec, *value)) return *why;
    }
    // A command only sets its flag and is not recorded in commandLine.
    if (spec->kind == OptionKind::kCommand) {
      o.*spec->flag = true;
      continue;
    }
    assign(o, *spec, *value);
    o.commandLine.push_back({spec, std::string(*value), 0});
  }
  return o;
}

}  // namespace calvane
