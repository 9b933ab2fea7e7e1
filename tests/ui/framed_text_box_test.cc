// The frames of the pages meet from row to row in the text boxes that show
// them (the result box, the border editor's preview): measured in a picture
// of the box at 100 % and 200 %, down the middle of each upright line.
#include "ui/framed_text_box.h"

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <memory>

#include "tests/ui/ui_test_registry.h"
#include "ui/page_font.h"

namespace calvane {
namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A page of 默认2 with two columns: its upright lines are the left side
// (┃, heavy), the divider (│, light) and the right side (┃).
const QStringList kPage = {u("┏━┯━┓"), u("┃一│二┃"), u("┃三│四┃"), u("┗━┷━┛")};

// The box drawn into a picture at scale (the viewport only).
QImage picture(QPlainTextEdit* box, qreal scale) {
  QWidget* viewport = box->viewport();
  QPixmap pixmap(viewport->size() * scale);
  pixmap.setDevicePixelRatio(scale);
  pixmap.fill(Qt::white);
  viewport->render(&pixmap);
  return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// How many rows of the picture the unbroken run of ink down column x
// through row y has; ink is at least half as dark as the pixel at x, y (a
// light line may be drawn grey).
int inkRunThrough(const QImage& image, int x, int y) {
  const int darkness = 255 - qGray(image.pixel(x, y));
  const auto ink = [&](int row) {
    return 2 * (255 - qGray(image.pixel(x, row))) >= darkness;
  };
  if (!ink(y)) return 0;
  int top = y, bottom = y;
  while (top > 0 && ink(top - 1)) --top;
  while (bottom + 1 < image.height() && ink(bottom + 1)) ++bottom;
  return bottom - top + 1;
}

class FramedTextBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void uprightLinesHaveNoGaps_data() {
    QTest::addColumn<bool>("framed");
    QTest::addColumn<bool>("oneBlock");  // lines ended by line separators
    QTest::addColumn<double>("scale");
    for (const double scale : {1.0, 2.0}) {
      for (const bool oneBlock : {true, false}) {
        QTest::addRow("framed, %s, %g x", oneBlock ? "one block" : "blocks",
                      scale)
            << true << oneBlock << scale;
      }
      QTest::addRow("a plain box, %g x", scale) << false << true << scale;
    }
  }

  // From the middle of the top line to the middle of the bottom line, each
  // upright line is one run of ink; in a plain text box it is broken
  // between every two rows.
  void uprightLinesHaveNoGaps() {
    QFETCH(bool, framed);
    QFETCH(bool, oneBlock);
    QFETCH(double, scale);
    std::unique_ptr<QPlainTextEdit> box(framed ? new FramedTextBox
                                               : new QPlainTextEdit);
    box->setFont(pageFont(14));
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->resize(300, 200);
    box->setPlainText(
        kPage.join(oneBlock ? QChar(QChar::LineSeparator) : QChar(u'\n')));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const QImage image = picture(box.get(), scale);

    // Where each character of the page is, in the picture.
    const auto cell = [&](int line, int column) {
      QTextCursor c(box->document());
      c.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor,
                     line * (kPage[0].size() + 1) + column);
      QRect r = box->cursorRect(c);
      c.movePosition(QTextCursor::NextCharacter);
      r.setRight(box->cursorRect(c).left() - 1);
      return QRectF(r.topLeft() * scale, r.size() * scale);
    };
    const int lines = static_cast<int>(kPage.size());
    for (const int column : {0, 2, 4}) {
      // The line's middle: the darkest column of its cell in a row line.
      const QRectF first = cell(1, column);
      int x = static_cast<int>(first.left());
      for (int c = x; c <= first.right(); ++c) {
        if (qGray(image.pixel(c, static_cast<int>(first.center().y()))) <
            qGray(image.pixel(x, static_cast<int>(first.center().y()))))
          x = c;
      }
      const int top = static_cast<int>(cell(0, column).center().y());
      const int bottom = static_cast<int>(cell(lines - 1, column).center().y());
      const int run =
          inkRunThrough(image, x, static_cast<int>(first.center().y()));
      const QString what = QStringLiteral("column %1 at x %2: %3 of %4 rows")
                               .arg(column)
                               .arg(x)
                               .arg(run)
                               .arg(bottom - top + 1);
      if (framed) {
        QVERIFY2(run >= bottom - top + 1, qPrintable(what));
      } else {
        QVERIFY2(run < bottom - top + 1, qPrintable(what));
      }
    }
  }
};

}  // namespace
}  // namespace calvane

CALVANE_UI_TEST(framed_text_box_test, calvane::FramedTextBoxTest);
#include "framed_text_box_test.moc"
