// The grey PNG writer: what Qt's reader makes of its files is the image
// written, pixel for pixel, with its resolution, for sizes that end rows
// anywhere and pictures of every kind of row.
#include "render/grey_png.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>

#include "tests/ui/ui_test_registry.h"

namespace calvane {
namespace {

class GreyPngTest : public QObject {
  Q_OBJECT

 private slots:
  void readsBackAsWritten() {
    QRandomGenerator random(18);
    for (const QSize size : {QSize(1, 1), QSize(7, 3), QSize(301, 97)}) {
      QImage image(size, QImage::Format_Grayscale8);
      image.fill(255);
      for (int y = 0; y < size.height(); ++y) {
        uchar* line = image.scanLine(y);
        // White rows, rows of noise, and a rule down the middle.
        if (y % 3 == 1) {
          for (int x = 0; x < size.width(); ++x)
            line[x] = static_cast<uchar>(random.bounded(256));
        }
        line[size.width() / 2] = 0;
      }
      image.setDotsPerMeterX(5906);
      image.setDotsPerMeterY(5906);
      QBuffer buffer;
      QVERIFY(buffer.open(QIODevice::WriteOnly));
      QVERIFY(writeGreyPng(image, &buffer));
      const QImage read = QImage::fromData(buffer.data(), "png");
      QCOMPARE(read.size(), size);
      QCOMPARE(read.convertToFormat(QImage::Format_Grayscale8), image);
      QCOMPARE(read.dotsPerMeterX(), 5906);
    }
  }
};

}  // namespace
}  // namespace calvane

CALVANE_UI_TEST(grey_png_test, calvane::GreyPngTest);
#include "grey_png_test.moc"
