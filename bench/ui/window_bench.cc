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
#include <QRegularExpression>
#include <QStringList>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <ctime>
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
// the grid style (the book's preview follows the source box instead: see
// the book's benchmarks below). Each conversion is of a text one character
// longer than the last, so the preview always has new pages to show.
void BM_ConversionEndToPreview(benchmark::State& state) {
  const QString& text = benchText(state);
  if (text.isEmpty()) return;
  QTemporaryDir dir;
  const std::unique_ptr<MainWindow> window = benchWindow(dir, 10, 10, state);
  if (!window) return;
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
BENCHMARK(BM_ConversionEndToPreview)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// A book of a million characters: the Tang and Song poems and the fortunes
// of fortunes-zh repeated and cut to 1,000,000 characters, a line "# 卷N"
// before every 300 of their lines and "## N" before every 30 (as
// bench/book_bench.sh makes it for the command line); about 3,000 leaves
// of 8 columns of 21 characters. Empty (the state told why) without
// fortunes-zh.
const QString& millionCharacterBook(benchmark::State& state) {
  static const QString book = [] {
    QStringList lines;
    for (const char* name : {"tang300.u8", "song100.u8", "chinese.u8"}) {
      QFile file(QStringLiteral("/usr/share/games/fortunes/") +
                 QLatin1String(name));
      if (!file.open(QIODevice::ReadOnly)) return QString();
      QString text = QString::fromUtf8(file.readAll());
      text.remove(QRegularExpression(QStringLiteral("\x1b\\[[0-9;]*m")));
      for (const QString& line : text.split(u'\n')) {
        if (!line.trimmed().isEmpty()) lines << line;
      }
    }
    QStringList out;
    qsizetype count = 0;
    for (qsizetype n = 0; count < 1'000'000; ++n) {
      if (n % 300 == 0) {
        out << QStringLiteral("# 卷%1").arg(n / 300 + 1);
      } else if (n % 30 == 0) {
        out << QStringLiteral("## %1").arg(n / 30 + 1);
      }
      const QString line = lines[n % lines.size()].left(1'000'000 - count);
      out << line;
      count += line.size();
    }
    return out.join(u'\n');
  }();
  if (book.isEmpty()) state.SkipWithError("fortunes-zh is not installed");
  return book;
}

// The process's memory now and at its peak, in MB.
double residentMb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(static_cast<int>(std::strlen(field)))
                 .trimmed()
                 .split(' ')
                 .front()
                 .toDouble() /
             1024;
  }
  return 0;
}

// A started window making the million-character book: the book style
// chosen, the book in the source box (as a draft restored or a file opened
// puts it there, converted into text pages too), its first leaf shown in
// the preview.
std::unique_ptr<MainWindow> bookWindow(const QTemporaryDir& dir,
                                       benchmark::State& state) {
  const QString& book = millionCharacterBook(state);
  if (book.isEmpty()) return nullptr;
  std::unique_ptr<MainWindow> window = benchWindow(dir, 10, 10, state);
  if (!window) return nullptr;
  testing::chooseStyle(window.get(), "book");
  auto* source = window->findChild<QPlainTextEdit*>("sourceBox");
  auto* preview = window->findChild<PagePreview*>("pagePreview");
  source->setPlainText(book);
  window->convertText();
  QElapsedTimer waited;
  waited.start();
  while ((window->isConverting() || preview->pageCount() < 0) &&
         waited.elapsed() < 60'000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  if (preview->pageCount() <= 0) {
    state.SkipWithError("the book's leaves were not counted");
    return nullptr;
  }
  return window;
}

// The CPU time the calling thread has used, in milliseconds: what a stretch
// of work costs whatever else the machine runs.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 +
         static_cast<double>(t.tv_nsec) / 1e6;
}

// Typing into the book while its preview is shown: a key every 80 ms (a
// quick typist) into the middle of the text, with a pause of 600 ms after
// every ten keys, in which the preview lays the book out again. A timer
// that ticks every millisecond measures how long the window's thread was
// ever busy between two ticks: the longest a key can wait, as the clock on
// the wall saw it (which a loaded machine lengthens) and as the thread's
// own CPU time (the work itself). Also how long each key took to be
// handled, and the window's memory with the book open.
void BM_TypingInABook(benchmark::State& state) {
  QTemporaryDir dir;
  const std::unique_ptr<MainWindow> window = bookWindow(dir, state);
  if (!window) return;
  auto* source = window->findChild<QPlainTextEdit*>("sourceBox");
  auto* preview = window->findChild<PagePreview*>("pagePreview");
  QTextCursor middle(source->document());
  middle.setPosition(source->document()->characterCount() / 2);
  source->setTextCursor(middle);
  source->setFocus();
  state.counters["leaves"] = preview->pageCount();
  state.counters["rss_mb"] = residentMb("VmRSS:");

  QElapsedTimer clock;
  clock.start();
  qint64 lastTick = clock.nsecsElapsed();
  double lastCpu = threadCpuMs();
  double longestGapMs = 0;
  double longestBusyMs = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, window.get(), [&] {
    const qint64 now = clock.nsecsElapsed();
    const double cpu = threadCpuMs();
    longestGapMs =
        std::max(longestGapMs, static_cast<double>(now - lastTick) / 1e6);
    longestBusyMs = std::max(longestBusyMs, cpu - lastCpu);
    lastTick = now;
    lastCpu = cpu;
  });
  const auto idle = [&](int ms) {
    QElapsedTimer idleClock;
    idleClock.start();
    while (idleClock.elapsed() < ms) {
      QCoreApplication::processEvents(
          QEventLoop::WaitForMoreEvents,
          static_cast<int>(ms - idleClock.elapsed()));
    }
  };
  double longestKeyMs = 0;
  int keys = 0;
  double longestKeyCpuMs = 0;
  for (auto _ : state) {
    lastTick = clock.nsecsElapsed();
    lastCpu = threadCpuMs();
    ticker.start(1);
    for (int key = 0; key < 30; ++key) {
      QElapsedTimer keyClock;
      keyClock.start();
      const double keyCpu = threadCpuMs();
      QTest::sendKeyEvent(QTest::Click, source, Qt::Key_unknown,
                          QString(QChar(0x4E00 + key)), Qt::NoModifier);
      longestKeyMs = std::max(
          longestKeyMs, static_cast<double>(keyClock.nsecsElapsed()) / 1e6);
      longestKeyCpuMs = std::max(longestKeyCpuMs, threadCpuMs() - keyCpu);
      ++keys;
      idle(key % 10 == 9 ? 600 : 80);
    }
    ticker.stop();
  }
  state.counters["longest_wait_ms"] = longestGapMs;
  state.counters["longest_busy_cpu_ms"] = longestBusyMs;
  state.counters["longest_key_ms"] = longestKeyMs;
  state.counters["longest_key_cpu_ms"] = longestKeyCpuMs;
  state.counters["keys"] = keys;
  state.counters["peak_rss_mb"] = residentMb("VmHWM:");
}
BENCHMARK(BM_TypingInABook)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

// A leaf of the book on screen: from the request to the leaf drawn, for
// leaf 2,000 turned to from the first (0) and, with leaf 2,000 shown, for
// a change of the title typed in the book's panel (1), which lays the book
// out again in the new look.
void BM_BookLeafShown(benchmark::State& state) {
  QTemporaryDir dir;
  const std::unique_ptr<MainWindow> window = bookWindow(dir, state);
  if (!window) return;
  auto* preview = window->findChild<PagePreview*>("pagePreview");
  bool shown = false;
  QObject::connect(preview, &PagePreview::pageShown, window.get(),
                   [&](int) { shown = true; });
  const auto waitShown = [&] {
    while (!shown)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  };
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // From the first leaf, or to stay on leaf 2,000.
    const int from = state.range(0) == 0 ? 0 : 1999;
    if (preview->currentPage() != from) {
      shown = false;
      preview->showPage(from);
      waitShown();
    }
    shown = false;
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    if (state.range(0) == 0) {
      preview->showPage(1999);
    } else {
      testing::setLook(window.get(), "title", QStringLiteral("书%1").arg(++n));
    }
    waitShown();
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
  }
}
// 0: turning to leaf 2,000; 1: a change of the look on leaf 2,000.
BENCHMARK(BM_BookLeafShown)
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
