/*
 * Loads a seal from a PNG or SVG file after checking that it exists, is a file, and is within
 * kMaxSealBytes and kMaxSealPixels, and returns either a shared SealPicture or a message naming
 * the file. A PNG is decoded once into pixels. An SVG keeps its bytes and is also drawn once into
 * pixels sized for sideMm at kSealDpi. paint() draws into the box that fitted() shrinks to the
 * seal's proportions.
 */
#include "render/seal.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSvgRenderer>
#include <cmath>

namespace calvane {
namespace {

std::string named(const QString& path) {
  return "“" + path.toStdString() + "”";
}

}  // namespace

std::variant<std::shared_ptr<const SealPicture>, std::string> SealPicture::load(
    const QString& path, double sideMm) {
  const QFileInfo info(path);
  if (!info.exists()) return "找不到印章文件" + named(path);
  if (!info.isFile()) return "印章" + named(path) + "不是文件";
  if (info.size() > kMaxSealBytes)
    return "印章文件" + named(path) + "太大，最大 20 MB";
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return "无法读取印章文件" + named(path) + "：" +
           file.errorString().toStdString();
  }
  const QByteArray bytes = file.readAll();
  const std::string tooLarge =
      "印章图片" + named(path) + "太大，每边最多 8000 像素";
  const std::string notAPicture =
      "印章文件" + named(path) + "不是 PNG 或 SVG 图片";
  // make_shared cannot reach the private constructor, so the object is built with new and is only
  // handed out as a pointer to const.
  std::shared_ptr<SealPicture> seal(new SealPicture);
  if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // The size is read from the header, so an oversized PNG is refused before its pixels are
    // decoded.
    const QSize size = reader.size();
    if (size.width() > kMaxSealPixels || size.height() > kMaxSealPixels)
      return tooLarge;
    QImage image = reader.read();
    if (image.isNull() || image.width() < 1 || image.height() < 1)
      return notAPicture;
    seal->pixels_ = image.convertToFormat(QImage::Format_RGBA8888);
    seal->aspect_ = static_cast<double>(image.width()) / image.height();
    return std::shared_ptr<const SealPicture>(std::move(seal));
  }
  QSvgRenderer renderer(bytes);
  const QSizeF size = renderer.viewBoxF().size();
  // The negated test also refuses a NaN width or height, which a plain "<= 0" check would let
  // through.
  if (!renderer.isValid() || !(size.width() > 0 && size.height() > 0))
    return notAPicture;
  if (size.width() > kMaxSealPixels || size.height() > kMaxSealPixels)
    return tooLarge;
  seal->svg_ = bytes;
  seal->aspect_ = size.width() / size.height();
  // Pixels along the longer side. For sideMm 20, 20 / 25.4 * 600 is 472.44, which rounds up to
  // 473. An aspect of 2 then gives 473 by 236, and the shorter side never drops below 1.
  const double longer = std::ceil(sideMm / 25.4 * kSealDpi);
  const QSize pixels =
      seal->aspect_ >= 1
          ? QSize(static_cast<int>(longer),
                  std::max(1, static_cast<int>(longer / seal->aspect_)))
          : QSize(std::max(1, static_cast<int>(longer * seal->aspect_)),
                  static_cast<int>(longer));
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    renderer.render(&painter, QRectF(QPointF(), QSizeF(pixels)));
  }
  seal->pixels_ = image.convertToFormat(QImage::Format_RGBA8888);
  return std::shared_ptr<const SealPicture>(std::move(seal));
}

QRectF SealPicture::fitted(const QRectF& box) const {
  QSizeF size = box.size();
  // A box wider than the seal keeps its height. A 100 by 50 box with aspect 1 becomes 50 by 50 at
  // x 25, centred.
  if (size.width() / size.height() > aspect_) {
    size.setWidth(size.height() * aspect_);
  } else {
    size.setHeight(size.width() / aspect_);
  }
  return QRectF(box.center() - QPointF(size.width(), size.height()) / 2, size);
}

void SealPicture::paint(QPainter* painter, const QRectF& box) const {
  const QRectF into = fitted(box);
  if (svg_.isEmpty()) {
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(into, pixels_);
    return;
  }
  QSvgRenderer renderer(svg_);
  renderer.render(painter, into);
}

}  // namespace calvane
