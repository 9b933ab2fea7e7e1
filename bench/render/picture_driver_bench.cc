// The picture driver on a book of a million characters (fortunes-zh's
// "chinese" read again and again, 8 × 21 a half-leaf, about 3,000 leaves),
// as the window's preview asks it: the count of leaves, from the layout
// alone; the 2,000th leaf asked for first (laid out from the start); any
// leaf once the book has been laid out (from the checkpoint before it);
// and a leaf after a change of the book's look (a new driver, the same
// text). Each leaf is painted into an image of a preview's size, as the
// preview does. Then an export of a tenth of the book, as the window makes
// it (the driver's pictures, counted first) and as the command line does
// (the style's stream, fed the text in blocks), to PDF and to PNG.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "render/page_export.h"
#include "render/picture_driver.h"
#include "render/picture_painter.h"
#include "render/qt_text.h"
#include "text/carried_characters.h"
#include "text/gbk_codec.h"

namespace calvane {
namespace {

constexpr int kCharacters = 1'000'000;

// A million characters of real text, paragraphs as the file has them;
// empty when fortunes-zh is not installed.
QString bookText() {
  std::ifstream in("/usr/share/games/fortunes/chinese", std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  QString once;
  // The file's colour escapes and its "%" separators left out.
  for (const QString& line :
       QString::fromUtf8(content.str()).split(u'\n', Qt::SkipEmptyParts)) {
    QString clean = line;
    clean.remove(QRegularExpression(QStringLiteral("\x1B\\[[0-9;]*[A-Za-z]")));
    if (clean.trimmed() == u"%" || clean.trimmed().isEmpty()) continue;
    once += clean + u'\n';
  }
  if (once.isEmpty()) return once;
  QString text;
  while (text.size() < kCharacters) text += once;
  text.truncate(kCharacters);
  return text;
}

const QString& benchText(benchmark::State& state) {
  static const QString text = bookText();
  if (text.isEmpty()) state.SkipWithError("fortunes-zh is not installed");
  return text;
}

std::shared_ptr<PictureRequest> bookRequest(const QString& text) {
  auto r = std::make_shared<PictureRequest>();
  r->source = text;
  r->shownText = text;
  r->shape = {8, 21};
  r->options.style = "book";
  r->options.punctuation = Punctuation::kJudou;
  r->options.judouColour = QColor(0xc0, 0, 0);
  return r;
}

// Draws leaf `at` and paints it as the preview does (a whole leaf in a
// view of about a thousand pixels across).
void showLeaf(PictureDriver& driver, GlyphLookup& glyphs,
              PicturePainter& painter, int64_t at) {
  const std::atomic<bool> never{false};
  PictureCallback sink([&](const PagePicture& picture) {
    const PagePlacement placement = driver.placeAlone(picture);
    const double scale = 1000 / placement.paper.width();
    QImage image(1000, static_cast<int>(placement.paper.height() * scale),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    painter.paint(&p, picture, placement.origin * scale,
                  placement.scale * scale);
    benchmark::DoNotOptimize(image.bits());
    return true;
  });
  driver.draw(at, 1, glyphs, sink, never);
}

void BM_BookCount(benchmark::State& state) {
  const QString& text = benchText(state);
  if (text.isEmpty()) return;
  const auto request = bookRequest(text);
  int64_t leaves = 0;
  for (auto _ : state) {
    PictureDriver driver(request);
    const std::atomic<bool> never{false};
    leaves = driver.count(never).value_or(0);
  }
  state.counters["leaves"] = static_cast<double>(leaves);
}
BENCHMARK(BM_BookCount)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 2,000th leaf asked for first, by a driver that has laid out nothing:
// the preview's first request after the book's text or layout changed.
void BM_LeafTwoThousandFirst(benchmark::State& state) {
  const QString& text = benchText(state);
  if (text.isEmpty()) return;
  const auto request = bookRequest(text);
  PictureDriver fonts(request);
  const std::unique_ptr<GlyphLookup> glyphs = fonts.glyphsFor();
  PicturePainter painter(*glyphs, request->options,
                         PicturePainter::Glyphs::kRuns, true);
  for (auto _ : state) {
    PictureDriver driver(request);
    showLeaf(driver, *glyphs, painter, 1999);
  }
}
BENCHMARK(BM_LeafTwoThousandFirst)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Any leaf of a book already laid out (counted): from the checkpoint before
// it.
void BM_AnyLeafOnceLaidOut(benchmark::State& state) {
  const QString& text = benchText(state);
  if (text.isEmpty()) return;
  const auto request = bookRequest(text);
  PictureDriver driver(request);
  const std::atomic<bool> never{false};
  const int64_t leaves = driver.count(never).value_or(1);
  const std::unique_ptr<GlyphLookup> glyphs = driver.glyphsFor();
  PicturePainter painter(*glyphs, request->options,
                         PicturePainter::Glyphs::kRuns, true);
  int64_t at = 7;
  for (auto _ : state) {
    at = (at * 7919 + 13) % leaves;
    showLeaf(driver, *glyphs, painter, at);
  }
}
BENCHMARK(BM_AnyLeafOnceLaidOut)->Unit(benchmark::kMillisecond)->UseRealTime();

// An export of the book's first 100,000 characters (about 350 leaves) to a
// PDF (argument 0) or PNG pictures at 150 dpi (1): as the window makes it
// (second argument 0: the driver counts, then draws every picture into the
// export) and as the command line does (1: the style's stream fed the GBK
// text in blocks of 256 KB). Leaves a second by the wall clock.
void BM_Export(benchmark::State& state) {
  const QString& whole = benchText(state);
  if (whole.isEmpty()) return;
  const QString text = whole.left(100'000);
  const auto request = bookRequest(text);
  const bool png = state.range(0) == 1;
  const bool window = state.range(1) == 0;
  request->options.dpi = 150;
  const PictureFormat format = png ? PictureFormat::kPng : PictureFormat::kPdf;
  QTemporaryDir dir;
  const QString path = dir.filePath(png ? "leaf.png" : "book.pdf");
  int64_t leaves = 0;
  for (auto _ : state) {
    PageExport out(format, path, request->options, false);
    const std::atomic<bool> never{false};
    if (window) {
      PictureDriver driver(request);
      benchmark::DoNotOptimize(driver.count(never));
      PictureCallback sink(
          [&](const PagePicture& picture) { return out.takePicture(picture); });
      driver.draw(0, -1, out.glyphs(), sink, never);
    } else {
      CarriedCharacters carried;
      const std::string gbk = fromQStringCarrying(text, carried).text.release();
      const BorderSet border;
      const std::unique_ptr<SourceStream> stream =
          out.sourceStream(request->shape, border, TraditionalMode::kOff,
                           ColumnBreaks::kAnywhere, &carried, 1);
      constexpr std::size_t kBlock = std::size_t{256} << 10;
      for (std::size_t at = 0; at < gbk.size(); at += kBlock)
        stream->feed(std::string_view(gbk).substr(at, kBlock));
      stream->finish();
    }
    if (!out.finish()) state.SkipWithError(out.error().toStdString().c_str());
    leaves = out.pageCount();
  }
  state.counters["leaves"] = static_cast<double>(leaves);
  state.counters["leaves_per_s"] = benchmark::Counter(
      static_cast<double>(leaves) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Export)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"png", "cli"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace calvane

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
