#include "convert/options/settings_block.h"

#include <string>

namespace calvane {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kFence = "---";

// The line of text that begins at *at (without its line break), moving
// *at past the break; nothing at the end of text.
std::optional<std::string_view> nextLine(std::string_view text,
                                         std::size_t* at) {
  if (*at >= text.size()) return std::nullopt;
  const std::size_t end = text.find('\n', *at);
  std::string_view line = text.substr(
      *at, end == std::string_view::npos ? std::string_view::npos : end - *at);
  *at = end == std::string_view::npos ? text.size() : end + 1;
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

std::size_t afterMark(std::string_view text) {
  return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

// The value as written: between double quotes with \" and \\ read, or as
// it stands; nothing for an unclosed quote.
std::optional<std::string> unquoted(std::string_view written) {
  if (!written.starts_with('"')) return std::string(written);
  std::string value;
  for (std::size_t i = 1; i < written.size(); ++i) {
    const char c = written[i];
    if (c == '"') {
      if (i + 1 != written.size()) return std::nullopt;
      return value;
    }
    if (c == '\\' && i + 1 < written.size() &&
        (written[i + 1] == '"' || written[i + 1] == '\\'))
      ++i;
    value += written[i];
  }
  return std::nullopt;
}

// value as a block writes it: quoted where reading it bare would change
// it.
std::string written(std::string_view value) {
  const bool bare = !value.empty() && value == trimmed(value) &&
                    !value.starts_with('"') &&
                    value.find_first_of("#\r\n") == std::string_view::npos;
  if (bare) return std::string(value);
  std::string out = "\"";
  for (const char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string lineMessage(int line, std::string_view what) {
  return "第" + std::to_string(line) + "行：" + std::string(what);
}

}  // namespace

bool opensSettingsBlock(std::string_view text) {
  std::size_t at = afterMark(text);
  const std::optional<std::string_view> first = nextLine(text, &at);
  // The fence must be a whole line: "---" alone at the end of a file is a
  // text of three dashes.
  return first && *first == kFence && at <= text.size() && text[at - 1] == '\n';
}

std::size_t settingsBlockEnd(std::string_view text) {
  if (!opensSettingsBlock(text)) return std::string_view::npos;
  std::size_t at = afterMark(text);
  (void)nextLine(text, &at);
  while (true) {
    const std::size_t start = at;
    const std::optional<std::string_view> line = nextLine(text, &at);
    if (!line) return std::string_view::npos;
    // A closing line at the very end, unfinished, may yet go on.
    if (*line == kFence && (at > start + line->size() || at == text.size()))
      return at;
  }
}

std::variant<SettingsBlock, SettingsBlockProblem> readSettingsBlock(
    std::string_view text, std::string_view baseFolder) {
  SettingsBlock block;
  if (!opensSettingsBlock(text)) return block;
  const std::size_t end = settingsBlockEnd(text);
  if (end == std::string_view::npos || end > kMaxSettingsBlock) {
    return SettingsBlockProblem{
        1, lineMessage(1,
                       "设置块没有用一行“---”结束（设置块最多 64 KiB）；"
                       "文本不是以设置块开头的话，第一行不能是“---”")};
  }
  std::size_t at = afterMark(text);
  (void)nextLine(text, &at);
  int number = 1;
  while (true) {
    const std::optional<std::string_view> line = nextLine(text, &at);
    ++number;
    if (*line == kFence) break;
    const std::string_view content = trimmed(*line);
    if (content.empty() || content.starts_with('#')) continue;
    const auto colon = content.find(':');
    if (colon == std::string_view::npos) {
      return SettingsBlockProblem{
          number,
          lineMessage(number, "设置" + quoted(content) +
                                  "应写成“名称: 值”，例如“title: 论语”")};
    }
    const std::string_view name = trimmed(content.substr(0, colon));
    const OptionSpec* spec = findOption(name);
    if (spec == nullptr || spec->help.empty()) {
      return SettingsBlockProblem{
          number, lineMessage(number, "未知的设置" + quoted(name))};
    }
    if ((spec->places & kInSettingsBlock) == 0) {
      return SettingsBlockProblem{
          number,
          lineMessage(number, "设置" + quoted(name) +
                                  "只能在命令行上给出，不能写在设置块里")};
    }
    const std::optional<std::string> value =
        unquoted(trimmed(content.substr(colon + 1)));
    if (!value) {
      return SettingsBlockProblem{
          number,
          lineMessage(number, "设置" + quoted(name) + "的值少了结尾的双引号")};
    }
    if (auto why = checkValue(*spec, *value)) {
      return SettingsBlockProblem{number, lineMessage(number, *why)};
    }
    std::string v = *value;
    if (spec->kind == OptionKind::kFile && !baseFolder.empty() &&
        !v.starts_with('/')) {
      v = std::string(baseFolder) + (baseFolder.ends_with('/') ? "" : "/") + v;
    }
    block.settings.push_back({spec, std::move(v), number});
  }
  block.bodyStart = at;
  block.lines = number;
  return block;
}

std::string writeSettingsBlock(const Options& o) {
  std::string lines;
  for (const OptionSpec& spec : optionTable()) {
    if ((spec.places & kInSettingsBlock) == 0 || spec.help.empty()) continue;
    // A preset's settings are written out one by one: the block says what
    // the leaves are, whatever the preset may become.
    if (spec.name == "preset") continue;
    for (const std::string& v : valuesOf(o, spec))
      lines += std::string(spec.name) + ": " + written(v) + "\n";
  }
  if (lines.empty()) return lines;
  return "---\n" + lines + "---\n";
}

}  // namespace calvane
