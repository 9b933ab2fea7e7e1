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
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cli/conversion_run.h"
#include "cli/options.h"
#include "convert/page_grid.h"
#include "render/page_export.h"
#include "render/render_options.h"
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
             "，请用 corner 或 centre";
    r.punctuation = *p;
  }
  for (const auto& [given, colour] :
       {std::pair{&o.textColour, &r.textColour},
        std::pair{&o.frameColour, &r.frameColour},
        std::pair{&o.paperColour, &r.paperColour}}) {
    if (!*given) continue;
    const std::optional<QColor> c = parseColour(text(**given));
    if (!c)
      return "颜色" + quoted(**given) +
             "不对，请用 #rrggbb 的形式，例如 #c00000";
    *colour = *c;
  }
  return r;
}

// Each page, as the conversion hands it out, drawn into the export.
class PictureSink : public PageSink {
 public:
  explicit PictureSink(PageExport& out) : out_(out) {}

  void setShape(const GridShape& shape) { shape_ = shape; }

  bool takePages(std::string_view pages, int64_t count) override {
    const std::size_t pageBytes =
        pages.size() / static_cast<std::size_t>(count);
    for (int64_t i = 0; i < count; ++i) {
      if (!out_.addPageText(
              pages.substr(static_cast<std::size_t>(i) * pageBytes, pageBytes),
              shape_)) {
        return false;
      }
    }
    return true;
  }

 private:
  PageExport& out_;
  GridShape shape_;
};

class PictureTarget : public PageTarget {
 public:
  PictureTarget(PictureFormat format, const QString& path,
                const RenderOptions& options, bool traditional)
      : out_(format, path, options, traditional), sink_(out_) {}

  std::optional<std::string> open(PageShape shape,
                                  const BorderSet& border) override {
    sink_.setShape(gridShape(shape, border));
    return std::nullopt;  // files are made with the first page
  }
  PageSink& sink() override { return sink_; }
  std::optional<std::string> failure() const override {
    if (out_.error().isEmpty()) return std::nullopt;
    return out_.error().toStdString();
  }
  std::optional<std::string> commit() override {
    if (out_.finish()) return std::nullopt;
    return out_.error().toStdString();
  }

 private:
  PageExport out_;
  PictureSink sink_;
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
