// PNG export of the worked example at several resolutions, sizes and
// borders, checked pixel by pixel: text, frame and paper in the colours
// asked for, every character's ink inside its own cell, and the frame's
// outer lines without a gap where two cells meet.
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "render/page_export.h"
#include "tests/render/render_test_util.h"
#include "tests/ui/ui_test_registry.h"

namespace calvane {
namespace {

using testing::CellGeometry;

const QColor kText(0xFF, 0, 0);
const QColor kFrame(0, 0, 0xFF);
const QColor kPaper(0xFF, 0xFF, 0xF0);

// Antialiased edges mix a colour with the paper; a pixel counts as text or
// frame when that colour clearly leads.
bool isText(QRgb p) {
  return qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60;
}
bool isFrame(QRgb p) {
  return qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 60;
}

// Options at dpi with the three colours above.
RenderOptions colouredOptions(int dpi) {
  RenderOptions options;
  options.dpi = dpi;
  options.textColour = kText;
  options.frameColour = kFrame;
  options.paperColour = kPaper;
  return options;
}

// The first pixel, stepping from `from` by `step`, for which test holds.
std::optional<QPoint> firstWhere(const QImage& image, QPoint from, QPoint step,
                                 bool (*test)(QRgb)) {
  for (QPoint p = from; image.rect().contains(p); p += step) {
    if (test(image.pixel(p))) return p;
  }
  return std::nullopt;
}

// Whether every pixel from a to b (inclusive, along one axis) is frame.
bool allFrame(const QImage& image, QPoint a, QPoint b) {
  const QPoint step = a.x() == b.x() ? QPoint(0, 1) : QPoint(1, 0);
  for (QPoint p = a;; p += step) {
    if (!isFrame(image.pixel(p))) {
      qWarning("gap at %d,%d", p.x(), p.y());
      return false;
    }
    if (p == b) return true;
  }
}

class PngExportTest : public QObject {
  Q_OBJECT

 private slots:
  void workedExample_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<int>("border");
    QTest::newRow("72 dpi, 9 pt, 默认1") << 72 << 9.0 << 0;
    QTest::newRow("150 dpi, 14 pt, 默认2") << 150 << 14.0 << 1;
    QTest::newRow("300 dpi, 14 pt, 默认1") << 300 << 14.0 << 0;
    QTest::newRow("200 dpi, 14 pt, 默认2") << 200 << 14.0 << 1;
    QTest::newRow("600 dpi, 11 pt, 默认1") << 600 << 11.0 << 0;
    QTest::newRow("96 dpi, 30 pt, 默认3") << 96 << 30.0 << 2;
  }

  void workedExample() {
    QFETCH(int, dpi);
    QFETCH(double, fontSize);
    QFETCH(int, border);
    const std::string text =
        testing::pagesOf("一二三四五\n六", testing::kExampleShape, border);
    const int32_t lines = linesPerPage(testing::kExampleShape);
    const std::vector<std::string_view> pages = splitPages(text, lines);
    QCOMPARE(pages.size(), std::size_t{2});

    QTemporaryDir dir;
    RenderOptions options = colouredOptions(dpi);
    options.fontSize = fontSize;
    PageExport out(PictureFormat::kPng, dir.filePath("pages.png"), options,
                   false);
    for (std::string_view page : pages)
      QVERIFY(out.addPageText(page, GridShape{lines}));
    QVERIFY2(out.finish(), qPrintable(out.error()));
    QCOMPARE(out.files(), QStringList({dir.filePath("pages-001.png"),
                                       dir.filePath("pages-002.png")}));

    const PageComposer composer(pageFamily(options, false), fontSize,
                                Punctuation::kCorner);
    const CellGeometry geometry =
        testing::fitGeometry(composer.cellSize(), dpi);
    for (std::size_t n = 0; n < pages.size(); ++n) {
      const QImage image(out.files()[static_cast<qsizetype>(n)]);
      QVERIFY(!image.isNull());
      QCOMPARE(image.pixelColor(0, 0), kPaper);
      GridPage grid;
      readGridPage(pages[n], lines, &grid);

      // Where each pixel of text ink lies: in a content cell that holds a
      // character, and every such cell has some.
      std::vector<int> inkOf(grid.cells.size(), 0);
      std::vector<QRectF> cellRects;
      for (std::size_t l = 0; l < grid.lines.size(); ++l) {
        for (int32_t i = 0; i < grid.lines[l].cellCount; ++i) {
          cellRects.push_back(geometry.cellRect(
              grid.cells[static_cast<std::size_t>(grid.lines[l].firstCell + i)],
              static_cast<int32_t>(l)));
        }
      }
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if (!isText(image.pixel(x, y))) continue;
          const QPointF centre(x + 0.5, y + 0.5);
          std::size_t cell = 0;
          while (cell < cellRects.size() && !cellRects[cell].contains(centre))
            ++cell;
          QVERIFY2(cell < cellRects.size(),
                   qPrintable(QStringLiteral("ink outside every cell at %1,%2")
                                  .arg(x)
                                  .arg(y)));
          const GridCell& c = grid.cells[cell];
          QVERIFY2(!c.frame && c.code != 0xA1A1,
                   qPrintable(QStringLiteral("ink in cell %1 at %2,%3")
                                  .arg(cell)
                                  .arg(x)
                                  .arg(y)));
          ++inkOf[cell];
        }
      }
      for (std::size_t cell = 0; cell < grid.cells.size(); ++cell) {
        const GridCell& c = grid.cells[cell];
        if (!c.frame && c.code != 0xA1A1) QVERIFY(inkOf[cell] > 0);
      }

      // The outer lines, found from the middle of each side, run without a
      // gap along every cell between the corners.
      const int32_t last = static_cast<int32_t>(grid.lines.size()) - 1;
      const QRectF top1 = geometry.cellRect(grid.cells[1], 0);
      const GridLine& topLine = grid.lines[0];
      const QRectF topLast =
          geometry.cellRect(grid.cells[static_cast<std::size_t>(
                                topLine.firstCell + topLine.cellCount - 2)],
                            0);
      const int left = static_cast<int>(std::ceil(top1.left()));
      const int right = static_cast<int>(std::floor(topLast.right())) - 1;
      const int middleX = (left + right) / 2;
      const auto topEdge =
          firstWhere(image, QPoint(middleX, 0), QPoint(0, 1), isFrame);
      const auto bottomEdge = firstWhere(
          image, QPoint(middleX, image.height() - 1), QPoint(0, -1), isFrame);
      QVERIFY(topEdge && bottomEdge);
      QVERIFY(allFrame(image, QPoint(left, topEdge->y()),
                       QPoint(right, topEdge->y())));
      QVERIFY(allFrame(image, QPoint(left, bottomEdge->y()),
                       QPoint(right, bottomEdge->y())));

      const int upper =
          static_cast<int>(std::ceil(geometry.origin.y() + geometry.cell));
      const int lower = static_cast<int>(std::floor(geometry.origin.y() +
                                                    last * geometry.cell)) -
                        1;
      const int middleY = (upper + lower) / 2;
      const auto leftEdge =
          firstWhere(image, QPoint(0, middleY), QPoint(1, 0), isFrame);
      const auto rightEdge = firstWhere(
          image, QPoint(image.width() - 1, middleY), QPoint(-1, 0), isFrame);
      QVERIFY(leftEdge && rightEdge);
      QVERIFY(allFrame(image, QPoint(leftEdge->x(), upper),
                       QPoint(leftEdge->x(), lower)));
      QVERIFY(allFrame(image, QPoint(rightEdge->x(), upper),
                       QPoint(rightEdge->x(), lower)));

      // The four outer lines meet at the corners: the rectangle they make
      // is closed, and no frame ink lies outside it, as it would where a
      // line stops a pixel short of the one it meets or runs a pixel past
      // it. (默认3's corners are glyphs, 卐, which stand out by design.)
      if (border == 2) continue;
      const QRect outer(QPoint(leftEdge->x(), topEdge->y()),
                        QPoint(rightEdge->x(), bottomEdge->y()));
      QVERIFY(allFrame(image, outer.topLeft(), outer.topRight()));
      QVERIFY(allFrame(image, outer.bottomLeft(), outer.bottomRight()));
      QVERIFY(allFrame(image, outer.topLeft(), outer.bottomLeft()));
      QVERIFY(allFrame(image, outer.topRight(), outer.bottomRight()));
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if (outer.contains(x, y) || !isFrame(image.pixel(x, y))) continue;
          QFAIL(
              qPrintable(QStringLiteral("frame ink outside the frame at %1,%2")
                             .arg(x)
                             .arg(y)));
        }
      }
    }
  }

  void framesCornersMeetTheirLines_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("border");
    for (const int dpi : {72, 150, 300, 600})
      QTest::addRow("默认3, %d dpi", dpi) << dpi << QString();
    QTest::newRow("stars and a 卐 join, 200 dpi")
        << 200 << QStringLiteral("★ ━ ★ ┃ │ ┃ ★ ━ ★ 卐 ┷");
  }

  // A corner or join drawn with a character ("卐" in 默认3) is met by the
  // lines that lead into it: the frame's ink is one piece, so a walk along
  // it from the top line reaches both sides and the bottom line.
  void framesCornersMeetTheirLines() {
    QFETCH(int, dpi);
    QFETCH(QString, border);
    const PageShape shape{2, 3};
    BorderSet set = *parseBorderSet(builtInBorders()[2].text);
    if (!border.isEmpty())
      set = *parseBorderSet(utf8ToGbk(border.toStdString()).text);
    const ConversionResult result =
        convertToPages(utf8ToGbk("一二三").text, TraditionalMode::kOff, shape,
                       set, [] { return true; });
    const std::string page = std::string(result.pages.view());
    QTemporaryDir dir;
    const RenderOptions options = colouredOptions(dpi);
    PageExport out(PictureFormat::kPng, dir.filePath("p.png"), options, false);
    const GridShape grid = gridShape(shape, set);
    QVERIFY(out.addPageText(page, grid));
    QVERIFY2(out.finish(), qPrintable(out.error()));
    const QImage image(out.files().front());
    QVERIFY(!image.isNull());

    const PageComposer composer(pageFamily(options, false), options.fontSize,
                                Punctuation::kCorner);
    const CellGeometry geometry =
        testing::fitGeometry(composer.cellSize(), dpi);
    GridPage cells;
    readGridPage(page, grid, &cells);
    // The middle of cell k of line l, in pixels.
    const auto middle = [&](int32_t l, int32_t k) {
      const GridLine& line = cells.lines[static_cast<std::size_t>(l)];
      return geometry
          .cellRect(cells.cells[static_cast<std::size_t>(line.firstCell + k)],
                    l)
          .center()
          .toPoint();
    };
    const int32_t last = static_cast<int32_t>(cells.lines.size()) - 1;
    const int32_t lastCell = cells.lines[1].cellCount - 1;

    // Every frame pixel that can be reached from the top line's middle.
    std::vector<bool> reached(
        static_cast<std::size_t>(image.width() * image.height()), false);
    const auto at = [&image](QPoint p) {
      return static_cast<std::size_t>(p.y() * image.width() + p.x());
    };
    std::vector<QPoint> todo = {middle(0, 1)};
    QVERIFY(isFrame(image.pixel(todo.front())));
    reached[at(todo.front())] = true;
    while (!todo.empty()) {
      const QPoint p = todo.back();
      todo.pop_back();
      for (const QPoint step :
           {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        const QPoint n = p + step;
        if (!image.rect().contains(n) || reached[at(n)] ||
            !isFrame(image.pixel(n)))
          continue;
        reached[at(n)] = true;
        todo.push_back(n);
      }
    }
    for (const auto& [what, where] :
         {std::pair{"left side", middle(2, 0)},
          std::pair{"right side", middle(2, lastCell)},
          std::pair{"bottom line", middle(last, 1)}}) {
      QVERIFY2(reached[at(where)], what);
    }
  }
};

}  // namespace
}  // namespace calvane

CALVANE_UI_TEST(png_export_test, calvane::PngExportTest);
#include "png_export_test.moc"
