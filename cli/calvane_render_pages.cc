// calvane-render-pages: the pictures of calvane-convert. calvane-convert
// runs it in its own place, with its own arguments, when the output is to
// be PDF, PNG or SVG, so that text output never starts Qt. It reads the
// same options, refuses the same inputs with the same messages and exit
// codes, converts with the same streaming conversion, and draws each page
// as it is handed out (render/page_export.h): a PDF to -o or standard
// output, or one PNG or SVG file per page.
//
// It never shows a window: Qt's offscreen platform is used unless
// QT_QPA_PLATFORM names another, so no display is needed. Its own
// arguments never reach Qt, and Qt's notes and warnings (a missing
// XDG_RUNTIME_DIR, say) stay out of standard error, which carries this
// program's messages only.
#include <stdlib.h>
#include <unistd.h>

#include <QGuiApplication>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cli/conversion_run.h"
#include "cli/options.h"
#include "render/page_export.h"
#include "render/render_options.h"
#include "text/carried_characters.h"
#include "text/gbk_codec.h"
#include "text/replacing_file.h"

namespace calvane {
namespace {

void keepQtQuiet(QtMsgType type, const QMessageLogContext&,
                 const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    printError(message.toStdString());
}

// The pictures' options from the command line's texts, or the reason one
// is refused.
std::variant<RenderOptions, std::string> renderOptionsOf(const Options& o) {
  RenderOptions r;
  const auto text = [](const std::string& s) {
    return QString::fromStdString(s);
  };
  if (o.font) {
    if (!fontFamilyInstalled(text(*o.font)))
      return "没有安装名为" + quoted(*o.font) + "的字体";
    r.fontFamily = text(*o.font);
  }
  if (o.fontSize) {
    const std::optional<double> size = parseFontSize(text(*o.fontSize));
    if (!size)
      return "字号" + quoted(*o.fontSize) + "不对，请用 4 到 144 之间的磅数";
    r.fontSize = *size;
  }
  if (o.paper) {
    r.paper = parsePaper(text(*o.paper));
    if (!r.paper)
      return "未知的纸张" + quoted(*o.paper) +
             "，请用 A4、A5、B5、letter 或 fit";
  }
  r.landscape = o.landscape;
  if (o.dpi) {
    int dpi = 0;
    const auto [end, ec] =
        std::from_chars(o.dpi->data(), o.dpi->data() + o.dpi->size(), dpi);
    if (ec != std::errc() || end != o.dpi->data() + o.dpi->size() ||
        dpi < kMinDpi || dpi > kMaxDpi) {
      return "分辨率" + quoted(*o.dpi) + "不对，请用 36 到 1200 之间的整数";
    }
    r.dpi = dpi;
  }
  if (o.punctuation) {
    const std::optional<Punctuation> p = parsePunctuation(text(*o.punctuation));
    if (!p)
      return "未知的标点位置" + quoted(*o.punctuation) +
             "，请用 corner、centre、judou 或 none";
    if (!isBookStyle(o) &&
        (*p == Punctuation::kJudou || *p == Punctuation::kNone)) {
      return "标点方式" + quoted(*o.punctuation) +
             "只用于刻本，请加上 --style book";
    }
    r.punctuation = *p;
  }
  // Each colour given, read into its place; the first that is none refuses.
  std::optional<std::string> badColour;
  const auto readColour = [&](const std::optional<std::string>& given,
                              auto* colour) {
    if (!given || badColour) return;
    if (const std::optional<QColor> c = parseColour(text(*given))) {
      *colour = *c;
    } else {
      badColour =
          "颜色" + quoted(*given) + "不对，请用 #rrggbb 的形式，例如 #c00000";
    }
  };
  readColour(o.textColour, &r.textColour);
  readColour(o.frameColour, &r.frameColour);
  readColour(o.paperColour, &r.paperColour);
  readColour(o.noteColour, &r.noteColour);
  readColour(o.judouColour, &r.judouColour);
  if (badColour) return *badColour;
  if (isBookStyle(o)) {
    r.style = PageStyle::kBook;
    BookOptions& b = r.book;
    if (o.title) b.title = utf8ToGbk(*o.title).text;
    if (o.author) b.author = utf8ToGbk(*o.author).text;
    // The words were checked with the command line.
    if (o.frame) b.frame = *valueNamed<FrameStyle>(kFrameStyleNames, *o.frame);
    b.rules = !o.noRules;
    if (o.fishTail)
      b.fishTails = *valueNamed<FishTails>(kFishTailNames, *o.fishTail);
    if (o.mouth) b.mouth = *valueNamed<Mouth>(kMouthNames, *o.mouth);
    if (o.leaf) b.leaf = *valueNamed<LeafOutput>(kLeafOutputNames, *o.leaf);
    if (o.noteSize) {
      const std::optional<double> share = parseNoteSize(text(*o.noteSize));
      if (!share) {
        return "夹注字号" + quoted(*o.noteSize) +
               "不对，请用 0.3 到 0.9 之间的数（正文字号的几分之几）";
      }
      b.noteSize = *share;
    }
  } else if (const auto option = firstPictureOption(o, true)) {
    return "选项" + quoted(*option) + "只用于刻本，请加上 --style book";
  }
  return r;
}

class PictureTarget : public PageTarget {
 public:
  PictureTarget(PictureFormat format, const QString& path,
                const RenderOptions& options, bool traditional)
      : out_(format, path, options, traditional) {}

  std::optional<std::string> open(PageShape, const BorderSet&) override {
    return std::nullopt;  // files are made with the first page
  }
  std::unique_ptr<SourceStream> stream(PageShape shape, const BorderSet& border,
                                       TraditionalMode traditional,
                                       ColumnBreaks breaks) override {
    return out_.sourceStream(shape, border, traditional, breaks, &carried());
  }
  std::optional<std::string> failure() const override {
    if (out_.error().isEmpty()) return std::nullopt;
    return out_.error().toStdString();
  }
  std::optional<std::string> commit() override {
    if (!out_.finish()) return out_.error().toStdString();
    const std::vector<char32_t> missing = out_.missing();
    if (!missing.empty()) {
      std::string names;
      for (const char32_t c : missing) {
        char code[16];
        std::snprintf(code, sizeof code, "（U+%04X）",
                      static_cast<unsigned>(c));
        if (!names.empty()) names += "、";
        appendUtf8(names, c);
        names += code;
      }
      printError("警告：已安装的字体都没有" + std::to_string(missing.size()) +
                 "个字符的字形，画成了空框：" + names);
    }
    return std::nullopt;
  }

 private:
  PageExport out_;
};

int run(int argc, char** argv) {
  removeTemporaryFilesOnSignals();
  auto parsed = parseArguments(argc, argv);
  if (auto* problem = std::get_if<std::string>(&parsed))
    return usageError(*problem);
  const Options& o = std::get<Options>(parsed);
  PictureFormat format = PictureFormat::kPdf;
  switch (outputFormat(o)) {
    case OutputFormat::kText:
      return usageError("calvane-render-pages 只画 PDF、PNG 和 SVG");
    case OutputFormat::kPdf:
      break;
    case OutputFormat::kPng:
      format = PictureFormat::kPng;
      break;
    case OutputFormat::kSvg:
      format = PictureFormat::kSvg;
      break;
  }
  if (format != PictureFormat::kPdf && !o.outputPath) {
    return usageError("PNG 和 SVG 每页一个文件，请用 -o 指定文件名");
  }
  if (!o.outputPath && ::isatty(STDOUT_FILENO)) {
    return usageError(
        "PDF 不能写到终端，请用 -o 指定文件，或把标准输出重定向到文件");
  }

  // Pictures go to files and no window is ever shown, so the offscreen
  // platform serves whatever the environment names: a session's
  // QT_QPA_PLATFORM=xcb or wayland without its display would make Qt abort.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(keepQtQuiet);
  // Qt reads options of its own from its arguments; it gets none of ours.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QGuiApplication app(qtArgc, qtArgv);

  auto options = renderOptionsOf(o);
  if (auto* problem = std::get_if<std::string>(&options))
    return usageError(*problem);
  PictureTarget target(format,
                       o.outputPath ? QString::fromStdString(*o.outputPath)
                                    : QStringLiteral("-"),
                       std::get<RenderOptions>(options),
                       o.traditional != TraditionalMode::kOff);
  return runConversion(o, target);
}

}  // namespace
}  // namespace calvane

int main(int argc, char** argv) { return calvane::run(argc, argv); }
