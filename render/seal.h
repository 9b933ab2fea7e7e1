// SealPicture: a seal (印章) to stamp on a book's leaves, read once from a
// PNG (with transparency) or an SVG file. A file that is missing, cannot
// be read, is no PNG or SVG picture, is larger than kMaxSealBytes or than
// kMaxSealPixels a side is refused by name, before anything is drawn.
//
// Pictures share one SealPicture (std::shared_ptr), so that a PDF embeds a
// seal once however many leaves show it. Immutable once loaded: paint()
// and pixels() may be called from any thread (an SVG is parsed anew by
// each paint).
#ifndef CALVANE_RENDER_SEAL_H_
#define CALVANE_RENDER_SEAL_H_

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <string>
#include <variant>

namespace calvane {

inline constexpr qint64 kMaxSealBytes = 20 * 1000 * 1000;
inline constexpr int kMaxSealPixels = 8000;
// An SVG seal becomes pixels for a PDF at this resolution of its printed
// size.
inline constexpr double kSealDpi = 600;

class SealPicture {
 public:
  // The seal in path, to be printed sideMm millimetres on its longer side;
  // or why it is refused (UTF-8, naming the file).
  [[nodiscard]] static std::variant<std::shared_ptr<const SealPicture>,
                                    std::string>
  load(const QString& path, double sideMm);

  // Width over height.
  [[nodiscard]] double aspect() const { return aspect_; }
  // box less what its proportions leave over, centred.
  [[nodiscard]] QRectF fitted(const QRectF& box) const;
  // Draws the seal into box (fitted), with the painter's opacity.
  void paint(QPainter* painter, const QRectF& box) const;
  // The seal as pixels, RGBA, not premultiplied (an SVG's drawn at
  // kSealDpi).
  [[nodiscard]] const QImage& pixels() const { return pixels_; }

 private:
  SealPicture() = default;

  QByteArray svg_;  // empty for a PNG
  QImage pixels_;
  double aspect_ = 1;
};

}  // namespace calvane

#endif  // CALVANE_RENDER_SEAL_H_
