// The picture driver on a book of a million characters (fortunes-zh's
// "chinese" read again and again, 8 × 21 a half-leaf, about 3,000 leaves),
// as the window's preview asks it: the count of leaves, from the layout
// alone; the 2,000th leaf asked for first (laid out from the start); any
// leaf once the book has been laid out (from the checkpoint before it);
// and a leaf after a change of the book's look (a new driver, the same
// text). Each leaf is painted into an image of a preview's size, as the
// preview does.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "render/picture_driver.h"
#include "render/picture_painter.h"
#include "render/qt_text.h"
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
