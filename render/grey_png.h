// GreyPng: an 8-bit grey image as a PNG file, written with zlib alone.
//
// A page of black text on white is mostly runs of one byte; libpng's
// adaptive row filters (which Qt's PNG writer always uses) cost as much as
// the compression itself and gain nothing on such rows, so rows go out
// unfiltered, compressed at zlib level 4. The file carries the resolution
// (pHYs) as Qt's writer does.
//
// Pure function of its arguments; thread-safe.
#ifndef CALVANE_RENDER_GREY_PNG_H_
#define CALVANE_RENDER_GREY_PNG_H_

#include <QIODevice>
#include <QImage>

namespace calvane {

// Writes image to out. False when zlib failed or out did not take the
// bytes. REQUIRES: image.format() == QImage::Format_Grayscale8, not null;
// out open for writing.
[[nodiscard]] bool writeGreyPng(const QImage& image, QIODevice* out);

}  // namespace calvane

#endif  // CALVANE_RENDER_GREY_PNG_H_
