// The main window from a press of the convert button to the last page shown
// in the result box, for 1 MiB of real Chinese text (fortunes-zh's
// "chinese", as GBK), on the offscreen platform; and from the press to the
// first page shown. While it converts, a timer asks for a repaint of the
// whole window 60 times a second (as a window dragged over it would); the
// status line's paints are counted. So the time includes the event
// handling that keeps the window responsive.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "render/qt_text.h"
#include "settings/settings_files.h"
#include "tests/ui/ui_test_util.h"
#include "text/gbk_codec.h"
#include "ui/main_window.h"
#include "ui/page_preview.h"

namespace calvane {
namespace {

constexpr std::size_t kInputBytes = std::size_t{1} << 20;

// The first kInputBytes bytes of the text as GBK, cut at a character, with
// the file's colour escape sequences taken out; empty when fortunes-zh is
// not installed.
QString chineseText() {
  std::ifstream in("/usr/share/games/fortunes/chinese", std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  const std::string gbk = utf8ToGbk(content.str()).text.bytes();
  std::string text;
  for (std::size_t i = 0; i < gbk.size() && text.size() < kInputBytes;) {
    if (gbk[i] == '\x1B' && i + 1 < gbk.size() && gbk[i + 1] == '[') {
      i += 2;
      while (i < gbk.size() &&
             (gbk[i] == ';' || (gbk[i] >= '0' && gbk[i] <= '9')))
        ++i;
      if (i < gbk.size()) ++i;  // the final letter
      continue;
    }
    const std::size_t n = static_cast<unsigned char>(gbk[i]) >= 0x80 ? 2 : 1;
    text.append(gbk, i, n);
    i += n;
  }
  return toQString(text);
}

// chineseText, read once; empty (the state told why) when fortunes-zh is
// not installed.
const QString& benchText(benchmark::State& state) {
  static const QString text = chineseText();
  if (text.isEmpty()) state.SkipWithError("fortunes-zh is not installed");
  return text;
}

// A shown, started window on settings in dir with a page shape of columns
// of chars characters and border "默认1"; nothing (the state told why) when
// the settings cannot be written.
std::unique_ptr<MainWindow> benchWindow(const QTemporaryDir& dir,
                                        int64_t columns, int64_t chars,
                                        benchmark::State& state) {
  {
    QFile settings(
        QDir(dir.path()).filePath(QString::fromUtf8("Calvane配置.ini")));
    if (!settings.open(QIODevice::WriteOnly)) {
      state.SkipWithError("no scratch folder");
      return nullptr;
    }
    const std::string ini =
        "[\xD0\xD0\xC1\xD0]\r\n\xD0\xD0=" +          // [行列] 行=
        std::to_string(columns) + "\r\n\xD7\xD6=" +  // 字=
        std::to_string(chars) +
        "\r\n[\xB1\xDF\xBF\xF2]\r\n\xCB\xF9\xD1\xA1=0\r\n";  // [边框] 所选=0
    settings.write(ini.data(), static_cast<qint64>(ini.size()));
  }
  MainWindowOptions options;
  options.programFolder = fromQString(dir.path()).text;
  options.makeWebView = [](QWidget* window) {
    auto* view = new QWidget(window);
    view->setObjectName("webView");
    view->setGeometry(8, 404, 808, 232);
    return view;
  };
  options.navigatorFor = [](QWidget*, const QUrl&) {
    return [](const QUrl&) {};
  };
  auto window = std::make_unique<MainWindow>(std::move(options));
  window->show();
  window->startUp();
  return window;
}

void BM_ConvertButtonToResult(benchmark::State& state) {
  const QString& text = benchText(state);
  if (text.isEmpty()) return;
  QTemporaryDir dir;
  const std::unique_ptr<MainWindow> owned =
      benchWindow(dir, state.range(0), state.range(1), state);
  if (!owned) return;
  MainWindow& window = *owned;
  auto* source = window.findChild<QPlainTextEdit*>("sourceBox");
  auto* result = window.findChild<QPlainTextEdit*>("resultBox");
  auto* convert = window.findChild<QPushButton*>("convertButton");
  source->setPlainText(text);
  QCoreApplication::processEvents();

  testing::PaintCounter counter;
  window.findChild<QWidget*>("statusLabel")->installEventFilter(&counter);
  // Every control is asked to repaint (asking the window alone would skip
  // what its opaque backdrops cover, which is all of it).
  const QList<QWidget*> controls =
      window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  QTimer repaint;
  QObject::connect(&repaint, &QTimer::timeout, &window, [&controls] {
    for (QWidget* control : controls) control->update();
  });
  repaint.start(16);

  qint64 resultChars = 0;
  int lines = 0;
  double firstPageMs = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    convert->click();
    bool firstShown = false;
    // The pages come from the worker thread as events; the last has been
    // shown when the window no longer converts.
    while (window.isConverting()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      if (!firstShown && result->isVisible() &&
          !result->document()->isEmpty()) {
        firstShown = true;
        firstPageMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
      }
    }
    QCoreApplication::processEvents();  // the pages drawn
  }
  resultChars = result->document()->characterCount();
  lines = static_cast<int>(result->toPlainText().count(u'\n'));
  repaint.stop();
  if (!result->isVisible() || resultChars < static_cast<qint64>(text.size())) {
    state.SkipWithError("the conversion did not show its pages");
    return;
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(kInputBytes));
  state.counters["source_chars"] = static_cast<double>(text.size());
  state.counters["result_chars"] = static_cast<double>(resultChars);
  state.counters["lines"] = lines;
  state.counters["pages"] = lines / static_cast<double>(state.range(1) + 2);
  state.counters["first_page_ms"] =
      firstPageMs / static_cast<double>(state.iterations());
  state.counters["repaints_per_conversion"] =
      benchmark::Counter(static_cast<double>(counter.paints) /
                         static_cast<double>(state.iterations()));
}
// Columns per page, characters per column.
BENCHMARK(BM_ConvertButtonToResult)
    ->Args({10, 10})
    ->Args({30, 20})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// With the preview tab chosen: from the conversion's end (the window's
// title says how long it took, the last thing it does before the preview
// follows the new pages) to the first page of the new pages on screen, in
// the grid style and in the book style (the export options name it). Each
// conversion is of a text one character longer than the last, so the
// preview always has new pages to show.
void BM_ConversionEndToPreview(benchmark::State& state) {
  const QString& text = benchText(state);
  if (text.isEmpty()) return;
  QTemporaryDir dir;
  const std::unique_ptr<MainWindow> window = benchWindow(dir, 10, 10, state);
  if (!window) return;
  if (state.range(0) == 1) testing::chooseStyle(window.get(), "book");
  auto* source = window->findChild<QPlainTextEdit*>("sourceBox");
  auto* convert = window->findChild<QPushButton*>("convertButton");
  auto* preview = window->findChild<PagePreview*>("pagePreview");
  window->findChild<QTabBar*>("resultTabs")->setCurrentIndex(1);
  QElapsedTimer sinceEnd;
  QObject::connect(window.get(), &QWidget::windowTitleChanged, window.get(),
                   [&sinceEnd] { sinceEnd.start(); });
  bool shown = false;
  double elapsedMs = 0;
  QObject::connect(preview, &PagePreview::pageShown, window.get(), [&] {
    if (!sinceEnd.isValid()) return;
    elapsedMs = static_cast<double>(sinceEnd.nsecsElapsed()) / 1e6;
    shown = true;
  });
  QString longer = text;
  for (auto _ : state) {
    state.PauseTiming();
    longer += u'\u4E00';
    source->setPlainText(longer);
    QCoreApplication::processEvents();
    sinceEnd.invalidate();
    shown = false;
    window->setWindowTitle(QString());  // so the next title is a change
    state.ResumeTiming();
    convert->click();
    while (!shown)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.SetIterationTime(elapsedMs / 1000.0);
  }
}
// 0: the grid style, 1: the book style.
BENCHMARK(BM_ConversionEndToPreview)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
}  // namespace calvane

int main(int argc, char** argv) {
  // A window without a screen: the offscreen platform, unless one is given.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
