// PDF export, read back with poppler-utils as a reader's viewer would: the
// page count, the embedded subset fonts, the text in reading order with
// every character as it stands in the page text, the paper, and a page too
// wide for its paper scaled down onto it.
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "convert/conversion.h"
#include "render/page_export.h"
#include "render/page_placement.h"
#include "tests/render/render_test_util.h"
#include "tests/ui/ui_test_registry.h"
#include "text/carried_characters.h"
#include "text/gbk_codec.h"

namespace calvane {
namespace {

// Exports the page text to a PDF at path; the export's error otherwise.
QString exportPdf(const std::string& pages, PageShape shape,
                  const RenderOptions& options, const QString& path) {
  const int32_t lines = linesPerPage(shape);
  PageExport out(PictureFormat::kPdf, path, options, false);
  for (std::string_view page : splitPages(pages, lines)) {
    if (!out.addPageText(page, GridShape{lines})) return out.error();
  }
  return out.finish() ? QString() : out.error();
}

QString withoutBlanks(QString s) {
  s.remove(QRegularExpression(QStringLiteral("\\s")));
  return s;
}

// "Page size:  595.28 x 841.89 pts (A4)" as a size in points.
QSizeF pageSizeOf(const QString& path) {
  const QString info =
      QString::fromUtf8(testing::runProgram(QStringLiteral("pdfinfo"), {path}));
  const QRegularExpressionMatch m =
      QRegularExpression(
          QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
          .match(info);
  return m.hasMatch()
             ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble())
             : QSizeF();
}

// The page count pdfinfo finds; -1 when it finds none.
int pageCountOf(const QString& path) {
  const QString info =
      QString::fromUtf8(testing::runProgram(QStringLiteral("pdfinfo"), {path}));
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)\\n")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class PdfExportTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    for (const char* tool : {"pdfinfo", "pdffonts", "pdftotext", "pdftoppm"}) {
      if (!testing::haveProgram(QString::fromLatin1(tool)))
        QSKIP("poppler-utils is not installed");
    }
  }

  void workedExample() {
    QTemporaryDir dir;
    const QString path = dir.filePath("example.pdf");
    QCOMPARE(exportPdf(testing::examplePages(), testing::kExampleShape,
                       RenderOptions(), path),
             QString());
    QCOMPARE(pageCountOf(path), 2);

    // One font, a CFF subset (its name tagged), embedded, with a map back
    // to Unicode.
    const QStringList fonts =
        QString::fromUtf8(
            testing::runProgram(QStringLiteral("pdffonts"), {path}))
            .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(fonts.size(), 3);
    QVERIFY2(fonts[2].contains(QRegularExpression(QStringLiteral(
                 "^[A-Z]{6}\\+NotoSerifCJKSC-Regular\\s+CID Type 0C\\s+"
                 "Identity-H\\s+yes yes yes"))),
             qPrintable(fonts[2]));

    const QString text = QString::fromUtf8(
        testing::runProgram(QStringLiteral("pdftotext"), {"-raw", path, "-"}));
    QCOMPARE(withoutBlanks(text), QStringLiteral("一二三四五六"));
  }

  // Noto CJK draws 一, 人, 大, 月, 水, 火, 日, 山 with the glyphs of Kangxi
  // radicals; the text layer must still give the characters themselves, and
  // punctuation drawn with its vertical form the punctuation of the text.
  void textLayerHoldsThePageText() {
    const PageShape shape{3, 4};
    const std::string pages =
        testing::pagesOf("一人大月水火，日。「山」！\n言：“子曰”？", shape);
    std::string want;
    GridPage grid;
    for (std::string_view page : splitPages(pages, linesPerPage(shape))) {
      readGridPage(page, linesPerPage(shape), &grid);
      want += testing::contentInReadingOrder(grid);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("text.pdf");
    QCOMPARE(exportPdf(pages, shape, RenderOptions(), path), QString());
    const QString text = QString::fromUtf8(
        testing::runProgram(QStringLiteral("pdftotext"), {"-raw", path, "-"}));
    QCOMPARE(withoutBlanks(text), QString::fromStdString(want));
    QVERIFY(want.find("。") != std::string::npos);
  }

  // Characters GBK cannot hold, carried beside the page text: drawn from
  // the faces of the font chain, every face embedded, the text layer giving
  // them back; one that no face has is an empty box, named.
  void carriedCharactersComeBack() {
    const PageShape shape{1, 8};  // one column: the cells in text order
    CarriedCharacters carried;
    const EncodeResult source =
        utf8ToGbk("春𤩪䕷・😀𰀀\U000F0000眠", carried);
    QCOMPARE(carried.size(), std::size_t{6});
    const ConversionResult r =
        convertToPages(source.text, TraditionalMode::kOff, shape,
                       *parseBorderSet(builtInBorders()[0].text));
    QTemporaryDir dir;
    const QString path = dir.filePath("rare.pdf");
    PageExport out(PictureFormat::kPdf, path, RenderOptions(), false);
    QVERIFY(out.addPageText(r.pages.bytes(), GridShape{linesPerPage(shape)},
                            &carried));
    QVERIFY(out.finish());
    QVERIFY(carried.empty());
    QCOMPARE(out.missing(), std::vector<char32_t>{0xF0000});
    const QString text = QString::fromUtf8(
        testing::runProgram(QStringLiteral("pdftotext"), {"-raw", path, "-"}));
    QCOMPARE(withoutBlanks(text), QStringLiteral("春𤩪䕷・😀𰀀眠"));
    const QString fonts = QString::fromUtf8(
        testing::runProgram(QStringLiteral("pdffonts"), {path}));
    QVERIFY2(fonts.contains(QRegularExpression(QStringLiteral(
                 "[A-Z]{6}\\+BabelStoneHan\\S*\\s+CID Type 0C\\s+"
                 "Identity-H\\s+yes yes yes"))),
             qPrintable(fonts));
  }

  // Enough pages for the page tree's leaves and a chain of cross-reference
  // sections: the reader finds every page, the last as well as the first.
  void manyPagesInSeveralSections() {
    const PageShape shape{1, 1};
    std::string source;
    for (int i = 0; i < 40000; ++i) source += i % 2 == 0 ? "甲\n" : "乙\n";
    QTemporaryDir dir;
    const QString path = dir.filePath("many.pdf");
    QCOMPARE(exportPdf(testing::pagesOf(source, shape), shape, RenderOptions(),
                       path),
             QString());
    QCOMPARE(pageCountOf(path), 40000);
    const QString last = QString::fromUtf8(
        testing::runProgram(QStringLiteral("pdftotext"),
                            {"-raw", "-f", "39999", "-l", "40000", path, "-"}));
    QCOMPARE(withoutBlanks(last), QStringLiteral("甲乙"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.count("/Type /XRef") >= 2);
    QVERIFY(bytes.contains("/Prev "));
    QVERIFY(!bytes.contains("\nxref\n"));
  }

  void paper_data() {
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("A4") << "A4" << false << QSizeF(595.28, 841.89);
    QTest::newRow("A5 landscape") << "a5" << true << QSizeF(595.28, 419.53);
    QTest::newRow("B5") << "B5" << false << QSizeF(498.9, 708.66);
    QTest::newRow("letter") << "letter" << false << QSizeF(612, 792);
    // The worked example's frame, 5 by 5 cells of 17.5 points, and a cell
    // of margin round it.
    QTest::newRow("fit") << "fit" << false << QSizeF(122.5, 122.5);
  }

  void paper() {
    QFETCH(QString, paper);
    QFETCH(bool, landscape);
    QFETCH(QSizeF, size);
    RenderOptions options;
    options.paper = parsePaper(paper);
    QVERIFY(options.paper.has_value());
    options.landscape = landscape;
    QTemporaryDir dir;
    const QString path = dir.filePath("paper.pdf");
    QCOMPARE(exportPdf(testing::examplePages(), testing::kExampleShape, options,
                       path),
             QString());
    const QSizeF got = pageSizeOf(path);
    QVERIFY2(std::abs(got.width() - size.width()) < 0.5 &&
                 std::abs(got.height() - size.height()) < 0.5,
             qPrintable(
                 QStringLiteral("%1 x %2").arg(got.width()).arg(got.height())));
  }

  // Forty columns are far wider than A5 less its margins: the page is drawn
  // smaller, centred, and nothing of it falls into the margins.
  void tooWidePageIsScaledDown() {
    const PageShape shape{40, 5};
    const std::string pages =
        testing::pagesOf(std::string(200 * 3, 'x'), shape);
    RenderOptions options;
    options.paper = Paper::kA5;
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.pdf");
    QCOMPARE(exportPdf(pages, shape, options, path), QString());
    QVERIFY(testing::runProgram(
                QStringLiteral("pdftoppm"),
                {"-png", "-r", "72", "-singlefile", path, dir.filePath("wide")})
                .isEmpty());
    const QImage image(dir.filePath("wide.png"));
    QVERIFY(!image.isNull());
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
      }
    }
    QVERIFY(!ink.isEmpty());
    const int margin = static_cast<int>(kPaperMargin);
    QVERIFY2(ink.left() >= margin - 1 && ink.right() <= image.width() - margin,
             qPrintable(QStringLiteral("ink from %1 to %2 of %3")
                            .arg(ink.left())
                            .arg(ink.right())
                            .arg(image.width())));
    // Centred, and as wide as the room allows.
    QVERIFY(std::abs(ink.left() - (image.width() - 1 - ink.right())) <= 2);
    QVERIFY(ink.width() >= image.width() - 2 * margin - 4);
  }
};

}  // namespace
}  // namespace calvane

CALVANE_UI_TEST(pdf_export_test, calvane::PdfExportTest);
#include "pdf_export_test.moc"
