/*
 * Holds the presets as one table and serves it three ways: the whole table, its names and labels
 * as option choices, and a lookup by name. The choices are built from the table at compile time,
 * so they match kPresets in count and order. Adding a row to kPresets is all a new preset needs.
 */
#include "convert/book/book_presets.h"

#include <array>

namespace calvane {
namespace {

// Add new presets here.
constexpr BookPreset kPresets[] = {
    {"siku", "四库全书",
     "文渊阁本，每半叶 8 行 21 字，四周双边，朱丝栏（红色的版框"
     "和界栏），白口，单鱼尾，版心较窄而书名大",
     "columns: 8\n"
     "chars: 21\n"
     "frame: double\n"
     "no-rules: false\n"
     "fish-tail: single\n"
     "mouth: white\n"
     "centre-width: 1.1\n"
     "title-size: 1\n"
     "numerals: chinese\n"
     "leaf-numbers: chapter\n"
     "frame-colour: #b22222\n"
     "text-colour: #1a1a1a\n"
     "paper-colour: #fbf7ee\n"},
    {"zhonghua", "中华书局",
     "现代竖排本，每半叶 10 行 20 字，四周单边，无鱼尾，"
     "全式标点，页码为阿拉伯数字、印在版心下端、全书连续",
     "columns: 10\n"
     "chars: 20\n"
     "frame: single\n"
     "no-rules: false\n"
     "fish-tail: none\n"
     "mouth: white\n"
     "centre-width: 1.5\n"
     "title-size: 0.8\n"
     "numerals: arabic\n"
     "leaf-numbers: book\n"
     "punctuation: corner\n"
     "frame-colour: #000000\n"
     "text-colour: #000000\n"
     "paper-colour: #ffffff\n"},
    {"wusi", "乌丝栏",
     "黑色的版框和界栏，纸色微黄，每半叶 8 行 21 字，四周双边，白口，"
     "单鱼尾",
     "columns: 8\n"
     "chars: 21\n"
     "frame: double\n"
     "no-rules: false\n"
     "fish-tail: single\n"
     "mouth: white\n"
     "centre-width: 1.5\n"
     "title-size: 0.8\n"
     "numerals: chinese\n"
     "leaf-numbers: chapter\n"
     "frame-colour: #1a1a1a\n"
     "text-colour: #1a1a1a\n"
     "paper-colour: #f4ead5\n"},
};

// An immediately invoked constexpr lambda copies each preset's name and label into the choices at
// compile time. The views point into kPresets' string literals, which last for the whole program.
constexpr auto kChoices = [] {
  std::array<OptionChoice, std::size(kPresets)> choices{};
  for (std::size_t i = 0; i < std::size(kPresets); ++i)
    choices[i] = {kPresets[i].name, kPresets[i].label};
  return choices;
}();

}  // namespace

std::span<const BookPreset> bookPresets() { return kPresets; }

std::span<const OptionChoice> presetChoices() { return kChoices; }

// A linear, exact and case-sensitive search where the first match wins, so a repeated name would
// hide the later row. An unknown name gives nullptr. A found pointer points into static storage.
const BookPreset* findPreset(std::string_view name) {
  for (const BookPreset& p : kPresets) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

}  // namespace calvane
