// SVG export: glyphs as outlines (no <text> element, so a file looks the
// same without the font), and the file drawn by another renderer
// (rsvg-convert) looks like the PNG of the same page.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "render/page_export.h"
#include "tests/render/render_test_util.h"
#include "tests/ui/ui_test_registry.h"

namespace calvane {
namespace {

// Exports the worked example's two pages once as SVG and once as PNG at kDpi, checks that each SVG
// draws with paths and has no text element, has rsvg-convert draw each SVG at the same dpi, and
// compares the two images cell by cell. Both images are measured with the same cell geometry from
// fitGeometry, and inkPerCell walks cells in the same order for both, so entry i of either list is
// the same cell.
constexpr int kDpi = 96;

// Returns the list of written files, or an empty list as soon as any page or the finish fails, so
// the size checks in the caller fail instead of indexing a short list.
QStringList exportAs(PictureFormat format, const QString& path) {
  const std::string text = testing::examplePages();
  const int32_t lines = linesPerPage(testing::kExampleShape);
  RenderOptions options;
  options.dpi = kDpi;
  PageExport out(format, path, options, false);
  for (std::string_view page : splitPages(text, lines)) {
    if (!out.addPageText(page, GridShape{lines})) return {};
  }
  return out.finish() ? out.files() : QStringList();
}

// How much ink (darkness, 0..255 a pixel) lies in each cell of a page.
std::vector<double> inkPerCell(const QImage& image, const GridPage& grid,
                               const testing::CellGeometry& geometry) {
  std::vector<double> ink;
  for (std::size_t l = 0; l < grid.lines.size(); ++l) {
    for (int32_t i = 0; i < grid.lines[l].cellCount; ++i) {
      // toAlignedRect rounds outward, so a pixel on the boundary between two cells counts towards
      // both.
      const QRect r = geometry
                          .cellRect(grid.cells[static_cast<std::size_t>(
                                        grid.lines[l].firstCell + i)],
                                    static_cast<int32_t>(l))
                          .toAlignedRect();
      double sum = 0;
      for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
          // The rect can reach past the image when the two renderers' sizes differ by a pixel, so
          // pixels outside are skipped rather than read.
          if (image.rect().contains(x, y))
            sum += 255 - qGray(image.pixel(x, y));
        }
      }
      ink.push_back(sum);
    }
  }
  return ink;
}

class SvgExportTest : public QObject {
  Q_OBJECT

 private slots:
  void looksLikeThePngWithoutText() {
    if (!testing::haveProgram(QStringLiteral("rsvg-convert")))
      QSKIP("librsvg2-bin is not installed");
    QTemporaryDir dir;
    const QStringList svgs =
        exportAs(PictureFormat::kSvg, dir.filePath("pages.svg"));
    const QStringList pngs =
        exportAs(PictureFormat::kPng, dir.filePath("pages.png"));
    QCOMPARE(svgs.size(), 2);
    QCOMPARE(pngs.size(), 2);
    QCOMPARE(svgs[0], dir.filePath("pages-001.svg"));

    const std::string text = testing::examplePages();
    const int32_t lines = linesPerPage(testing::kExampleShape);
    const std::vector<std::string_view> pages = splitPages(text, lines);
    const PageComposer composer(QString::fromLatin1(kDefaultFamily),
                                kDefaultFontSize, Punctuation::kCorner);
    const testing::CellGeometry geometry =
        testing::fitGeometry(composer.cellSize(), kDpi);
    for (qsizetype n = 0; n < svgs.size(); ++n) {
      QFile file(svgs[n]);
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QByteArray svg = file.readAll();
      QVERIFY(svg.contains("<path"));
      QVERIFY(!svg.contains("<text"));

      const QString drawn = dir.filePath(QStringLiteral("rsvg-%1.png").arg(n));
      // The exit status is not checked here; a failed run leaves no file, and the null image is
      // caught below. A white background keeps transparent areas from counting as ink.
      testing::runProgram(
          QStringLiteral("rsvg-convert"),
          {"-d", QString::number(kDpi), "-p", QString::number(kDpi), "-b",
           "white", "-o", drawn, svgs[n]});
      const QImage fromSvg(drawn);
      const QImage png(pngs[n]);
      QVERIFY(!fromSvg.isNull() && !png.isNull());
      // The two renderers may round the page's size differently, so a difference of one pixel is
      // allowed.
      QVERIFY(std::abs(fromSvg.width() - png.width()) <= 1);
      QVERIFY(std::abs(fromSvg.height() - png.height()) <= 1);

      GridPage grid;
      readGridPage(pages[static_cast<std::size_t>(n)], lines, &grid);
      const std::vector<double> a = inkPerCell(fromSvg, grid, geometry);
      const std::vector<double> b = inkPerCell(png, grid, geometry);
      // Both lists come from the same grid, so they have the same length. Example: 1000 against
      // 800 differs by 200, within 0.25 × 1000 = 250, so it passes. 0 against 5 fails, because a
      // cell must be empty in both images or in neither.
      for (std::size_t i = 0; i < a.size(); ++i) {
        // Lines snapped to pixels in the PNG and antialiased edges differ a
        // little; the ink of a cell does not.
        QVERIFY2((a[i] == 0) == (b[i] == 0) &&
                     std::abs(a[i] - b[i]) <= 0.25 * std::max(a[i], b[i]),
                 qPrintable(QStringLiteral("cell %1: %2 against %3")
                                .arg(i)
                                .arg(a[i])
                                .arg(b[i])));
      }
    }
  }
};

}  // namespace
}  // namespace calvane

CALVANE_UI_TEST(svg_export_test, calvane::SvgExportTest);
#include "svg_export_test.moc"
