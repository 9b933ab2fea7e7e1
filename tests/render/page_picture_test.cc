// Page pictures before any output: every box-drawing symbol's arms reach
// the edges of its cell with the weight its name gives, punctuation stands
// where asked, frame symbols drawn as glyphs take the frame's colour, and
// characters the chosen family lacks come from a CJK face.
#include "render/page_picture.h"

#include <QTest>
#include <algorithm>
#include <vector>

#include "render/box_drawing.h"
#include "tests/render/render_test_util.h"
#include "tests/ui/ui_test_registry.h"

namespace calvane {
namespace {

constexpr double kCell = 100;

// The spans, across the edge, of the rectangles that touch edge d (0 up,
// 1 right, 2 down, 3 left) of the cell (0, 0, kCell, kCell).
std::vector<std::pair<double, double>> spansAtEdge(
    const std::vector<QRectF>& rects, int d) {
  std::vector<std::pair<double, double>> spans;
  for (const QRectF& r : rects) {
    const bool touches = d == 0   ? r.top() <= 1e-9
                         : d == 1 ? r.right() >= kCell - 1e-9
                         : d == 2 ? r.bottom() >= kCell - 1e-9
                                  : r.left() <= 1e-9;
    if (!touches) continue;
    if (d == 0 || d == 2) {
      spans.emplace_back(r.left(), r.right());
    } else {
      spans.emplace_back(r.top(), r.bottom());
    }
  }
  std::sort(spans.begin(), spans.end());
  return spans;
}

// What an arm of weight w looks like where it meets the edge.
std::vector<std::pair<double, double>> expectedSpans(
    uint8_t w, const BoxLineWidths& widths) {
  const double mid = kCell / 2;
  const auto around = [](double centre, double width) {
    return std::make_pair(centre - width / 2, centre + width / 2);
  };
  switch (w) {
    case 1:
      return {around(mid, widths.light)};
    case 2:
      return {around(mid, widths.heavy)};
    case 3:
      return {around(mid - widths.doubleOffset, widths.light),
              around(mid + widths.doubleOffset, widths.light)};
    default:
      return {};
  }
}

// The picture of the first page of text (pages of linesPerPage lines).
void compose(PageComposer* composer, const std::string& text,
             int32_t linesPerPage, PagePicture* picture) {
  GridPage page;
  readGridPage(text, linesPerPage, &page);
  composer->compose(page, picture);
}

bool near(double a, double b) { return std::abs(a - b) < 1e-9; }

class PagePictureTest : public QObject {
  Q_OBJECT

 private slots:
  void boxDrawingArmsMeetTheirEdges() {
    const BoxLineWidths widths = boxLineWidthsFor(kCell);
    const QRectF cell(0, 0, kCell, kCell);
    for (char32_t c = kFirstBoxDrawing; c < kFirstBoxDrawing + kBoxDrawingCount;
         ++c) {
      const BoxDrawing& box = *boxDrawingFor(c);
      std::vector<QRectF> rects;
      std::vector<BoxStroke> strokes;
      addBoxDrawing(box, cell, widths, &rects, &strokes);
      const QString what =
          QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16);
      for (const QRectF& r : rects) {
        QVERIFY2(cell.contains(r), qPrintable(what));
      }
      const uint8_t arms[4] = {box.up, box.right, box.down, box.left};
      if (box.diagonal != 0) {
        QCOMPARE(strokes.size(), std::size_t{1});
        QVERIFY2(rects.empty(), qPrintable(what));
        continue;
      }
      if (box.dashes != 0) {
        // Dashes stay inside the cell so that the gaps repeat evenly.
        QCOMPARE(rects.size(), std::size_t{box.dashes});
        for (int d = 0; d < 4; ++d) QVERIFY(spansAtEdge(rects, d).empty());
        continue;
      }
      if (box.arc) {
        // One stroke from the middle of one arm's edge to the other's.
        QCOMPARE(strokes.size(), std::size_t{1});
        const QPainterPath& path = strokes[0].path;
        const QPointF ends[2] = {path.elementAt(0),
                                 path.elementAt(path.elementCount() - 1)};
        for (int d = 0; d < 4; ++d) {
          const QPointF edge = cell.center() + QPointF(d == 1   ? 50
                                                       : d == 3 ? -50
                                                                : 0,
                                                       d == 2   ? 50
                                                       : d == 0 ? -50
                                                                : 0);
          const bool reached = ends[0] == edge || ends[1] == edge;
          QVERIFY2(reached == (arms[d] != 0), qPrintable(what));
        }
        continue;
      }
      QVERIFY2(strokes.empty(), qPrintable(what));
      for (int d = 0; d < 4; ++d) {
        const auto got = spansAtEdge(rects, d);
        const auto want = expectedSpans(arms[d], widths);
        QVERIFY2(got.size() == want.size(),
                 qPrintable(what + QStringLiteral(" arm %1").arg(d)));
        for (std::size_t i = 0; i < got.size(); ++i) {
          QVERIFY2(near(got[i].first, want[i].first) &&
                       near(got[i].second, want[i].second),
                   qPrintable(what + QStringLiteral(" arm %1").arg(d)));
        }
      }
    }
  }

  void punctuationStandsWhereAsked_data() {
    QTest::addColumn<int>("punctuation");
    QTest::newRow("corner") << static_cast<int>(Punctuation::kCorner);
    QTest::newRow("centre") << static_cast<int>(Punctuation::kCentre);
  }

  // Each mark's ink, from the centre of its cell in ems: right of the
  // middle and above it (the tall "！" and "？" fill the right half, as Noto's
  // vertical forms draw them), or centred.
  void punctuationStandsWhereAsked() {
    QFETCH(int, punctuation);
    const auto mode = static_cast<Punctuation>(punctuation);
    const std::string text = utf8ToGbk("。，、：；！？\r\n").text.bytes();
    GridPage page;
    readGridPage(text, 1, &page);
    for (GridCell& c : page.cells) c.frame = false;
    PageComposer composer(QString::fromLatin1(kDefaultFamily), 20, mode);
    PagePicture picture;
    composer.compose(page, &picture);
    QCOMPARE(picture.glyphs.size(), std::size_t{7});
    const std::u32string marks =
        U"？！；：、，。";  // reading order: from the right
    const std::u32string forms = U"︖︕︔︓︑︐︒";
    for (std::size_t i = 0; i < picture.glyphs.size(); ++i) {
      const PictureGlyph& g = picture.glyphs[i];
      QCOMPARE(g.text, marks[i]);
      // Drawn with the vertical form: Noto CJK has all of them.
      const QRawFont& font = composer.font(g.font);
      QCOMPARE(
          g.glyph,
          font.glyphIndexesForString(QString::fromUcs4(&forms[i], 1)).front());
      const QRectF box = font.boundingRect(g.glyph);
      const double em = PageComposer::kUnitsPerEm;
      const QPointF inkCentre =
          QPointF(g.x, g.y) + box.center() / em * picture.fontSize;
      const double cellCentreX =
          (6 - static_cast<double>(i)) * composer.cellSize() +
          composer.cellSize() / 2;
      const QPointF offset =
          (inkCentre - QPointF(cellCentreX, composer.cellSize() / 2)) /
          picture.fontSize;
      if (mode == Punctuation::kCentre) {
        QVERIFY2(std::abs(offset.x()) < 0.02 && std::abs(offset.y()) < 0.02,
                 qPrintable(QStringLiteral("%1: %2, %3")
                                .arg(i)
                                .arg(offset.x())
                                .arg(offset.y())));
      } else {
        QVERIFY2(offset.x() > 0.1 && offset.y() < 0,
                 qPrintable(QStringLiteral("%1: %2, %3")
                                .arg(i)
                                .arg(offset.x())
                                .arg(offset.y())));
      }
    }
  }

  // 默认3's corners, 卐, are glyphs of the frame; the characters are not.
  void frameGlyphsTakeTheFrameColour() {
    PageComposer composer(QString::fromLatin1(kDefaultFamily), 14,
                          Punctuation::kCorner);
    PagePicture picture;
    compose(&composer, testing::pagesOf("字", PageShape{1, 1}, 2), 3, &picture);
    std::u32string frame, content;
    for (const PictureGlyph& g : picture.glyphs)
      (g.role == ColourRole::kFrame ? frame : content) += g.text;
    QVERIFY(frame == U"卐卐卐卐");
    QVERIFY(content == U"字");
    QVERIFY(!picture.frame.rects.empty());
  }

  // "……" becomes "┇┇" in the text; in a text cell it is drawn as the
  // vertical ellipsis, three dots centred in the cell, not as dashes. In the
  // frame "┇" stays a line.
  void ellipsisIsDrawnAsDots() {
    PageComposer composer(QString::fromLatin1(kDefaultFamily), 20,
                          Punctuation::kCorner);
    PagePicture picture;
    compose(&composer, testing::pagesOf("春……", PageShape{1, 3}, 1), 5,
            &picture);
    QVERIFY(picture.text.rects.empty());
    QVERIFY(picture.text.strokes.empty());
    QCOMPARE(picture.glyphs.size(), std::size_t{3});
    for (const std::size_t i : {std::size_t{1}, std::size_t{2}}) {
      const PictureGlyph& g = picture.glyphs[i];
      QCOMPARE(g.text, U'\uFE19');
      const QRawFont& font = composer.font(g.font);
      QCOMPARE(g.glyph, font.glyphIndexesForString(u"\uFE19"_qs).front());
      const QRectF box = font.boundingRect(g.glyph);
      const QPointF inkCentre =
          QPointF(g.x, g.y) +
          box.center() / PageComposer::kUnitsPerEm * picture.fontSize;
      // The cell: the one column's, line i + 1.
      const QPointF cellCentre(
          composer.cellSize() * 1.5,
          composer.cellSize() * (static_cast<double>(i) + 1.5));
      QVERIFY(std::abs(inkCentre.x() - cellCentre.x()) < 0.02 * 20);
      QVERIFY(std::abs(inkCentre.y() - cellCentre.y()) < 0.02 * 20);
    }

    // A border whose sides are "┇": lines of dashes in the frame.
    GridPage framed;
    readGridPage(utf8ToGbk("┏━┓\r\n┇春┇\r\n┗━┛\r\n").text.bytes(), 3, &framed);
    composer.compose(framed, &picture);
    QCOMPARE(picture.glyphs.size(), std::size_t{1});
    // Three dashes on either side, and the top and bottom lines.
    QVERIFY(picture.frame.rects.size() >= 6);
  }

  // A family without Chinese draws the Latin letters itself and takes the
  // Chinese characters from a Noto CJK face.
  void missingCharactersComeFromACjkFace() {
    if (!fontFamilyInstalled(QStringLiteral("DejaVu Sans")))
      QSKIP("DejaVu Sans is not installed");
    GridPage page;
    readGridPage("a\xD6\xD0\r\n", 1, &page);
    PageComposer composer(QStringLiteral("DejaVu Sans"), 14,
                          Punctuation::kCorner);
    PagePicture picture;
    composer.compose(page, &picture);
    QCOMPARE(picture.glyphs.size(), std::size_t{2});
    // Reading order: 中 (right) first.
    QVERIFY(picture.glyphs[0].font != 0);
    QCOMPARE(picture.glyphs[1].font, uint16_t{0});
    QVERIFY(
        composer.font(picture.glyphs[0].font).familyName().startsWith(u"Noto"));
    QVERIFY(picture.glyphs[0].glyph != 0);
  }
};

}  // namespace
}  // namespace calvane

CALVANE_UI_TEST(page_picture_test, calvane::PagePictureTest);
#include "page_picture_test.moc"
