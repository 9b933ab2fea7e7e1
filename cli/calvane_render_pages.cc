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
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cli/conversion_run.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/source_reader.h"
#include "render/page_export.h"
#include "render/picture_driver.h"
#include "render/read_render_options.h"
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

class PictureTarget : public PageTarget {
 public:
  PictureTarget(PictureFormat format, const QString& path,
                const RenderOptions& options, bool traditional)
      : out_(format, path, options, traditional), options_(options) {}

  std::optional<PageShape> defaultShape() const override {
    return calvane::defaultShape(options_);
  }
  std::optional<std::string> refuseShape(PageShape shape) const override {
    std::string why = calvane::refuseShape(options_, shape);
    if (why.empty()) return std::nullopt;
    return why;
  }

  std::optional<std::string> open(PageShape, const BorderSet&) override {
    return std::nullopt;  // files are made with the first page
  }
  std::unique_ptr<SourceStream> stream(PageShape shape, const BorderSet& border,
                                       TraditionalMode traditional,
                                       ColumnBreaks breaks,
                                       int64_t firstLine) override {
    return out_.sourceStream(shape, border, traditional, breaks, &carried(),
                             firstLine);
  }
  std::optional<std::string> failure() const override {
    if (out_.error().isEmpty()) return std::nullopt;
    return out_.error().toStdString();
  }
  std::optional<std::string> refusal() const override {
    if (out_.pageCount() > 0) return std::nullopt;
    return std::string(kNothingToDraw);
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
  const RenderOptions options_;
};

int run(int argc, char** argv) {
  removeTemporaryFilesOnSignals();
  auto parsed = parseArguments(argc, argv);
  if (auto* problem = std::get_if<std::string>(&parsed))
    return usageError(*problem);
  Options o = std::get<Options>(std::move(parsed));
  if (o.help) {
    OutputFile out;
    return out.write(usageText()) ? kExitFileError : kExitDone;
  }
  const OutputFormat asked = outputFormat(o);
  PictureFormat format = PictureFormat::kPdf;
  if (asked == OutputFormat::kPng) format = PictureFormat::kPng;
  if (asked == OutputFormat::kSvg) format = PictureFormat::kSvg;
  if (asked != OutputFormat::kText) {
    if (format != PictureFormat::kPdf && !o.outputPath)
      return usageError("PNG 和 SVG 每页一个文件，请用 -o 指定文件名");
    if (!o.outputPath && ::isatty(STDOUT_FILENO)) {
      return usageError(
          "PDF 不能写到终端，请用 -o 指定文件，或把标准输出重定向到文件");
    }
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

  SourceReader source(o);
  if (const std::optional<int> refused = openInput(&o, source)) return *refused;
  auto options = readRenderOptions(o);
  if (auto* problem = std::get_if<std::string>(&options))
    return usageError(*problem);
  const RenderOptions& render = std::get<RenderOptions>(options);
  if (asked == OutputFormat::kText) {
    const std::string why = refuseTextOutput(render);
    return usageError(why.empty() ? "calvane-render-pages 只画 PDF、PNG 和 SVG"
                                  : why);
  }
  PictureTarget target(format,
                       o.outputPath ? QString::fromStdString(*o.outputPath)
                                    : QStringLiteral("-"),
                       render, o.traditional != TraditionalMode::kOff);
  return runConversion(o, source, target);
}

}  // namespace
}  // namespace calvane

int main(int argc, char** argv) { return calvane::run(argc, argv); }
