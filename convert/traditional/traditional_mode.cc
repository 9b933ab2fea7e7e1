/*
 * Maps each conversion way to its GBK name and its command-line word through the one table kWays,
 * scanned linearly in both directions. kOff has no row, so its name and word come back empty and
 * no text parses to it.
 */
#include "convert/traditional/traditional_mode.h"

namespace calvane {
namespace {

struct Way {
  TraditionalMode mode;
  std::string_view name;  // GBK
  std::string_view word;
};

constexpr Way kWays[] = {
    {TraditionalMode::kCharacters, "\xD6\xF0\xD7\xD6", "char"},    // 逐字
    {TraditionalMode::kWords, "\xB0\xB4\xB4\xCA", "words"},        // 按词
    {TraditionalMode::kTaiwan, "\xCC\xA8\xCD\xE5", "taiwan"},      // 台湾
    {TraditionalMode::kHongKong, "\xCF\xE3\xB8\xDB", "hongkong"},  // 香港
};

}  // namespace

std::string_view traditionalModeName(TraditionalMode mode) {
  for (const Way& w : kWays) {
    if (w.mode == mode) return w.name;
  }
  // Reached for kOff or any value without a row in kWays.
  return {};
}

std::optional<TraditionalMode> parseTraditionalModeName(std::string_view name) {
  for (const Way& w : kWays) {
    if (w.name == name) return w.mode;
  }
  return std::nullopt;
}

std::string_view traditionalModeWord(TraditionalMode mode) {
  for (const Way& w : kWays) {
    if (w.mode == mode) return w.word;
  }
  return {};
}

std::optional<TraditionalMode> parseTraditionalModeWord(std::string_view word) {
  for (const Way& w : kWays) {
    if (w.word == word) return w.mode;
  }
  return std::nullopt;
}

}  // namespace calvane
