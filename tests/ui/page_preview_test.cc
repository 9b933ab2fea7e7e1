// The preview tab as a user meets it: the page count and the page shown,
// turning pages with the keys, the pages following a conversion and the
// export options, only the page on screen painted, and a page at 100 %
// exactly the PNG the export writes at the screen's resolution.
#include "ui/page_preview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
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

#include "tests/ui/ui_test_registry.h"
#include "tests/ui/ui_test_util.h"
#include "ui/export_dialog.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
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

class PagePreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    out_ = std::make_unique<QTemporaryDir>();
    savedSink_ = setMessageSink([](const QString& m) { qWarning() << m; });
    savedChooser_ = PageActions::setFileChooser(
        [this](QWidget*, const QString&) { return chosen_; });
    QFile main(QDir(dir_->path()).filePath(u("Calvane配置.ini")));
    QVERIFY(main.open(QIODevice::WriteOnly));
    main.write(fromQString(u("[行列]\r\n行=2\r\n字=3\r\n[边框]\r\n所选=0\r\n"))
                   .text.bytes()
                   .c_str());
    main.close();
    window_ = testing::makePlainWindow(dir_->path());
    window_->show();
    window_->startUp();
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
    QVERIFY(std::abs(picture()->pixmap().width() -
                     (area->width() - 2 * area->frameWidth())) <= 1);
    QCOMPARE(list->currentText(), u("页宽"));

    preview()->setZoom(PreviewZoom::kFactor, 1);
    QVERIFY(shown.wait(10000));
    QCOMPARE(list->currentText(), u("100%"));
    const int trueWidth = picture()->pixmap().width();
    QWheelEvent wheel(QPointF(5, 5),
                      area->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &wheel);
    QVERIFY(shown.wait(10000));
    QCOMPARE(list->currentText(), u("125%"));
    QVERIFY(std::abs(picture()->pixmap().width() - trueWidth * 1.25) <= 1);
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

    for (const int style : {0, 1}) {
      chosen_ = out_->filePath(style == 0 ? "grid.png" : "book.png");
      onExportDialog([style, this](ExportDialog* d) {
        child<QComboBox>(d, "styleBox")->setCurrentIndex(style);
        child<QSpinBox>(d, "dpiBox")->setValue(preview()->logicalDpiX());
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
      QCOMPARE(grabbed.size(), exported.size());
      QVERIFY2(
          largestDifference(grabbed, exported) <= 1,
          qPrintable(QString::number(largestDifference(grabbed, exported))));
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

  void openPreview() {
    QSignalSpy shown(preview(), &PagePreview::pageShown);
    child<QTabBar>(window_.get(), "resultTabs")->setCurrentIndex(1);
    QVERIFY(preview()->isVisible());
    QVERIFY(shown.wait(10000));
  }

  int currentPreviewPage() { return preview()->currentPage(); }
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
