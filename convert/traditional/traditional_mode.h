// TraditionalMode: whether and how a conversion turns simplified characters
// into traditional ones, with the names the settings file and the command
// line give each way. Pure; thread-safe.
#ifndef CALVANE_CONVERT_TRADITIONAL_TRADITIONAL_MODE_H_
#define CALVANE_CONVERT_TRADITIONAL_TRADITIONAL_MODE_H_

#include <optional>
#include <string_view>

namespace calvane {

enum class TraditionalMode {
  kOff,         // simplified characters stay
  kCharacters,  // "逐字": the character table, one character at a time
  kWords,       // "按词": word-aware, OpenCC's standard forms
  kTaiwan,      // "台湾": kWords, then the forms usual in Taiwan
  kHongKong,    // "香港": kWords, then the forms usual in Hong Kong
};

// The ways to convert, in the order a list offers them; the first is the
// one used when none is chosen.
inline constexpr TraditionalMode kTraditionalWays[] = {
    TraditionalMode::kCharacters, TraditionalMode::kWords,
    TraditionalMode::kTaiwan, TraditionalMode::kHongKong};

// Whether the way walks the word dictionaries (kWords, kTaiwan, kHongKong),
// rather than converting one character at a time or not at all.
[[nodiscard]] constexpr bool convertsByWords(TraditionalMode mode) {
  return mode != TraditionalMode::kOff && mode != TraditionalMode::kCharacters;
}

// The GBK name of a way ("逐字", "按词", "台湾", "香港"), as the settings file
// stores it and a list shows it; empty for kOff.
[[nodiscard]] std::string_view traditionalModeName(TraditionalMode mode);

// The way of a GBK name that traditionalModeName gives; nothing for any
// other text (kOff has no name).
[[nodiscard]] std::optional<TraditionalMode> parseTraditionalModeName(
    std::string_view name);

// The command line's word for a way: "char", "words", "taiwan",
// "hongkong"; empty for kOff.
[[nodiscard]] std::string_view traditionalModeWord(TraditionalMode mode);

// The way of one of those words (exactly, in lower case); nothing for any
// other text.
[[nodiscard]] std::optional<TraditionalMode> parseTraditionalModeWord(
    std::string_view word);

}  // namespace calvane

#endif  // CALVANE_CONVERT_TRADITIONAL_TRADITIONAL_MODE_H_
