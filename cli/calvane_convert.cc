// calvane-convert: the command-line converter. Reads a horizontal text from
// a file or standard input and writes its framed vertical pages to a file or
// standard output, with the same text steps and the same refusals as the
// window (cli/options.cc has the options and the help text).
//
// The text streams through: it is read in blocks, converted as it comes and
// written a batch of pages at a time, so memory stays small whatever the
// size of the input. Command-line arguments are UTF-8 and become GBK before
// the core sees them. With --encoding utf-8 (the default) the input is
// decoded (one leading byte order mark dropped), every LF, CR LF or lone CR
// becomes "\r\n", and the pages are written back as UTF-8; characters GBK
// cannot hold are carried through (text/carried_characters.h), and only
// bytes that are no character become "〓", counted in one warning.
// --encoding gb18030 reads and writes GB18030 the same way. With --encoding
// gbk the input bytes are the source text as they stand and the output is
// the page text's own bytes; a 0x00 byte cannot be part of a GBK text, so
// such an input is refused, wherever the byte is.
//
// Exit status: 0 done; 1 a file could not be read or written; 2 a usage
// error or a refused input. A named output file is replaced only when
// everything went well (cli/output_file.h); pages already written to
// standard output stay written when a refusal or failure comes late.
//
// --border takes a built-in's name or the name of a custom border the window
// stored, looked up in the settings folder the window of this installation
// uses (calvane-convert only reads it); --list-borders prints them all.
//
// Pictures (--format pdf, png or svg) are drawn by calvane-render-pages,
// which this program runs in its own place with the same arguments: it
// links Qt, and text output should not pay for starting Qt. It is looked
// for beside this program (the build folder) and then in the install
// prefix's libexec/calvane and lib/calvane.
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/conversion_run.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/source_reader.h"
#include "convert/book/book_presets.h"
#include "convert/pages/border_set.h"
#include "convert/pages/conversion_stream.h"
#include "convert/pages/gb18030_pages.h"
#include "convert/pages/utf8_pages.h"
#include "settings/custom_borders.h"
#include "text/gbk_codec.h"
#include "text/replacing_file.h"
#include "version.h"

namespace calvane {
namespace {

constexpr const char* kRenderProgram = "calvane-render-pages";

// Writes each batch of pages as it comes, as GBK, UTF-8 or GB18030, the
// characters of the stand-ins taken off carried.
class WritingSink : public PageSink {
 public:
  WritingSink(OutputFile& out, CarriedCharacters& carried)
      : out_(out), carried_(carried) {}

  // Pages are written as UTF-8 with utf8 or as GB18030 with gb18030 (both
  // borrowed), as GBK with neither.
  void setEncoders(Utf8Pages* utf8, Gb18030Pages* gb18030) {
    utf8_ = utf8;
    gb18030_ = gb18030;
  }

  bool takePages(std::string_view pages, int64_t count) override {
    // The buffer is made (or grown) before it is named: the order in which
    // a call's arguments are worked out is the compiler's to choose.
    if (utf8_ != nullptr) {
      char* const out = room(utf8_, count);
      const std::size_t size = utf8_->encode(pages, count, out, &carried_);
      return write(std::string_view(out, size));
    }
    if (gb18030_ != nullptr) {
      char* const out = room(gb18030_, count);
      const std::size_t size = gb18030_->encode(pages, count, out, carried_);
      return write(std::string_view(out, size));
    }
    return write(pages);
  }

  [[nodiscard]] const std::optional<std::string>& failure() const {
    return failure_;
  }

 private:
  // The buffer, made large enough for count pages of encoder's.
  template <typename Encoder>
  char* room(const Encoder* encoder, int64_t count) {
    const std::size_t room = encoder->capacityFor(count);
    if (room > capacity_) {
      buffer_.reset(new char[room]);
      capacity_ = room;
    }
    return buffer_.get();
  }

  bool write(std::string_view bytes) {
    failure_ = out_.write(bytes);
    return !failure_;
  }

  OutputFile& out_;
  CarriedCharacters& carried_;
  Utf8Pages* utf8_ = nullptr;
  Gb18030Pages* gb18030_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::optional<std::string> failure_;
};

// The text of the pages, to a file or standard output.
class TextTarget : public PageTarget {
 public:
  explicit TextTarget(const Options& o)
      : out_(o.outputPath ? OutputFile(*o.outputPath) : OutputFile()),
        sink_(out_, carried()),
        encoding_(o.encoding) {}

  std::optional<std::string> open(PageShape shape,
                                  const BorderSet& border) override {
    if (encoding_ == Encoding::kUtf8) {
      utf8Pages_.emplace(shape, border);
      sink_.setEncoders(&*utf8Pages_, nullptr);
    } else if (encoding_ == Encoding::kGb18030) {
      gb18030Pages_.emplace(shape, border);
      sink_.setEncoders(nullptr, &*gb18030Pages_);
    }
    return out_.open();
  }
  std::unique_ptr<SourceStream> stream(PageShape shape, const BorderSet& border,
                                       TraditionalMode traditional,
                                       ColumnBreaks breaks,
                                       int64_t /*firstLine*/) override {
    return std::make_unique<ConversionStream>(shape, border, traditional, sink_,
                                              breaks);
  }
  std::optional<std::string> failure() const override {
    return sink_.failure();
  }
  std::optional<std::string> commit() override { return out_.commit(); }

 private:
  OutputFile out_;
  WritingSink sink_;
  const Encoding encoding_;
  std::optional<Utf8Pages> utf8Pages_;
  std::optional<Gb18030Pages> gb18030Pages_;
};

// The folder of this program, from /proc/self/exe; empty when unknown.
std::string programFolder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  const std::string_view self(path, static_cast<std::size_t>(n));
  const auto slash = self.rfind('/');
  return slash == std::string_view::npos ? std::string()
                                         : std::string(self.substr(0, slash));
}

// Runs calvane-render-pages in this process's place with the same
// arguments, extra put first; returns only when it could not be started.
int runRenderProgram(char** argv, const std::vector<std::string>& extra) {
  const std::string folder = programFolder();
  const std::string places[] = {
      folder + "/" + kRenderProgram,
      folder + "/../libexec/calvane/" + kRenderProgram,
      folder + "/../lib/calvane/" + kRenderProgram};
  for (const std::string& place : places) {
    if (::access(place.c_str(), X_OK) != 0) continue;
    std::vector<char*> args = {const_cast<char*>(place.c_str())};
    for (const std::string& e : extra)
      args.push_back(const_cast<char*>(e.c_str()));
    for (char** a = argv + 1; *a != nullptr; ++a) args.push_back(*a);
    args.push_back(nullptr);
    ::execv(place.c_str(), args.data());
    printError("calvane-convert：无法启动" + quoted(place) + "：" +
               std::strerror(errno));
    return kExitFileError;
  }
  printError("calvane-convert：找不到画图的程序" + quoted(kRenderProgram) +
             "（在" + quoted(places[0]) + "、" + quoted(places[1]) + "或" +
             quoted(places[2]) + "），无法输出 PDF、PNG 或 SVG");
  return kExitFileError;
}

// Prints the names of the built-in and the custom borders, one a line.
int listBorders() {
  std::string names;
  for (const NamedBorder& builtIn : builtInBorders())
    (names += gbkToUtf8(builtIn.name)) += '\n';
  for (const GbkText& name : listCustomBorders(customBordersFile()))
    (names += printableName(gbkToUtf8(name))) += '\n';
  OutputFile out;
  return out.write(names) ? kExitFileError : kExitDone;
}

// Prints the presets of --preset, a line each.
int listPresets() {
  std::string lines;
  for (const BookPreset& p : bookPresets()) {
    std::string name(p.name);
    name.resize(std::max<std::size_t>(name.size() + 2, 10), ' ');
    lines += name + std::string(p.label) + "：" + std::string(p.help) + "\n";
  }
  OutputFile out;
  return out.write(lines) ? kExitFileError : kExitDone;
}

int run(int argc, char** argv) {
  removeTemporaryFilesOnSignals();
  auto parsed = parseArguments(argc, argv);
  if (auto* problem = std::get_if<std::string>(&parsed)) {
    return usageError(*problem);
  }
  Options o = std::get<Options>(std::move(parsed));
  if (o.help) {
    OutputFile out;
    return out.write(usageText()) ? kExitFileError : kExitDone;
  }
  if (o.version) {
    OutputFile out;
    return out.write("calvane-convert " + std::string(kVersion) + "\n")
               ? kExitFileError
               : kExitDone;
  }
  if (o.listBorders) return listBorders();
  if (o.listPresets) return listPresets();
  // The drawer lives elsewhere (libexec) and would look for custom borders
  // beside itself: a custom border goes to it as its text.
  const auto draw = [&](std::vector<std::string> extra) {
    if (!o.borderText) {
      int64_t replaced = 0;
      const std::optional<BorderChoice> chosen = chooseBorder(o, &replaced);
      if (!chosen) return refuseUnknownBorder(o);
      if (chosen->position >= static_cast<int32_t>(builtInBorders().size())) {
        extra.push_back("--border-text");
        extra.push_back(gbkToUtf8(chosen->text));
      }
    }
    return runRenderProgram(argv, extra);
  };
  // Pictures are asked for on the command line alone, so the input is left
  // unread for the drawer, which reads the book file's settings itself.
  if (outputFormat(o) != OutputFormat::kText) return draw({});
  SourceReader source(o);
  if (const std::optional<int> refused = openInput(&o, source)) return *refused;
  // Only the text pages' style has text: any other, or a name that is no
  // style, goes to the drawer, which knows the styles and refuses it there
  // with the settings read here.
  if (styleName(o) != kTextPagesStyle) {
    std::vector<std::string> extra;
    if (o.settingsBlock) extra = {"--settings-block", *o.settingsBlock};
    return draw(std::move(extra));
  }
  if (const auto option = firstPictureOption(o)) {
    return usageError("选项" + quoted(*option) +
                      "只用于图片，请用 --format pdf、png 或 svg");
  }
  TextTarget target(o);
  return runConversion(o, source, target);
}

}  // namespace
}  // namespace calvane

int main(int argc, char** argv) { return calvane::run(argc, argv); }
