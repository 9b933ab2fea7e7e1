// EightBitPng: an image of one byte a pixel as a PNG file: grey levels, or
// indexes into a palette of up to 256 colours (render/eight_bit_picture.h
// draws pages so).
//
// A page is mostly runs of one byte. libpng's adaptive row filters (which
// Qt's PNG writer always uses) cost as much as the compression itself and
// gain nothing on such rows, so every row goes out with PNG's "up" filter,
// and the whole image is deflated in one call of libdeflate, which takes
// half of zlib's time for files a few per cent smaller. The file carries
// the resolution (pHYs) as Qt's writer does.
//
// An encoder keeps its buffers for the next image. Not thread-safe: one
// encoder per thread; writeGreyPng is a pure function and thread-safe.
#ifndef CALVANE_RENDER_EIGHT_BIT_PNG_H_
#define CALVANE_RENDER_EIGHT_BIT_PNG_H_

#include <QIODevice>
#include <QImage>
#include <QRgb>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct libdeflate_compressor;

namespace calvane {

class EightBitPng {
 public:
  EightBitPng();
  ~EightBitPng();
  EightBitPng(const EightBitPng&) = delete;
  EightBitPng& operator=(const EightBitPng&) = delete;

  // The PNG file of image: its bytes as grey levels, or, with a palette,
  // as indexes into it (every index the image holds must be one of the
  // palette's). Appended to *file.
  // REQUIRES: image.format() == QImage::Format_Grayscale8, not null;
  // palette.size() <= 256.
  void encode(const QImage& image, std::span<const QRgb> palette,
              std::string* file);

 private:
  libdeflate_compressor* compressor_;
  std::vector<unsigned char> filtered_;
  std::vector<unsigned char> deflated_;
};

// Writes image to out as grey levels. False when out did not take the
// bytes. REQUIRES: as EightBitPng::encode; out open for writing.
[[nodiscard]] bool writeGreyPng(const QImage& image, QIODevice* out);

}  // namespace calvane

#endif  // CALVANE_RENDER_EIGHT_BIT_PNG_H_
