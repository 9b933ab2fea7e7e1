// The command line of calvane-convert: its options, what they default to,
// how they are read, and the help text.
//
// Arguments are UTF-8 as the shell hands them over; nothing here converts
// them. Pure functions; thread-safe.
#ifndef CALVANE_CLI_OPTIONS_H_
#define CALVANE_CLI_OPTIONS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "convert/traditional/traditional_mode.h"

namespace calvane {

enum class Encoding { kUtf8, kGbk, kGb18030 };

// What the pages become: text, or pictures drawn by calvane-render-pages.
enum class OutputFormat { kText, kPdf, kPng, kSvg };

struct Options {
  // As given; nothing: the style's default (pageShapeTexts).
  std::optional<std::string> columns;
  std::optional<std::string> chars;
  std::string border = "默认1";
  std::optional<std::string> borderText;
  TraditionalMode traditional = TraditionalMode::kOff;
  bool kinsoku = false;  // no closing mark at a column's top (--kinsoku)
  Encoding encoding = Encoding::kUtf8;
  std::optional<std::string> outputPath;  // nothing: standard output
  std::optional<std::string> inputPath;   // nothing or "-": standard input
  bool help = false;
  bool version = false;
  bool listBorders = false;
  // What the pages become: --format as given, else nothing.
  std::optional<OutputFormat> format;
  // The options of pictures, as given (calvane-render-pages reads their
  // values; they are refused with text output).
  std::optional<std::string> font;
  std::optional<std::string> fontSize;
  std::optional<std::string> paper;
  bool landscape = false;
  std::optional<std::string> dpi;
  std::optional<std::string> punctuation;
  std::optional<std::string> textColour;
  std::optional<std::string> frameColour;
  std::optional<std::string> paperColour;
  // The page style ("grid" or "book") and the book style's options, as
  // given (their words checked against ValueOption::choices).
  std::optional<std::string> style;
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
};

// One option of the pictures: its name, where its value goes, the words it
// takes (empty: any text), and its help. Parsing, the help text, the check
// that text output takes none of them, and calvane-render-pages's reading
// all follow from the table (pictureOptions), so a new option is a line
// there.
struct ValueOption {
  std::string_view name = {};       // "--frame"
  std::string_view valueName = {};  // "STYLE"; empty for a switch
  std::optional<std::string> Options::*value = nullptr;
  bool Options::*flag = nullptr;  // a switch
  std::span<const std::string_view> choices = {};
  std::string_view what = {};  // the value in a refusal: "未知的" what "“x”"
  std::string_view help = {};  // one line or more, after the name (UTF-8)
  bool bookOnly = false;       // for --style book only
};

// The options of pictures, in the order the help lists them.
[[nodiscard]] std::span<const ValueOption> pictureOptions();

// Whether o asks for the book style.
[[nodiscard]] bool isBookStyle(const Options& o);

// The texts of the columns and characters per column: as given, else the
// style's default (10 and 10; 8 and 21 for the book style).
[[nodiscard]] std::pair<std::string, std::string> pageShapeTexts(
    const Options& o);

// The format of the output: --format, else the extension of -o (".pdf",
// ".png", ".svg", in any letter case), else text.
[[nodiscard]] OutputFormat outputFormat(const Options& o);

// The first picture option given ("--font", ...), or nothing; with
// bookOnly, the first of those only the book style takes.
[[nodiscard]] std::optional<std::string_view> firstPictureOption(
    const Options& o, bool bookOnly = false);

// The help text (UTF-8), ending in a line break.
[[nodiscard]] std::string_view usageText();

// The options, or the reason the command line is not understood. Options
// with a value take it from the next argument or after "=" ("--chars=5");
// a value may begin with "-", so "--columns -1" reaches the columns check.
[[nodiscard]] std::variant<Options, std::string> parseArguments(int argc,
                                                                char** argv);

// name with its control characters shown as "\x1b", so that a name or a
// value the user gave cannot drive the terminal it is shown on nor break
// its line.
[[nodiscard]] std::string printableName(std::string_view name);

// s between Chinese quotation marks, as messages name things, its control
// characters shown as printableName shows them.
[[nodiscard]] std::string quoted(std::string_view s);

}  // namespace calvane

#endif  // CALVANE_CLI_OPTIONS_H_
