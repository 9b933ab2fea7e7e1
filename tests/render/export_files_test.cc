// What an export does to the files around it: series names, an existing
// file replaced only by a complete export, and a failure or a cancel that
// leaves every existing file as it was and no temporary file behind.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "render/page_export.h"
#include "tests/render/render_test_util.h"
#include "tests/ui/ui_test_registry.h"

namespace calvane {
namespace {

// Writes the bytes over any existing content; if the open fails, QVERIFY records the failure and
// returns from this helper only, so the calling test carries on to its own checks.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// An unreadable or missing file reads as an empty array, so it compares unequal to "old" rather
// than stopping the test.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden entries are listed too, so a leftover dot-named temporary file would show up; sorting by
// name lets the result be compared with a literal list.
QStringList entries(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Adds the worked example's two pages; false at the first failure.
bool addExample(PageExport* out) {
  const std::string text = testing::examplePages();
  const int32_t lines = linesPerPage(testing::kExampleShape);
  // Splits the example into pages of the example shape's line count and feeds each page with that
  // same grid, so both exports see identical pages.
  for (std::string_view page : splitPages(text, lines)) {
    if (!out->addPageText(page, GridShape{lines})) return false;
  }
  return true;
}

class ExportFilesTest : public QObject {
  Q_OBJECT

 private slots:
  // Rows trace the numbering: at least three digits, widened to the digits of the count, so index
  // 7 of 1000 becomes 0007.
  void seriesNames_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("format");
    QTest::addColumn<qint64>("index");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("name");
    const int png = static_cast<int>(PictureFormat::kPng);
    const int svg = static_cast<int>(PictureFormat::kSvg);
    QTest::newRow("first of two")
        << "pages.png" << png << 1LL << 2LL << "pages-001.png";
    QTest::newRow("999 pages, three digits")
        << "a/p.png" << png << 999LL << 999LL << "a/p-999.png";
    QTest::newRow("1000 pages, four")
        << "p.png" << png << 7LL << 1000LL << "p-0007.png";
    // An extension that matches the format ignoring case is kept as written and the number goes
    // before it.
    QTest::newRow("extension as written")
        << "P.PNG" << png << 2LL << 3LL << "P-002.PNG";
    QTest::newRow("no extension")
        << "pages" << svg << 1LL << 1LL << "pages-001.svg";
    // An extension that does not match the format stays part of the stem, and the format's own
    // extension is appended after the number.
    QTest::newRow("another extension")
        << "pages.png" << svg << 1LL << 1LL << "pages.png-001.svg";
  }

  void seriesNames() {
    QFETCH(QString, path);
    QFETCH(int, format);
    QFETCH(qint64, index);
    QFETCH(qint64, count);
    QFETCH(QString, name);
    QCOMPARE(
        seriesFileName(path, static_cast<PictureFormat>(format), index, count),
        name);
  }

  // Existing files are replaced; a symbolic link keeps pointing where it
  // did, and its target is replaced.
  void completeExportReplacesFiles() {
    QTemporaryDir dir;
    writeFile(dir.filePath("pages-001.png"), "old");
    writeFile(dir.filePath("kept.png"), "old");
    // The link's target is relative, so it resolves to kept.png in the same folder; the later
    // checks confirm the link survives and its target now holds an image.
    QVERIFY(QFile::link("kept.png", dir.filePath("pages-002.png")));
    writeFile(dir.filePath("out.pdf"), "old");
    {
      PageExport png(PictureFormat::kPng, dir.filePath("pages.png"), {}, false);
      QVERIFY(addExample(&png));
      QVERIFY(png.finish());
      PageExport pdf(PictureFormat::kPdf, dir.filePath("out.pdf"), {}, false);
      QVERIFY(addExample(&pdf));
      QVERIFY(pdf.finish());
    }
    QVERIFY(!QImage(dir.filePath("pages-001.png")).isNull());
    QVERIFY(QFileInfo(dir.filePath("pages-002.png")).isSymLink());
    QVERIFY(!QImage(dir.filePath("kept.png")).isNull());
    QVERIFY(readFile(dir.filePath("out.pdf")).startsWith("%PDF-"));
    // With hidden entries listed, this shows that no temporary file is left beside the four
    // expected names.
    QCOMPARE(
        entries(dir.path()),
        QStringList({"kept.png", "out.pdf", "pages-001.png", "pages-002.png"}));
  }

  // The second target is a folder: nothing is replaced, the first file
  // keeps its content, and no temporary file is left.
  void failedSeriesLeavesFilesAlone() {
    QTemporaryDir dir;
    writeFile(dir.filePath("pages-001.png"), "old");
    // A folder where the second page's file should go makes the series fail after the first page
    // could already be written.
    QVERIFY(QDir(dir.path()).mkdir("pages-002.png"));
    PageExport out(PictureFormat::kPng, dir.filePath("pages.png"), {}, false);
    QVERIFY(addExample(&out));
    QVERIFY(!out.finish());
    QVERIFY2(out.error().contains(QStringLiteral("pages-002.png")) &&
                 out.error().contains(QStringLiteral("文件夹")),
             qPrintable(out.error()));
    // The first file still holds "old", so no file of the series is replaced unless every one of
    // them succeeds.
    QCOMPARE(readFile(dir.filePath("pages-001.png")), QByteArray("old"));
    QCOMPARE(entries(dir.path()),
             QStringList({"pages-001.png", "pages-002.png"}));
  }

  // Each row's existing file is the one the export would write first.
  void cancelLeavesFilesAlone_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("existing");
    QTest::newRow("pdf") << static_cast<int>(PictureFormat::kPdf) << "out.pdf"
                         << "out.pdf";
    QTest::newRow("png") << static_cast<int>(PictureFormat::kPng) << "p.png"
                         << "p-001.png";
    QTest::newRow("svg") << static_cast<int>(PictureFormat::kSvg) << "p.svg"
                         << "p-001.svg";
  }

  void cancelLeavesFilesAlone() {
    QFETCH(int, format);
    QFETCH(QString, name);
    QFETCH(QString, existing);
    QTemporaryDir dir;
    writeFile(dir.filePath(existing), "old");
    {
      PageExport out(static_cast<PictureFormat>(format), dir.filePath(name), {},
                     false);
      QVERIFY(addExample(&out));
      // Explicit cancel after pages were added but before finish.
      out.cancel();
    }
    {
      // An export dropped unfinished cancels itself.
      PageExport out(static_cast<PictureFormat>(format), dir.filePath(name), {},
                     false);
      // This export is destroyed without a finish or cancel call.
      QVERIFY(addExample(&out));
    }
    // After both exports, only the old file remains, with its content unchanged.
    QCOMPARE(entries(dir.path()), QStringList({existing}));
    QCOMPARE(readFile(dir.filePath(existing)), QByteArray("old"));
  }

  void missingFolderFails_data() {
    QTest::addColumn<int>("format");
    QTest::newRow("pdf") << static_cast<int>(PictureFormat::kPdf);
    QTest::newRow("png") << static_cast<int>(PictureFormat::kPng);
  }

  void missingFolderFails() {
    QFETCH(int, format);
    QTemporaryDir dir;
    // The folder in the path does not exist, so no output file can be opened there.
    const QString path = dir.filePath("missing/out.") +
                         formatExtension(static_cast<PictureFormat>(format));
    PageExport out(static_cast<PictureFormat>(format), path, {}, false);
    // The failure already shows while pages are added, not only at finish.
    QVERIFY(!addExample(&out));
    QVERIFY2(out.error().startsWith(QStringLiteral("无法写入文件“")),
             qPrintable(out.error()));
    // After a failure, finish also reports false.
    QVERIFY(!out.finish());
    // The temporary folder stays empty; the export created neither the missing folder nor any
    // file.
    QCOMPARE(entries(dir.path()), QStringList());
  }
};

}  // namespace
}  // namespace calvane

CALVANE_UI_TEST(export_files_test, calvane::ExportFilesTest);
#include "export_files_test.moc"
