// Pictures in one byte a pixel: the PNG writer's files read back by Qt as
// the image written, pixel for pixel, grey levels or palette colours, with
// their resolution, for sizes that end rows anywhere and every kind of row;
// and a leaf of four inks drawn through the palette as Qt draws it in
// 32-bit colour.
#include "render/eight_bit_png.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "convert/pages/border_set.h"
#include "render/eight_bit_picture.h"
#include "render/page_style.h"
#include "render/picture_painter.h"
#include "tests/ui/ui_test_registry.h"
#include "text/gbk_codec.h"

namespace calvane {
namespace {

class EightBitPngTest : public QObject {
  Q_OBJECT

 private slots:
  void readsBackAsWritten() {
    QRandomGenerator random(18);
    std::vector<QRgb> palette;
    for (int i = 0; i < 256; ++i)
      palette.push_back(qRgb(i, 255 - i, (i * 37) % 256));
    for (const bool indexed : {false, true}) {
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
        std::string file;
        EightBitPng().encode(image, indexed ? palette : std::vector<QRgb>(),
                             &file);
        const QImage read = QImage::fromData(
            QByteArray(file.data(), static_cast<qsizetype>(file.size())),
            "png");
        QCOMPARE(read.size(), size);
        QCOMPARE(read.dotsPerMeterX(), 5906);
        const QImage rgb = read.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
          for (int x = 0; x < size.width(); ++x) {
            const int byte = image.constScanLine(y)[x];
            const QRgb want = indexed ? palette[static_cast<std::size_t>(byte)]
                                      : qRgb(byte, byte, byte);
            QCOMPARE(rgb.pixel(x, y) | 0xFF000000u, want | 0xFF000000u);
          }
        }
      }
    }
    // The grey writer to a device.
    QImage grey(5, 5, QImage::Format_Grayscale8);
    grey.fill(7);
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(writeGreyPng(grey, &buffer));
    QCOMPARE(QImage::fromData(buffer.data(), "png")
                 .convertToFormat(QImage::Format_Grayscale8),
             grey);
  }

  // A book leaf with notes, reading marks and a frame each in a colour of
  // its own on tinted paper: the indexes through the palette are Qt's
  // 32-bit drawing of it within a few levels at the glyphs' edges (the
  // palette's steps, and Qt's weighing of a coloured glyph's edges); every
  // ink is there in full.
  void colourLeafAsQtDrawsIt() {
    RenderOptions options;
    options.style = "book";
    options.paper = Paper::kFit;
    options.dpi = 150;
    options.punctuation = Punctuation::kJudou;
    options.textColour = QColor(0x20, 0x20, 0x20);
    options.frameColour = QColor(0x10, 0x40, 0xC0);
    options.noteColour = QColor(0x20, 0x80, 0x30);
    options.judouColour = QColor(0xC0, 0, 0);
    options.paperColour = QColor(0xF8, 0xF0, 0xDC);
    GlyphLookup glyphs(pageFamily(options, false), options.punctuation);
    PagePicture leaf;
    PictureCallback keep([&leaf](const PagePicture& p) {
      leaf = p;
      return false;
    });
    const BorderSet border = *parseBorderSet(builtInBorders().front().text);
    StyleRequest request;
    request.shape = PageShape{3, 8};
    request.border = &border;
    request.options = &options;
    request.glyphs = &glyphs;
    auto stream = pageStyleClass("book").makeStream(request, keep);
    stream->feed(utf8ToGbk("子曰：学而时习之【时习，复习也】，不亦说乎？"
                           "有朋自远方来，不亦乐乎？\r\n")
                     .text.view());
    stream->finish();
    QVERIFY(!leaf.glyphs.empty() && !leaf.marks.fills.empty());

    const PagePlacement at =
        pageStyleClass("book").place(leaf, PictureFormat::kPng, options);
    const double scale = options.dpi / 72.0;
    const QSize size(static_cast<int>(std::ceil(at.paper.width() * scale)),
                     static_cast<int>(std::ceil(at.paper.height() * scale)));
    QImage qt(size, QImage::Format_RGB32);
    qt.fill(options.paperColour);
    {
      QPainter painter(&qt);
      PicturePainter(glyphs, options, PicturePainter::Glyphs::kRuns, true)
          .paint(&painter, leaf, at.origin * scale, at.scale * scale);
    }
    EightBitPicture eightBit(glyphs, options);
    QImage indexes;
    eightBit.draw(leaf, size, at.origin * scale, at.scale * scale, &indexes);
    QCOMPARE(eightBit.palette().size(), std::size_t{256});

    int apart = 0;  // the most any pixel is apart, in levels
    std::vector<bool> inkSeen(4, false);
    const QColor inks[] = {options.textColour, options.frameColour,
                           *options.noteColour, *options.judouColour};
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        const QRgb want = qt.pixel(x, y);
        const QRgb got = eightBit.palette()[indexes.constScanLine(y)[x]];
        const int d = std::max({std::abs(qRed(want) - qRed(got)),
                                std::abs(qGreen(want) - qGreen(got)),
                                std::abs(qBlue(want) - qBlue(got))});
        apart = std::max(apart, d);
        for (std::size_t i = 0; i < 4; ++i)
          inkSeen[i] =
              inkSeen[i] || (got & 0xFFFFFF) == (inks[i].rgb() & 0xFFFFFF);
      }
    }
    QVERIFY2(apart <= 24, qPrintable(QStringLiteral("%1 levels").arg(apart)));
    QCOMPARE(inkSeen, std::vector<bool>(4, true));
  }
};

}  // namespace
}  // namespace calvane

CALVANE_UI_TEST(eight_bit_png_test, calvane::EightBitPngTest);
#include "eight_bit_png_test.moc"
