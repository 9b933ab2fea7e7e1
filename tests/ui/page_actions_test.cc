// The window's pictures as a user gets them: "导出…" through the file
// choice and the options dialog to the files, the options remembered,
// "复制图片" to the clipboard, Ctrl+P to the printer, and a cancelled export
// that leaves nothing behind. The file dialog and the print dialog are
// replaced by recorders; messages are recorded instead of shown.
#include "ui/page_actions.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPageRanges>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "render/qt_text.h"
#include "settings/ini_store.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/ui_test_util.h"
#include "ui/export_dialog.h"
#include "ui/main_window.h"
#include "ui/show_message.h"

namespace calvane {
namespace {

using testing::child;
using testing::onExportDialog;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

const QString kNoPages = u("结果框中没有页面，请先转换！");

// The thread sanitizer's runtime fails in a child process started from a
// program with threads (tools/tsan-ui.sh), so that check is left out there.
#if defined(__SANITIZE_THREAD__)
constexpr bool kUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kUnderThreadSanitizer = true;
#else
constexpr bool kUnderThreadSanitizer = false;
#endif
#else
constexpr bool kUnderThreadSanitizer = false;
#endif

int pdfPages(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  return static_cast<int>(QString::fromLatin1(file.readAll())
                              .count(QRegularExpression("/Type\\s*/Page[^s]")));
}

// What a poppler tool says of the PDF at path; nothing where it cannot be
// run.
std::optional<QString> pdfTool(const char* tool, QStringList arguments) {
  if (kUnderThreadSanitizer || QStandardPaths::findExecutable(tool).isEmpty())
    return std::nullopt;
  QProcess p;
  p.start(tool, arguments);
  if (!p.waitForFinished()) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's text in the order of its content, blanks left out.
std::optional<QString> pdfText(const QString& path) {
  std::optional<QString> text = pdfTool("pdftotext", {"-raw", path, "-"});
  if (text) text->remove(QRegularExpression("\\s"));
  return text;
}

class PageActionsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    out_ = std::make_unique<QTemporaryDir>();
    messages_.clear();
    chosen_.clear();
    suggestions_.clear();
    savedSink_ = setMessageSink([this](const QString& m) { messages_ << m; });
    savedChooser_ =
        PageActions::setFileChooser([this](QWidget*, const QString& suggested) {
          suggestions_ << suggested;
          return chosen_;
        });
    savedSetup_ = PageActions::setPrinterSetup(
        [this](QPrinter* printer, QWidget*, int pageCount) {
          offeredPages_ = pageCount;
          printer->setOutputFormat(QPrinter::PdfFormat);
          printer->setOutputFileName(out_->filePath("printed.pdf"));
          if (!printRange_.isEmpty()) {
            printer->setPrintRange(QPrinter::PageRange);
            printer->setPageRanges(printRange_);
          }
          return true;
        });
    window_ = testing::startWorkedExampleWindow(dir_->path());
    QVERIFY(window_ != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    convert(u("一二三四五\n六"));
  }

  void cleanup() {
    window_.reset();
    setMessageSink(savedSink_);
    PageActions::setFileChooser(savedChooser_);
    PageActions::setPrinterSetup(savedSetup_);
  }

  // The pages as the result box shows them, an edit included, in the look
  // the style's panel shows and on the paper chosen in the dialog, which is
  // remembered for the next export.
  void exportWritesWhatTheBoxShows() {
    result()->setPlainText(result()->toPlainText().replace(u("一"), u("壹")));
    testing::setLook(window_.get(), "font-size", u("20"));
    testing::setLook(window_.get(), "punctuation", u("centre"));
    testing::setLook(window_.get(), "frame-colour", u("#c00000"));
    chosen_ = out_->filePath("pages.pdf");
    onExportDialog([](ExportDialog* d) {
      child<QComboBox>(d, "paperBox")->setCurrentIndex(2);  // A5
      child<QCheckBox>(d, "landscapeCheck")->setChecked(true);
      QVERIFY(!child<QSpinBox>(d, "dpiBox")->isEnabled());  // PNG only
      child<QPushButton>(d, "acceptButton")->click();
    });
    QVERIFY(exportAndWait());
    QCOMPARE(messages_, QStringList());
    QCOMPARE(pdfPages(chosen_), 2);
    if (const auto text = pdfText(chosen_)) QCOMPARE(*text, u("壹二三四五六"));
    if (const auto info = pdfTool("pdfinfo", {chosen_}))
      QVERIFY2(info->contains(u("595 x 420 pts (A5)")), qPrintable(*info));
    QCOMPARE(status(), u("已导出2页到“pages.pdf”"));
    QCOMPARE(stored("纸张"), u("A5"));
    QCOMPARE(stored("横向"), u("真"));
    QCOMPARE(stored("文件"), chosen_);

    // The next export starts from the last file and the stored paper.
    chosen_ = out_->filePath("pages.png");
    onExportDialog([](ExportDialog* d) {
      QCOMPARE(child<QComboBox>(d, "paperBox")->currentIndex(), 2);
      QVERIFY(child<QCheckBox>(d, "landscapeCheck")->isChecked());
      QVERIFY(child<QSpinBox>(d, "dpiBox")->isEnabled());
      child<QSpinBox>(d, "dpiBox")->setValue(72);
      child<QPushButton>(d, "acceptButton")->click();
    });
    QVERIFY(exportAndWait());
    QCOMPARE(suggestions_.last(), out_->filePath("pages.pdf"));
    QVERIFY(!QImage(out_->filePath("pages-001.png")).isNull());
    QVERIFY(!QImage(out_->filePath("pages-002.png")).isNull());
    QCOMPARE(status(), u("已导出2页：“pages-001.png”至“pages-002.png”"));
    QVERIFY(child<QLabel>(window_.get(), "statusLabel")
                ->toolTip()
                .endsWith(QDir::toNativeSeparators(out_->path())));

    // The look is the grid's own, kept where the export options always
    // were.
    window_->close();
    QCOMPARE(stored("字号"), u("20"));
    QCOMPARE(stored("标点"), u("centre"));
    QCOMPARE(stored("边框颜色"), u("#c00000"));
  }

  // A picture of one page is written under the name given, with the
  // format's extension when the name has none.
  void onePageTakesTheNameGiven_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("png") << "poem.png"
                         << "poem.png";
    QTest::newRow("svg, capitals") << "poem.SVG"
                                   << "poem.SVG";
  }
  void onePageTakesTheNameGiven() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    convert(u("一二三"));
    chosen_ = out_->filePath(chosen);
    onExportDialog([](ExportDialog* d) {
      child<QPushButton>(d, "acceptButton")->click();
    });
    QVERIFY(exportAndWait());
    QCOMPARE(QDir(out_->path()).entryList(QDir::Files), QStringList{written});
    QCOMPARE(status(), u("已导出1页到“%1”").arg(written));
  }

  // An export that cannot write says so, in the message and in the status
  // row, which no longer claims the earlier export; a name in the message
  // keeps the characters GBK cannot hold.
  void failedExportSaysWhatFailed() {
    chosen_ = out_->filePath("pages.pdf");
    onExportDialog([](ExportDialog* d) {
      child<QPushButton>(d, "acceptButton")->click();
    });
    QVERIFY(exportAndWait());
    chosen_ = out_->filePath(u("없는/pages.pdf"));
    onExportDialog([](ExportDialog* d) {
      child<QPushButton>(d, "acceptButton")->click();
    });
    QVERIFY(!exportAndWait());
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].contains(u("无法写入文件")) &&
                 messages_[0].contains(u("없는")),
             qPrintable(messages_[0]));
    QCOMPARE(status(), u("导出失败：") + messages_[0]);
  }

  // Characters GBK cannot hold, kept in the result box, are drawn where
  // they stand: the space after one shown half-width (the euro sign) only
  // keeps the box's columns aligned and takes no cell of the picture.
  void exportDrawsCharactersGbkCannotHold() {
    convert(u("一𤩪三€五\n六"));
    QVERIFY(result()->toPlainText().contains(u("║€ │")));
    chosen_ = out_->filePath("rare.pdf");
    onExportDialog([](ExportDialog* d) {
      child<QPushButton>(d, "acceptButton")->click();
    });
    QVERIFY(exportAndWait());
    QCOMPARE(messages_, QStringList());
    QCOMPARE(pdfPages(chosen_), 2);
    if (kUnderThreadSanitizer ||
        QStandardPaths::findExecutable("pdftotext").isEmpty())
      return;
    QProcess p;
    p.start("pdftotext", {"-raw", chosen_, "-"});
    QVERIFY(p.waitForFinished());
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput())
                 .remove(QRegularExpression("\\s")),
             u("一𤩪三€五六"));
  }

  // The book style chosen in the window, its look remembered in its own
  // section; export, copy as picture and print all draw its leaves, laid
  // out from the source box's text in the book's own shape, whatever the
  // result box holds.
  void bookStyleEverywhere() {
    convert(u("# 卷一\n子曰学而时习之"));
    result()->clear();
    testing::chooseStyle(window_.get(), "book");
    testing::setLook(window_.get(), "title", u("论语"));
    testing::setLook(window_.get(), "frame", u("sides"));
    testing::setLook(window_.get(), "no-rules", u("true"));
    testing::setLook(window_.get(), "leaf", u("half"));
    chosen_ = out_->filePath("book.pdf");
    onExportDialog([](ExportDialog* d) {
      child<QPushButton>(d, "acceptButton")->click();
    });
    QVERIFY(exportAndWait());
    QCOMPARE(messages_, QStringList());
    // One leaf of two half-leaves: the heading and the text in the first.
    QCOMPARE(pdfPages(chosen_), 2);
    if (const auto text = pdfText(chosen_)) {
      QVERIFY2(text->contains(u("卷一")) && text->contains(u("子曰学")),
               qPrintable(*text));
    }
    QFile pdf(chosen_);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.readAll().contains("/Title <FEFF8BBA8BED>"));  // 论语

    QTest::mouseClick(button("copyPictureButton"), Qt::LeftButton);
    QCOMPARE(messages_, QStringList());
    QCOMPARE(child<QLabel>(window_.get(), "statusLabel")->text(),
             u("已复制2页图片"));
    QVERIFY(!QGuiApplication::clipboard()->image().isNull());

    QSignalSpy finished(pageActions(), &PageActions::finished);
    pageActions()->printPages();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(offeredPages_, 2);
    QCOMPARE(pdfPages(out_->filePath("printed.pdf")), 2);

    window_->close();
    QCOMPARE(stored("式样"), u("book"));
    QCOMPARE(stored("书名", "刻本"), u("论语"));
    QCOMPARE(stored("版框", "刻本"), u("sides"));
    QCOMPARE(stored("不画界栏", "刻本"), u("真"));
    QCOMPARE(stored("分页", "刻本"), u("half"));
  }

  // A title too long for the centre column is refused with the number of
  // characters that fit, before anything is written (it was once written
  // as an export that went well, without a file).
  void tooLongTitleIsRefused() {
    convert(u("# 卷一\n子曰学而时习之"));
    testing::chooseStyle(window_.get(), "book");
    testing::setLook(window_.get(), "title", QString(40, u'论'));
    chosen_ = out_->filePath("book.pdf");
    // Refused before the file is asked for.
    QTest::mouseClick(button("exportButton"), Qt::LeftButton);
    QTRY_COMPARE(messages_.size(), 1);
    QCOMPARE(suggestions_, QStringList());
    QVERIFY2(messages_[0].startsWith(u("书名在版心里太长，最多放得下")),
             qPrintable(messages_[0]));
    QVERIFY(!QFile::exists(chosen_));
  }

  // 句读 and 白文 are offered for the book style alone; a source whose
  // notes do not pair up is refused before anything is drawn, by export,
  // copy as picture and print alike, named by its place in the source box.
  void notesAndReadingMarks() {
    const auto offered = [this](const char* word) {
      return child<QComboBox>(child<QStackedWidget>(window_.get(), "lookPanels")
                                  ->currentWidget(),
                              "option_punctuation")
                 ->findData(u(word)) >= 0;
    };
    QVERIFY(!offered("judou") && !offered("none") && offered("centre"));
    testing::chooseStyle(window_.get(), "book");
    QVERIFY(offered("judou") && offered("none"));
    testing::setLook(window_.get(), "punctuation", u("judou"));
    testing::setLook(window_.get(), "note-size", u("0.6"));
    testing::setLook(window_.get(), "judou-colour", u("#c00000"));

    child<QPlainTextEdit>(window_.get(), "sourceBox")
        ->setPlainText(u("子曰：学而时习之【时习，复习也】。\n有朋【朋"));
    chosen_ = out_->filePath("notes.pdf");
    QTest::mouseClick(button("exportButton"), Qt::LeftButton);
    QTRY_COMPARE(
        messages_,
        QStringList{u("第2行第3字的“【”没有对应的“】”，请补上或删去！")});
    QVERIFY(!QFile::exists(chosen_));
    QTest::mouseClick(button("copyPictureButton"), Qt::LeftButton);
    pageActions()->printPages();
    QCOMPARE(messages_.size(), 3);
    QVERIFY(!QFile::exists(out_->filePath("printed.pdf")));

    messages_.clear();
    child<QPlainTextEdit>(window_.get(), "sourceBox")
        ->setPlainText(u("子曰：学而时习之【时习，复习也】。"));
    onExportDialog([](ExportDialog* d) {
      child<QPushButton>(d, "acceptButton")->click();
    });
    QVERIFY(exportAndWait());
    QCOMPARE(messages_, QStringList());
    if (const auto text = pdfText(chosen_)) {
      QVERIFY2(text->contains(u("子曰学而时习之时习复习也")),
               qPrintable(*text));
    }
    window_->close();
    QCOMPARE(stored("标点", "刻本"), u("judou"));
    QCOMPARE(stored("夹注字号", "刻本"), u("0.6"));
    QCOMPARE(stored("句读颜色", "刻本"), u("#c00000"));
    QCOMPARE(stored("夹注颜色", "刻本"), QString());
  }

  // Pages of traditional characters are drawn in the TC face unless the
  // user picks another.
  void traditionalPagesGetTheTcFace() {
    child<QCheckBox>(window_.get(), "traditionalCheck")->setChecked(true);
    convert(u("汉字"));
    chosen_ = out_->filePath("t.pdf");
    onExportDialog([](ExportDialog* d) {
      child<QPushButton>(d, "acceptButton")->click();
    });
    QVERIFY(exportAndWait());
    if (const auto fonts = pdfTool("pdffonts", {chosen_}))
      QVERIFY2(fonts->contains(u("NotoSerifCJKTC")), qPrintable(*fonts));
  }

  // The result box's menu offers the pictures with the keys that do the
  // same from anywhere in the window.
  void contextMenuShowsTheKeys() {
    QStringList shown;
    QTimer::singleShot(50, [&shown] {
      if (auto* menu =
              qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (const QAction* a : menu->actions()) {
          if (!a->shortcut().isEmpty())
            shown << a->text() + u'\t' + a->shortcut().toString();
        }
        menu->close();
      }
    });
    emit result()->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(shown.contains(u("复制图片\tCtrl+Alt+C")));
    QVERIFY(shown.contains(u("导出…\tCtrl+Shift+S")));
    QVERIFY(shown.contains(u("打印…\tCtrl+P")));
  }

  // A book with nothing to draw (an empty note) is refused and writes
  // nothing: the file there stays as it was.
  void emptyBookIsRefused() {
    convert(u("【】"));
    chosen_ = out_->filePath("book.pdf");
    QFile old(chosen_);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    testing::chooseStyle(window_.get(), "book");
    onExportDialog([](ExportDialog* d) {
      child<QPushButton>(d, "acceptButton")->click();
    });
    QVERIFY(!exportAndWait());
    const QString refusal = u("文中没有可画的字，没有页面！");
    QCOMPARE(messages_, QStringList{refusal});
    QCOMPARE(status(), u("导出失败：") + refusal);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    QCOMPARE(QDir(out_->path()).entryList(QDir::Files),
             QStringList{"book.pdf"});
  }

  void emptyResultBoxIsRefused() {
    result()->clear();
    QTest::mouseClick(button("exportButton"), Qt::LeftButton);
    QTest::mouseClick(button("copyPictureButton"), Qt::LeftButton);
    QTest::keyClick(window_.get(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(messages_, QStringList({kNoPages, kNoPages, kNoPages}));
    QCOMPARE(suggestions_, QStringList());  // no file was asked for
  }

  void copyPicturePutsThePagesOnTheClipboard_data() {
    QTest::addColumn<QString>("stored");  // in section 导出
    QTest::addColumn<int>("width");
    QTest::newRow("first time") << QString() << 1080;
    QTest::newRow("a width of its own, whatever the font size")
        << u("字号=28\r\n图片宽度=720") << 720;
    QTest::newRow("a width out of range") << u("图片宽度=5") << 1080;
  }

  // Two square pages, each on its "fit" paper, one under the other, the
  // picture as wide as the export options say (phones and chat programs
  // show 1080 pixels at full resolution).
  void copyPicturePutsThePagesOnTheClipboard() {
    QFETCH(QString, stored);
    QFETCH(int, width);
    if (!stored.isEmpty()) {
      QFile main(QDir(dir_->path()).filePath(u("Calvane配置.ini")));
      QVERIFY(main.open(QIODevice::Append));
      main.write(fromQString(u("\r\n[导出]\r\n") + stored + u("\r\n"))
                     .text.bytes()
                     .c_str());
    }
    QTest::mouseClick(button("copyPictureButton"), Qt::LeftButton);
    QCOMPARE(messages_, QStringList());
    const QImage image = QGuiApplication::clipboard()->image();
    QCOMPARE(image.size(), QSize(width, 2 * width));
    // Each page drawn in its half: ink on the paper, and not the same page.
    const QImage first = image.copy(0, 0, width, width);
    const QImage second = image.copy(0, width, width, width);
    const auto ink = [](const QImage& page) {
      int dark = 0;
      for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
          dark += qGray(page.pixel(x, y)) < 128;
      return dark;
    };
    QVERIFY(ink(first) > width * 4);
    QVERIFY(ink(second) > width * 4);
    QVERIFY(first != second);
    QCOMPARE(child<QLabel>(window_.get(), "statusLabel")->text(),
             u("已复制2页图片"));
  }

  // The width is an export option: set in the dialog, kept for the next
  // copy.
  void pictureWidthIsSetWithTheExportOptions() {
    chosen_ = out_->filePath("pages.pdf");
    onExportDialog([](ExportDialog* d) {
      QCOMPARE(child<QSpinBox>(d, "pictureWidthBox")->value(), 1080);
      QCOMPARE(child<QComboBox>(d, "paperBox")->itemText(4),
               u("信纸（Letter）"));
      child<QSpinBox>(d, "pictureWidthBox")->setValue(640);
      child<QPushButton>(d, "acceptButton")->click();
    });
    QVERIFY(exportAndWait());
    QCOMPARE(stored("图片宽度"), u("640"));
    QTest::mouseClick(button("copyPictureButton"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->image().width(), 640);
  }

  // A change of border converts again by itself; the picture copied then
  // has the new border, the one a press of the convert button gives.
  void copyPictureAfterAChangeOfBorder() {
    QTest::mouseClick(button("copyPictureButton"), Qt::LeftButton);
    const QImage before = QGuiApplication::clipboard()->image();
    child<QComboBox>(window_.get(), "borderList")->setCurrentIndex(2);
    QTRY_VERIFY(result()->toPlainText().startsWith(u("卐")));
    QTRY_VERIFY(!window_->isConverting());
    QTest::mouseClick(button("copyPictureButton"), Qt::LeftButton);
    const QImage after = QGuiApplication::clipboard()->image();
    QVERIFY(after != before);
    QTest::mouseClick(button("convertButton"), Qt::LeftButton);
    QTRY_VERIFY(!window_->isConverting());
    QTest::mouseClick(button("copyPictureButton"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->image(), after);
    QCOMPARE(messages_, QStringList());
  }

  void copyPictureRefusesManyPages() {
    QGuiApplication::clipboard()->setText(u("before"));
    convert(QString(21 * 6, u'字'));
    QTest::mouseClick(button("copyPictureButton"), Qt::LeftButton);
    QCOMPARE(
        messages_,
        QStringList({u("共21页，复制图片最多20页，请用“导出…”保存为文件！")}));
    QCOMPARE(QGuiApplication::clipboard()->text(), u("before"));
  }

  void printGoesToThePrinter_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("printed");
    QTest::newRow("all pages") << 0 << 0 << 2;
    QTest::newRow("the second page") << 2 << 2 << 1;
    QTest::newRow("both, as a range") << 1 << 2 << 2;
  }

  // The dialog is offered the page count; the pages of the range chosen in
  // it are printed.
  void printGoesToThePrinter() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, printed);
    printRange_ = QPageRanges();
    if (from > 0) printRange_.addRange(from, to);
    QSignalSpy finished(pageActions(), &PageActions::finished);
    QTest::keyClick(window_.get(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(offeredPages_, 2);
    QCOMPARE(pdfPages(out_->filePath("printed.pdf")), printed);
  }

  // A book's whole leaves print on a turned sheet and its half-leaves on an
  // upright one, the job named after the book's title; a turn made in the
  // dialog is taken again next time, and the text pages keep their own.
  void printTurnsTheSheetForWholeLeaves() {
    convert(u("# 卷一\n子曰学而时习之"));
    testing::chooseStyle(window_.get(), "book");
    testing::setLook(window_.get(), "title", u("论语"));
    QList<QPageLayout::Orientation> offered;
    QStringList names;
    std::optional<QPageLayout::Orientation> turnTo;
    const auto print = [&] {
      PageActions::setPrinterSetup([&](QPrinter* printer, QWidget*, int) {
        offered << printer->pageLayout().orientation();
        names << printer->docName();
        if (turnTo) printer->setPageOrientation(*turnTo);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(out_->filePath("printed.pdf"));
        return true;
      });
      QSignalSpy finished(pageActions(), &PageActions::finished);
      pageActions()->printPages();
      QVERIFY(finished.wait(30000));
    };
    print();
    testing::setLook(window_.get(), "leaf", u("half"));
    print();
    // Turned upright once for whole leaves: upright again next time.
    testing::setLook(window_.get(), "leaf", u("whole"));
    turnTo = QPageLayout::Portrait;
    print();
    turnTo.reset();
    print();
    testing::chooseStyle(window_.get(), "grid");
    print();
    QCOMPARE(offered, (QList<QPageLayout::Orientation>{
                          QPageLayout::Landscape, QPageLayout::Portrait,
                          QPageLayout::Landscape, QPageLayout::Portrait,
                          QPageLayout::Portrait}));
    QCOMPARE(names, (QStringList{u("论语"), u("论语"), u("论语"), u("论语"),
                                 u("Calvane")}));
    QCOMPARE(stored("宽页横放", "打印"), u("假"));
  }

  // While an export runs the window stays usable: its progress says how
  // many pages are done of all, and a second export or a print is refused
  // with a word, not started beside it.
  void aSecondJobWaitsForTheFirst() {
    convert(QString(6000 * 6, u'字'));
    chosen_ = out_->filePath("long.png");
    QSignalSpy finished(pageActions(), &PageActions::finished);
    QProgressDialog* progress = startLongExport();
    QVERIFY(progress != nullptr);
    QVERIFY(!progress->isModal());
    QTRY_VERIFY(progress->labelText().contains(u(" / 6000 页")));
    QVERIFY(pageActions()->isBusy());
    QTest::mouseClick(button("exportButton"), Qt::LeftButton);
    pageActions()->printPages();
    QCOMPARE(messages_,
             QStringList(2, u("正在导出或打印，请等它完成或取消后再试！")));
    QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.size(), 1);
  }

  void cancelLeavesNoFile_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("cancel button") << false;
    QTest::newRow("Esc") << true;
  }

  // Cancelled from its progress dialog, an export of many pages leaves no
  // file behind and an existing one as it was; a cancel is no error.
  void cancelLeavesNoFile() {
    QFETCH(bool, escape);
    // Enough pages that the export is still running when the cancel comes,
    // however fast the machine.
    convert(QString(6000 * 6, u'字'));
    chosen_ = out_->filePath("long.png");
    QFile old(out_->filePath("long-001.png"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QSignalSpy finished(pageActions(), &PageActions::finished);
    QProgressDialog* progress = startLongExport();
    QVERIFY(progress != nullptr);
    if (escape) {
      QTest::keyClick(progress, Qt::Key_Escape);
    } else {
      QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    }
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(messages_, QStringList());
    QCOMPARE(
        QDir(out_->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({"long-001.png"}));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    QCOMPARE(status(), u("已取消导出，没有写入任何文件"));
  }

 private:
  // Starts an export of the pages converted to PNG pictures at 300 dpi, to
  // chosen_; its progress dialog once shown, or nothing after ten seconds.
  QProgressDialog* startLongExport() {
    onExportDialog([](ExportDialog* d) {
      child<QSpinBox>(d, "dpiBox")->setValue(300);
      child<QPushButton>(d, "acceptButton")->click();
    });
    QTest::mouseClick(button("exportButton"), Qt::LeftButton);
    const auto shown = [this] {
      auto* p = window_->findChild<QProgressDialog*>("progressDialog");
      return p != nullptr && p->isVisible() ? p : nullptr;
    };
    QElapsedTimer waited;
    waited.start();
    while (shown() == nullptr && waited.elapsed() < 10000) QTest::qWait(20);
    return shown();
  }

  void convert(const QString& source) {
    child<QPlainTextEdit>(window_.get(), "sourceBox")->setPlainText(source);
    QTest::mouseClick(button("convertButton"), Qt::LeftButton);
    QTRY_VERIFY(!window_->isConverting());
    messages_.clear();
  }

  // Clicks "导出…" and waits for the export to end; whether it went well.
  bool exportAndWait() {
    QSignalSpy finished(pageActions(), &PageActions::finished);
    QTest::mouseClick(button("exportButton"), Qt::LeftButton);
    return finished.wait(30000) && finished.first().first().toBool();
  }

  // The status row's whole text: its tooltip's first line when it was cut
  // short or has more to say.
  QString status() {
    const auto* label = child<QLabel>(window_.get(), "statusLabel");
    return label->toolTip().isEmpty() ? label->text()
                                      : label->toolTip().section(u'\n', 0, 0);
  }

  QString stored(const char* key, const char* section = "导出") const {
    return toQString(readValue(
        fromQString(QDir(dir_->path()).filePath(u("Calvane配置.ini"))).text,
        fromQString(u(section)).text, fromQString(u(key)).text));
  }

  QPlainTextEdit* result() {
    return child<QPlainTextEdit>(window_.get(), "resultBox");
  }
  QPushButton* button(const char* name) {
    return child<QPushButton>(window_.get(), name);
  }
  PageActions* pageActions() { return window_->findChild<PageActions*>(); }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<QTemporaryDir> out_;
  std::unique_ptr<MainWindow> window_;
  QStringList messages_;
  QStringList suggestions_;
  QString chosen_;
  QPageRanges printRange_;
  int offeredPages_ = 0;
  MessageSink savedSink_;
  PageActions::FileChooser savedChooser_;
  PageActions::PrinterSetup savedSetup_;
};

}  // namespace
}  // namespace calvane

CALVANE_UI_TEST(page_actions_test, calvane::PageActionsTest);
#include "page_actions_test.moc"
