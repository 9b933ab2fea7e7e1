// The options of a conversion, declared once: calvane-convert's command
// line, its help, the settings block at the head of a book file, the
// window's panel of a page style and the window's stored settings all
// follow from one table of OptionSpec rows (optionTable()). A new option is
// a field of Options and a row here; its consumer reads the field.
//
// Values are kept as the user wrote them (UTF-8 texts), checked on the way
// in against their row (checkValue): words against the row's choices,
// numbers against its range, colours as "#rrggbb". What needs more than the
// standard library to check (that a font family is installed, that a file
// is a picture) is checked by the layer that draws.
//
// Plain values and pure functions; thread-safe.
#ifndef CALVANE_CONVERT_OPTIONS_OPTION_TABLE_H_
#define CALVANE_CONVERT_OPTIONS_OPTION_TABLE_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/page_shape.h"
#include "convert/traditional/traditional_mode.h"

namespace calvane {

enum class Encoding { kUtf8, kGbk, kGb18030 };

// What the pages become: text, or pictures drawn by calvane-render-pages.
enum class OutputFormat { kText, kPdf, kPng, kSvg };

// The page style whose pictures are the text pages themselves, and the only
// one that text output writes: what --style names when none is given.
inline constexpr std::string_view kTextPagesStyle = "grid";

// The border when --border names none.
inline constexpr std::string_view kDefaultBorder = "默认1";

struct OptionSpec;

// One value given to one option, in the order given: on the command line
// (line 0) or on a line of a book file's settings block.
struct Assignment {
  const OptionSpec* spec = nullptr;
  std::string value;  // "true" for a switch given on the command line
  int line = 0;       // of the book file; 0: the command line
};

struct Options {
  // The text pages and the book's half-leaf. As given; nothing: the style's
  // default (pageShapeTexts).
  std::optional<std::string> columns;
  std::optional<std::string> chars;
  std::optional<std::string> border;  // nothing: kDefaultBorder
  std::optional<std::string> borderText;
  TraditionalMode traditional = TraditionalMode::kOff;
  bool kinsoku = false;  // no closing mark at a column's top (--kinsoku)

  // The command line's own.
  Encoding encoding = Encoding::kUtf8;
  std::optional<std::string> outputPath;  // nothing: standard output
  std::optional<std::string> inputPath;   // nothing or "-": standard input
  std::optional<OutputFormat> format;     // nothing: from -o's extension
  bool help = false;
  bool version = false;
  bool listBorders = false;
  bool listPresets = false;
  // A book file's settings block handed over by calvane-convert when it has
  // read it from standard input already (not in the help).
  std::optional<std::string> settingsBlock;
  // How many lines of the book file its settings block takes (not an
  // option: found where the block is read), so that a refusal of the text
  // names the file's line.
  int settingsBlockLines = 0;

  // Pictures, any style. The values are checked against their rows; those
  // that need Qt (the font) by calvane-render-pages.
  std::optional<std::string> font;
  std::optional<std::string> fontSize;
  std::optional<std::string> paper;
  bool landscape = false;
  std::optional<std::string> dpi;
  std::optional<std::string> punctuation;
  std::optional<std::string> textColour;
  std::optional<std::string> frameColour;
  std::optional<std::string> paperColour;

  // The page style, and the book style's own options.
  std::optional<std::string> style;
  std::optional<std::string> preset;
  std::optional<std::string> title;
  std::optional<std::string> author;
  std::optional<std::string> frame;
  bool noRules = false;
  std::optional<std::string> fishTail;
  std::optional<std::string> mouth;
  std::optional<std::string> leaf;
  std::optional<std::string> noteSize;
  std::optional<std::string> noteColour;
  std::optional<std::string> judouColour;
  std::optional<std::string> sideNoteSize;
  std::optional<std::string> sideNoteColour;
  std::optional<std::string> headNoteSize;
  std::optional<std::string> headNoteColour;
  std::optional<std::string> markColour;

  // What the command line gave, in its order, so that a book file's block
  // read later can be put under it (withSettings).
  std::vector<Assignment> commandLine;

  // Whether the command line itself gave option name ("title").
  [[nodiscard]] bool givenOnCommandLine(std::string_view name) const;
};

// What an option's value is.
enum class OptionKind : uint8_t {
  kCommand,  // an action of the command line (--help): no value
  kSwitch,   // on or off; "true" or "false" in a settings block
  kText,     // any text
  kWord,     // one of the row's choices
  kNumber,   // a decimal number from least to most
  kInteger,  // a whole number from least to most
  kColour,   // "#rrggbb"
  kFont,     // a font family's name (installed: checked where fonts are)
  kFile,     // a file's path
  kWays,     // --traditional: a switch that may name a way ("=words")
};

// A word an option takes, and how the window names it (UTF-8).
struct OptionChoice {
  std::string_view word;
  std::string_view label;
  // The only style that takes this word (the judou of the book style);
  // empty: every style that takes the option.
  std::string_view style = {};
};

// Where an option may be given.
enum OptionPlaces : uint8_t {
  kOnCommandLine = 1,
  kInSettingsBlock = 2,  // a book file's settings, and the window's panel
  kEverywhere = kOnCommandLine | kInSettingsBlock,
};

struct OptionSpec {
  std::string_view name;  // as in "--name" and a settings block: "frame"
  char shortName = 0;     // "-o"
  std::string_view valueName = {};  // "FRAME"; empty for a switch
  OptionKind kind = OptionKind::kText;
  std::span<const OptionChoice> choices = {};
  // Words that mean one of the choices ("center"); a word's letter case
  // counts only when caseSensitive.
  std::span<const OptionChoice> aliases = {};
  bool caseSensitive = true;
  double least = 0, most = 0;  // kNumber, kInteger
  // The value's name in a refusal ("未知的" what "“x”"; what "“x”不对，" hint).
  std::string_view what = {};
  std::string_view hint = {};
  // A word only one style takes, in the refusal of it with another
  // ("标点方式“judou”只用于刻本").
  std::string_view wordWhat = {};
  // The help: one line or more after the name (UTF-8); empty: not listed.
  std::string_view help = {};
  // The heading of the help's part this row begins, if it begins one.
  std::string_view helpPart = {};
  // The window's label and the group of the panel it stands in (UTF-8);
  // an empty label keeps it out of the panel.
  std::string_view label = {};
  std::string_view group = {};
  // The key the window stores it under (UTF-8); empty: its name.
  std::string_view storedKey = {};
  // The only page style that takes it ("book"); empty: any style.
  std::string_view style = {};
  bool picturesOnly = false;  // refused with text output
  uint8_t places = kEverywhere;
  // Where its value goes: exactly one of these is set (none for kCommand
  // rows whose action is a flag of its own).
  std::optional<std::string> Options::*value = nullptr;
  bool Options::*flag = nullptr;
  std::vector<std::string> Options::*list = nullptr;  // repeatable
};

// Every option, in the order the help lists them.
[[nodiscard]] std::span<const OptionSpec> optionTable();

// The row of option name ("frame", without "--"), or nothing.
[[nodiscard]] const OptionSpec* findOption(std::string_view name);

// Why value is no value of spec (UTF-8, without the program's name), or
// nothing when it is one. A switch takes "true" or "false".
[[nodiscard]] std::optional<std::string> checkValue(const OptionSpec& spec,
                                                    std::string_view value);

// The choice of spec that word names (letter case and aliases as the row
// says), or nothing.
[[nodiscard]] const OptionChoice* findChoice(const OptionSpec& spec,
                                             std::string_view word);

// Puts value into o where spec says (a word as its choice's own word).
// REQUIRES: checkValue(spec, value) found nothing.
void assign(Options& o, const OptionSpec& spec, std::string_view value);

// spec's value in o as a settings block writes it; nothing when o leaves
// it at its default (an empty list for a repeatable option).
[[nodiscard]] std::vector<std::string> valuesOf(const Options& o,
                                                const OptionSpec& spec);

// o with settings put under its command line: the defaults, then each of
// settings in order, then o.commandLine in order, so that the command line
// wins. The command line's own (input, output, commands) are kept.
[[nodiscard]] Options withSettings(const Options& o,
                                   std::span<const Assignment> settings);

// The texts of the columns and characters per column: as given, else the
// style's default shape (styleDefault; nothing: the text pages' 10 and
// 10); each given alone takes the default of the other.
[[nodiscard]] std::pair<std::string, std::string> pageShapeTexts(
    const Options& o, std::optional<PageShape> styleDefault = std::nullopt);

// The style o names: --style, else the text pages' own.
[[nodiscard]] std::string_view styleName(const Options& o);

// The format of the output: --format, else the extension of -o (".pdf",
// ".png", ".svg", in any letter case), else text.
[[nodiscard]] OutputFormat outputFormat(const Options& o);

// The first option only pictures take that the command line gave, as
// typed ("--font"), or nothing.
[[nodiscard]] std::optional<std::string> firstPictureOption(const Options& o);

// "a、b 或 c".
[[nodiscard]] std::string choiceList(std::span<const std::string_view> words);

// name with its control characters shown as "\x1b", so that a name or a
// value the user gave cannot drive the terminal it is shown on nor break
// its line.
[[nodiscard]] std::string printableName(std::string_view name);

// s between Chinese quotation marks, as messages name things, its control
// characters shown as printableName shows them.
[[nodiscard]] std::string quoted(std::string_view s);

}  // namespace calvane

#endif  // CALVANE_CONVERT_OPTIONS_OPTION_TABLE_H_
