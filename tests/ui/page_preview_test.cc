// The preview tab as a user meets it: the page count and the page shown,
// turning pages with the keys, the pages following a conversion and the
// export options, only the page on screen painted, and a page at 100 %
// exactly the PNG the export writes at the screen's resolution (its device
// pixels: CTest runs the test at 100, 125, 150 and 200 % screen scaling).
#include "ui/page_preview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "render/qt_text.h"
#include "settings/settings_files.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/ui_test_util.h"
#include "ui/export_dialog.h"
#include "ui/export_settings.h"
#include "ui/main_window.h"
#include "ui/show_message.h"

namespace calvane {
namespace {

using testing::child;
using testing::onExportDialog;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// n characters of text without a line break: n / 6 full pages of two
// columns of three.
QString characters(int n) {
  QString text;
  for (int i = 0; i < n; ++i) text += QChar(0x4E00 + i % 200);
  return text;
}

// The largest difference of a colour channel between two images of one
// size. The export writes a page of grey colours as a grey image, which
// rounds an edge's shade of grey now and then one level apart from the
// screen's colour image of the same drawing.
int largestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                          std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return largest;
}

// page on white paper of size, from its top left.
QImage onPaper(const QImage& page, QSize size) {
  QImage paper(size, QImage::Format_RGB32);
  paper.fill(Qt::white);
  QPainter(&paper).drawImage(0, 0, page);
  return paper;
}

class PagePreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    out_ = std::make_unique<QTemporaryDir>();
    savedSink_ = setMessageSink([](const QString& m) { qWarning() << m; });
    savedChooser_ = PageActions::setFileChooser(
        [this](QWidget*, const QString&) { return chosen_; });
    window_ = testing::startWorkedExampleWindow(dir_->path());
    QVERIFY(window_ != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }

  void cleanup() {
    window_.reset();
    setMessageSink(savedSink_);
    PageActions::setFileChooser(savedChooser_);
  }

  // The place says which page of how many; the keys turn in reading order
  // and stop at either end.
  void turningPages() {
    convert(characters(30));  // five pages
    openPreview();
    QCOMPARE(place(), u("第 1 / 5 页"));
    const struct {
      Qt::Key key;
      const char* place;
    } steps[] = {
        {Qt::Key_PageDown, "第 2 / 5 页"}, {Qt::Key_PageDown, "第 3 / 5 页"},
        {Qt::Key_PageUp, "第 2 / 5 页"},   {Qt::Key_End, "第 5 / 5 页"},
        {Qt::Key_PageDown, "第 5 / 5 页"}, {Qt::Key_Home, "第 1 / 5 页"},
        {Qt::Key_PageUp, "第 1 / 5 页"}};
    for (const auto& step : steps) {
      QTest::keyClick(preview(), step.key);
      QTRY_COMPARE(place(), u(step.place));
      QTRY_VERIFY(!picture()->pixmap().isNull());
    }
  }

  // Page Down reads a page larger than the view as a vertical page is read:
  // down the columns in view, then on to the left, a view at a time, and
  // turns to the next page's start (its top right) only from the page's
  // end; Page Up reads back and turns back to the previous page's end. A
  // page that fits turns at once. Space and Shift+Space do the same.
  void readingOnAndBack() {
    convert(characters(30));
    openPreview();
    auto* area = child<QScrollArea>(preview(), "previewArea");
    QScrollBar* down = area->verticalScrollBar();
    QScrollBar* across = area->horizontalScrollBar();
    const struct {
      PreviewZoom zoom;
      double factor;
      bool tooWide, tooTall;
      QKeyCombination on, back;
    } cases[] = {
        {PreviewZoom::kWholePage, 1, false, false, Qt::Key_PageDown,
         Qt::Key_PageUp},
        {PreviewZoom::kPageWidth, 1, false, true, Qt::Key_PageDown,
         Qt::Key_PageUp},
        {PreviewZoom::kFactor, 8, true, true, Qt::Key_PageDown, Qt::Key_PageUp},
        {PreviewZoom::kFactor, 8, true, true, Qt::Key_Space,
         Qt::SHIFT | Qt::Key_Space},
    };
    for (const auto& c : cases) {
      QSignalSpy shown(preview(), &PagePreview::pageShown);
      preview()->setZoom(c.zoom, c.factor);
      QVERIFY(shown.wait(10000));
      QCOMPARE(currentPreviewPage(), 0);
      QCOMPARE(across->maximum() > 0, c.tooWide);
      QCOMPARE(down->maximum() > 0, c.tooTall);
      const QPoint start(across->maximum(), 0);
      const QPoint end(0, down->maximum());
      QCOMPARE(position(area), start);

      // Each step on is later in reading order and leaves nothing unseen;
      // the page's end is the last view of it.
      QList<QPoint> seen{start};
      while (press(c.on) == 0 && seen.size() < 100) seen << position(area);
      for (qsizetype i = 1; i < seen.size(); ++i) {
        const QPoint from = seen[i - 1], to = seen[i];
        const bool downward = to.x() == from.x() && to.y() > from.y() &&
                              to.y() - from.y() <= down->pageStep();
        const bool leftward = to.x() < from.x() && to.y() == 0 &&
                              from.x() - to.x() <= across->pageStep() &&
                              from.y() == down->maximum();
        QVERIFY2(downward || leftward, qPrintable(describe(seen)));
      }
      QCOMPARE(seen.last(), end);
      QCOMPARE(currentPreviewPage(), 1);
      QCOMPARE(position(area), start);

      // Back: the previous page's end, then as many steps to its start.
      QCOMPARE(press(c.back), 1);
      QCOMPARE(currentPreviewPage(), 0);
      QCOMPARE(position(area), end);
      qsizetype steps = 0;
      while (press(c.back) == 0 && steps < 100) ++steps;
      QCOMPARE(steps, seen.size() - 1);
      QCOMPARE(currentPreviewPage(), 0);  // nothing before the first page
      QCOMPARE(position(area), start);

      // End: the last page's end, which reads on no further; Home: the
      // first page's start.
      QVERIFY(press(Qt::Key_End) == 1);
      QCOMPARE(currentPreviewPage(), 4);
      QCOMPARE(position(area), end);
      QCOMPARE(press(c.on), -1);
      QVERIFY(press(Qt::Key_Home) == 1);
      QCOMPARE(position(area), start);
    }
  }

  // Where there is no page the preview says why, as the export would, and
  // shows the page again once there is one.
  void sayingWhyThereIsNoPage() {
    const struct {
      const char* style;
      const char* source;
      bool emptyResult;
      const char* message;
    } cases[] = {
        {"grid", "一二三", true, "结果框中没有页面，请先转换！"},
        {"book", "", false, "上面的文本框中没有文字，请先输入要排的文本！"},
        {"book", "一二\n三【四", false,
         "第2行第2字的“【”没有对应的“】”，请补上或删去！"},
    };
    convert(characters(12));
    openPreview();
    preview()->setZoom(PreviewZoom::kFactor, 1);
    auto* area = child<QScrollArea>(preview(), "previewArea");
    for (const auto& c : cases) {
      setStyle(c.style);
      convert(characters(12));
      QTRY_VERIFY(!picture()->pixmap().isNull());
      convert(u(c.source));
      if (c.emptyResult)
        child<QPlainTextEdit>(window_.get(), "resultBox")->clear();
      QTRY_COMPARE(picture()->text(), u(c.message));
      QVERIFY(picture()->pixmap().isNull());
      QCOMPARE(place(), u("没有页面"));
      QCOMPARE(preview()->pageCount(), 0);
      // The words fill the view as it changes, at any zoom: no scroll bars
      // for them once the window is made smaller again.
      window_->resize(window_->size() + QSize(0, 60));
      QTRY_COMPARE(picture()->size(), area->viewport()->size());

      convert(characters(12));
      QTRY_VERIFY(place().startsWith(u("第 1 / ")));
      QTRY_VERIFY(!picture()->pixmap().isNull());
    }
  }

  // When the book's leaves shrink under the page shown, the place names the
  // last leaf as soon as they are counted, never a leaf past the count.
  void pagesThatShrink() {
    setStyle("book");
    convert(characters(60));  // five leaves of twelve characters
    openPreview();
    QTest::keyClick(preview(), Qt::Key_End);
    QTRY_COMPARE(place(), u("第 5 / 5 页"));
    QStringList counted;
    connect(&preview()->renderThread(), &PageRenderThread::counted, this,
            // The place, whether or not the new leaf is drawn yet.
            [&] { counted << place().section(u'\u3000', 0, 0); });
    convert(characters(24));
    QTRY_COMPARE(place(), u("第 2 / 2 页"));
    QCOMPARE(counted, QStringList{u("第 2 / 2 页")});
    QTRY_VERIFY(!picture()->pixmap().isNull());
    QCOMPARE(currentPreviewPage(), 1);
  }

  // A thousand pages open with one page painted, and the last page costs
  // one more.
  void onlyThePageShownIsPainted() {
    convert(characters(6000));
    openPreview();
    QCOMPARE(place(), u("第 1 / 1000 页"));
    QCOMPARE(preview()->renderThread().paintedPages(), 1);
    QSignalSpy shown(preview(), &PagePreview::pageShown);
    QTest::keyClick(preview(), Qt::Key_End);
    QVERIFY(shown.wait(10000));
    QCOMPARE(place(), u("第 1000 / 1000 页"));
    QCOMPARE(preview()->renderThread().paintedPages(), 2);
  }

  // The zoom list fills the width or shows the true size; Ctrl+wheel zooms
  // a step from the size shown.
  void zoom() {
    convert(characters(30));
    openPreview();
    auto* area = child<QScrollArea>(preview(), "previewArea");
    auto* list = child<QComboBox>(preview(), "previewZoomList");
    QSignalSpy shown(preview(), &PagePreview::pageShown);
    preview()->setZoom(PreviewZoom::kPageWidth);
    QVERIFY(shown.wait(10000));
    // The page is taller than the view: the width left by the scroll bar.
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    QVERIFY(std::abs(shownWidth() - area->viewport()->width()) <= 1);
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(list->currentText(), u("页宽"));

    preview()->setZoom(PreviewZoom::kFactor, 1);
    QVERIFY(shown.wait(10000));
    QCOMPARE(list->currentText(), u("100%"));
    const double trueWidth = shownWidth();
    QWheelEvent wheel(QPointF(5, 5),
                      area->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &wheel);
    QVERIFY(shown.wait(10000));
    QCOMPARE(list->currentText(), u("125%"));
    QVERIFY(std::abs(shownWidth() - trueWidth * 1.25) <= 1);

    // Zoomed in about the pointer, the point of the page under it stays
    // under it; any other zoom keeps the view's top right (where a vertical
    // page is read from).
    preview()->setZoom(PreviewZoom::kFactor, 6);
    QVERIFY(shown.wait(10000));
    QCOMPARE(position(area), QPoint(area->horizontalScrollBar()->maximum(), 0));
    QTest::keyClick(preview(), Qt::Key_PageDown);
    const QPointF pointer(area->viewport()->width() / 3.0,
                          area->viewport()->height() / 2.0);
    const auto pageUnder = [&] {
      const QSizeF size = picture()->size();
      const QPointF at = pointer - QPointF(picture()->pos());
      return QPointF(at.x() / size.width(), at.y() / size.height());
    };
    const QPointF before = pageUnder();
    QWheelEvent closer(pointer, area->viewport()->mapToGlobal(pointer),
                       QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &closer);
    QVERIFY(shown.wait(10000));
    QCOMPARE(list->currentText(), u("750%"));
    const QPointF after = pageUnder();
    QVERIFY2(std::abs(after.x() - before.x()) * picture()->width() <= 1 &&
                 std::abs(after.y() - before.y()) * picture()->height() <= 1,
             qPrintable(QStringLiteral("(%1, %2) (%3, %4)")
                            .arg(before.x())
                            .arg(before.y())
                            .arg(after.x())
                            .arg(after.y())));

    // The arrows move the view a little each way.
    const struct {
      Qt::Key key;
      QPoint step;
    } arrows[] = {{Qt::Key_Down, {0, 1}},
                  {Qt::Key_Up, {0, -1}},
                  {Qt::Key_Left, {-1, 0}},
                  {Qt::Key_Right, {1, 0}}};
    for (const auto& arrow : arrows) {
      const QPoint from = position(area);
      QTest::keyClick(preview(), arrow.key);
      const QPoint moved = position(area) - from;
      QVERIFY(moved.x() * arrow.step.x() > 0 || moved.y() * arrow.step.y() > 0);
      QCOMPARE(moved.x() * arrow.step.y(), 0);
      QCOMPARE(moved.y() * arrow.step.x(), 0);
    }
  }

  // A new conversion and new export options show the same page number of
  // the new pages; at 100 % the page is the exported PNG at the screen's
  // resolution, in either style (within one level of grey).
  void followsTheSettingsAndMatchesTheExport() {
    convert(characters(30));
    openPreview();
    preview()->setZoom(PreviewZoom::kFactor, 1);
    QTest::keyClick(preview(), Qt::Key_PageDown);
    QTRY_COMPARE(place(), u("第 2 / 5 页"));

    // Three columns a page: four pages, the second still shown.
    child<QLineEdit>(window_.get(), "columnsBox")->setText(u("3"));
    convert(characters(30));
    QTRY_COMPARE(place(), u("第 2 / 4 页"));

    // The export at the screen's device pixels (192 dpi at 200 %).
    const double ratio = preview()->devicePixelRatioF();
    for (const int style : {0, 1}) {
      chosen_ = out_->filePath(style == 0 ? "grid.png" : "book.png");
      setStyle(style == 0 ? "grid" : "book");
      onExportDialog([ratio, this](ExportDialog* d) {
        child<QSpinBox>(d, "dpiBox")
            ->setValue(std::lround(preview()->logicalDpiX() * ratio));
        child<QPushButton>(d, "acceptButton")->click();
      });
      QSignalSpy finished(window_->findChild<PageActions*>(),
                          &PageActions::finished);
      QTest::mouseClick(child<QPushButton>(window_.get(), "exportButton"),
                        Qt::LeftButton);
      QVERIFY(finished.wait(30000));
      QVERIFY(finished.first().first().toBool());
      const QString second =
          out_->filePath(style == 0 ? "grid-002.png" : "book-002.png");
      QVERIFY2(QFile::exists(second), qPrintable(second));
      const QImage exported =
          QImage(second).convertToFormat(QImage::Format_RGB32);
      QTRY_COMPARE(picture()->pixmap().size(), exported.size());
      QCOMPARE(currentPreviewPage(), 1);
      const QImage grabbed =
          picture()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      // On a scaled screen the page of an odd number of device pixels lies
      // on a device-independent pixel more of paper.
      const QSize rest = grabbed.size() - exported.size();
      QVERIFY(rest.width() >= 0 && rest.width() < ratio);
      QVERIFY(rest.height() >= 0 && rest.height() < ratio);
      const QImage expected = onPaper(exported, grabbed.size());
      QVERIFY2(
          largestDifference(grabbed, expected) <= 1,
          qPrintable(QString::number(largestDifference(grabbed, expected))));
    }
    // The book's leaves are counted after the first is shown; End finds
    // the last either way.
    QTest::keyClick(preview(), Qt::Key_End);
    QTRY_VERIFY2(
        QRegularExpression(u("^第 (\\d+) / \\1 页$")).match(place()).hasMatch(),
        qPrintable(place()));
    QVERIFY(preview()->pageCount() > 1);
  }

 private:
  void convert(const QString& source) {
    child<QPlainTextEdit>(window_.get(), "sourceBox")->setPlainText(source);
    QTest::mouseClick(child<QPushButton>(window_.get(), "convertButton"),
                      Qt::LeftButton);
    QTRY_VERIFY(!window_->isConverting());
  }

  // The style chosen in the window; the book's half-leaves as small as
  // the text pages': two columns of three characters.
  void setStyle(const char* style) {
    testing::chooseStyle(window_.get(), style);
    if (std::string_view(style) != "book") return;
    testing::setLook(window_.get(), "columns", u("2"));
    testing::setLook(window_.get(), "chars", u("3"));
  }

  // The preview's tab chosen (the book's style chooses it itself) and its
  // page shown.
  void openPreview() {
    if (preview()->isVisible()) {
      QTRY_VERIFY_WITH_TIMEOUT(!picture()->pixmap().isNull(), 10000);
      QCoreApplication::processEvents();  // the page's pageShown, queued
      return;
    }
    QSignalSpy shown(preview(), &PagePreview::pageShown);
    child<QTabBar>(window_.get(), "resultTabs")->setCurrentIndex(1);
    QVERIFY(preview()->isVisible());
    QVERIFY(shown.wait(10000));
  }

  int currentPreviewPage() { return preview()->currentPage(); }
  // Where the view stands on the page shown.
  static QPoint position(QScrollArea* area) {
    return {area->horizontalScrollBar()->value(),
            area->verticalScrollBar()->value()};
  }
  static QString describe(const QList<QPoint>& points) {
    QStringList parts;
    for (const QPoint& p : points)
      parts << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
    return parts.join(u' ');
  }
  // Presses keys in the preview: 0 when the view moved on its page, 1 when
  // the page turned (and the turned page has come), -1 when nothing moved.
  int press(QKeyCombination keys) {
    QScrollArea* area = child<QScrollArea>(preview(), "previewArea");
    const int page = currentPreviewPage();
    const QPoint from = position(area);
    QSignalSpy shown(preview(), &PagePreview::pageShown);
    QTest::keyClick(preview(), keys.key(), keys.keyboardModifiers());
    if (currentPreviewPage() != page) {
      if (!shown.wait(10000)) return -1;
      return 1;
    }
    return position(area) == from ? -1 : 0;
  }
  // The page's width on screen in device-independent pixels.
  double shownWidth() {
    return picture()->pixmap().deviceIndependentSize().width();
  }
  PagePreview* preview() {
    return child<PagePreview>(window_.get(), "pagePreview");
  }
  QLabel* picture() { return child<QLabel>(preview(), "previewPicture"); }
  QString place() {
    return child<QLabel>(preview(), "previewPlaceLabel")->text();
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<QTemporaryDir> out_;
  std::unique_ptr<MainWindow> window_;
  QString chosen_;
  MessageSink savedSink_;
  PageActions::FileChooser savedChooser_;
};

}  // namespace
}  // namespace calvane

CALVANE_UI_TEST(page_preview_test, calvane::PagePreviewTest);
#include "page_preview_test.moc"
