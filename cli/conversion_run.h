// The conversion as calvane-convert runs it, whatever the pages become: the
// border and page-shape checks, the source read block by block (refused
// when empty or, for GBK, holding a 0x00 byte), and the streaming
// conversion handing out pages to a PageTarget as they are complete. The
// text output and the pictures of calvane-render-pages share it, so both
// refuse the same inputs with the same messages and exit codes.
//
// Messages go to standard error as UTF-8 lines. Not thread-safe.
#ifndef CALVANE_CLI_CONVERSION_RUN_H_
#define CALVANE_CLI_CONVERSION_RUN_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "cli/source_reader.h"
#include "convert/pages/border_set.h"
#include "convert/pages/page_writer.h"
#include "convert/source_stream.h"
#include "convert/traditional/traditional_mode.h"
#include "text/carried_characters.h"
#include "text/gbk_text.h"

namespace calvane {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFileError = 1;
inline constexpr int kExitRefused = 2;

// Where the pages go.
class PageTarget {
 public:
  virtual ~PageTarget() = default;
  // Called once the input has passed its checks, before any page: opens
  // the output for pages of this shape and border. The message on failure.
  virtual std::optional<std::string> open(PageShape shape,
                                          const BorderSet& border) = 0;
  // What takes the source text and makes the pages (after open()); the
  // text's first line is line firstLine of its file (after a settings
  // block), as refusals name it.
  virtual std::unique_ptr<SourceStream> stream(PageShape shape,
                                               const BorderSet& border,
                                               TraditionalMode traditional,
                                               ColumnBreaks breaks,
                                               int64_t firstLine) = 0;
  // The page shape when the options give none (nothing: the text pages'
  // own), and why a shape cannot be drawn (nothing: it can).
  [[nodiscard]] virtual std::optional<PageShape> defaultShape() const {
    return std::nullopt;
  }
  [[nodiscard]] virtual std::optional<std::string> refuseShape(
      PageShape) const {
    return std::nullopt;
  }
  // Why the sink asked to stop, once it has.
  [[nodiscard]] virtual std::optional<std::string> failure() const = 0;
  // Why the output is refused once the text has ended, though nothing
  // failed: the text made no page at all (a book of nothing but an empty
  // note). Nothing: it is not refused.
  [[nodiscard]] virtual std::optional<std::string> refusal() const {
    return std::nullopt;
  }
  // Puts the output in place after the last page. The message on failure.
  virtual std::optional<std::string> commit() = 0;

  // The characters behind the stand-ins of the pages (text/
  // carried_characters.h), in order: runConversion adds those of each
  // block before the block is converted; the sink takes them as it writes
  // the pages.
  [[nodiscard]] CarriedCharacters& carried() { return carried_; }

 private:
  CarriedCharacters carried_;
};

// The custom border file of the window that goes with this program: in the
// settings folder a program in this program's folder uses (the window and
// calvane-convert are installed side by side), found without making
// anything.
[[nodiscard]] GbkText customBordersFile();

// The border o asks for as a list position and text form: --border-text
// (after the built-ins, where a custom border stands), or the built-in
// named by --border, or else the custom border of exactly that name in
// customBordersFile(). Nothing when --border names no border. Characters of
// --border-text that GBK cannot hold are added to *replaced.
struct BorderChoice {
  int32_t position = 0;
  GbkText text;
};
[[nodiscard]] std::optional<BorderChoice> chooseBorder(const Options& o,
                                                       int64_t* replaced);

// Refuses the border o names when chooseBorder found none: there is no
// border of that name, or the custom border file cannot be read (which the
// message says, with why). Returns the exit status.
[[nodiscard]] int refuseUnknownBorder(const Options& o);

// Opens o's input into source and reads the settings block it opens with
// (or the one the command line hands over, --settings-block): *o becomes
// the options with the block's settings under its command line. The exit
// status when the input cannot be opened or the block is refused (the
// message printed), else nothing.
[[nodiscard]] std::optional<int> openInput(Options* o, SourceReader& source);

// Runs the conversion of the input of source (opened by openInput) into
// target; returns the exit status.
[[nodiscard]] int runConversion(const Options& o, SourceReader& source,
                                PageTarget& target);

// A line on standard error.
void printError(std::string_view utf8Line);
// "calvane-convert：" and what, then a line that points to --help; returns
// kExitRefused.
[[nodiscard]] int usageError(std::string_view what);

}  // namespace calvane

#endif  // CALVANE_CLI_CONVERSION_RUN_H_
