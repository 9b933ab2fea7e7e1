// Presets: the look of a famous edition as settings, so that --preset siku
// (or "preset: siku" in a book file, or the window's list) fills in the
// shape, the frame, the rules, the fish tails, the mouth and the colours at
// once. A preset is data: a name, how the window names it, a line of help,
// and settings lines as a book file's settings block has them, applied
// through the option table where the preset is given, so that any option
// after it changes what it set. Add new ones to the table in
// book_presets.cc.
//
// Constant data; thread-safe.
#ifndef CALVANE_CONVERT_BOOK_BOOK_PRESETS_H_
#define CALVANE_CONVERT_BOOK_BOOK_PRESETS_H_

#include <span>
#include <string_view>

#include "convert/options/option_table.h"

namespace calvane {

struct BookPreset {
  std::string_view name;   // "siku"
  std::string_view label;  // as the window shows it (UTF-8): "四库全书"
  std::string_view help;   // one line (UTF-8)
  // "name: value" lines, as in a settings block (no quotes needed).
  std::string_view settings;
};

[[nodiscard]] std::span<const BookPreset> bookPresets();
// The presets as the choices of --preset.
[[nodiscard]] std::span<const OptionChoice> presetChoices();
// The preset named name, or nothing.
[[nodiscard]] const BookPreset* findPreset(std::string_view name);

}  // namespace calvane

#endif  // CALVANE_CONVERT_BOOK_BOOK_PRESETS_H_
