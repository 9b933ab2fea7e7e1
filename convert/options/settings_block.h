// The settings block at the head of a book file: the settings that make
// its leaves, carried in the text itself, so that the window and
// calvane-convert give the same leaves anywhere.
//
//   ---
//   style: book
//   title: 论语
//   judou-colour: "#c00000"
//   ---
//
// The block opens with a line "---" as the file's first line (after a byte
// order mark, if any) and closes with the next line "---". Each line in
// between is "name: value", name an option of the table (the long option
// without "--") that may stand in a block, the value as on the command line,
// optionally in double quotes (in which \" and \\ stand for " and \); blank
// lines and lines that begin with "#" are left out. A switch takes "true" or
// "false". A text without the block is the text as it stands.
//
// The block is UTF-8 here; readers of other encodings turn it into UTF-8
// first (it is settings, not text to lay out). Pure functions; thread-safe.
#ifndef CALVANE_CONVERT_OPTIONS_SETTINGS_BLOCK_H_
#define CALVANE_CONVERT_OPTIONS_SETTINGS_BLOCK_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "convert/options/option_table.h"

namespace calvane {

// The longest block read: far more than any book's settings, little enough
// to go to calvane-render-pages as one argument.
inline constexpr std::size_t kMaxSettingsBlock = std::size_t{64} << 10;

struct SettingsBlock {
  // In the block's order, each with its line (from 1, the opening "---").
  std::vector<Assignment> settings;
  // The text after the block: where it begins, and how many lines the
  // block takes, so that line n of the text is line n + lines of the file.
  std::size_t bodyStart = 0;
  int lines = 0;
};

// Why a block is refused: "第3行：未知的设置“titel”" (UTF-8), and its line.
struct SettingsBlockProblem {
  int line = 1;
  std::string message;
};

// Whether text (the file's start, at least 5 bytes of it or all of it)
// opens with a settings block.
[[nodiscard]] bool opensSettingsBlock(std::string_view text);

// Where the block that text opens ends (just after its closing line), or
// std::string_view::npos when text does not hold the closing line.
[[nodiscard]] std::size_t settingsBlockEnd(std::string_view text);

// The settings block text opens with, if any (none: no settings and
// bodyStart 0), or why it is refused: an unclosed block, a line that is no
// "name: value", an unknown name, one that has no place in a block, or a
// value its option does not take. A relative path of a file option
// (a seal) is taken from baseFolder ("" for the working folder), as the
// book file's own folder.
[[nodiscard]] std::variant<SettingsBlock, SettingsBlockProblem>
readSettingsBlock(std::string_view text, std::string_view baseFolder = {});

// o's settings that may stand in a block and are not left at their
// defaults, as a block ("---\n" ... "---\n"), in the table's order; empty
// when there are none.
[[nodiscard]] std::string writeSettingsBlock(const Options& o);

}  // namespace calvane

#endif  // CALVANE_CONVERT_OPTIONS_SETTINGS_BLOCK_H_
