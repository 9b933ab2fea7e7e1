// The command line of calvane-convert: its options, what they default to,
// how they are read, and the help text.
//
// Arguments are UTF-8 as the shell hands them over; nothing here converts
// them. Pure functions; thread-safe.
#ifndef CALVANE_CLI_OPTIONS_H_
#define CALVANE_CLI_OPTIONS_H_

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "convert/traditional_mode.h"

namespace calvane {

enum class Encoding { kUtf8, kGbk, kGb18030 };

// What the pages become: text, or pictures drawn by calvane-render-pages.
enum class OutputFormat { kText, kPdf, kPng, kSvg };

struct Options {
  std::string columns = "10";
  std::string chars = "10";
  std::string border = "默认1";
  std::optional<std::string> borderText;
  TraditionalMode traditional = TraditionalMode::kOff;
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
};

// The format of the output: --format, else the extension of -o (".pdf",
// ".png", ".svg", in any letter case), else text.
[[nodiscard]] OutputFormat outputFormat(const Options& o);

// The first picture option given ("--font", ...), or nothing.
[[nodiscard]] std::optional<std::string_view> firstPictureOption(
    const Options& o);

// The help text (UTF-8), ending in a line break.
[[nodiscard]] std::string_view usageText();

// The options, or the reason the command line is not understood. Options
// with a value take it from the next argument or after "=" ("--chars=5");
// a value may begin with "-", so "--columns -1" reaches the columns check.
[[nodiscard]] std::variant<Options, std::string> parseArguments(int argc,
                                                                char** argv);

// s between Chinese quotation marks, as messages name things.
[[nodiscard]] std::string quoted(std::string_view s);

}  // namespace calvane

#endif  // CALVANE_CLI_OPTIONS_H_
