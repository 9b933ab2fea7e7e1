// EightBitPicture: page pictures drawn in one byte a pixel, for PNG files
// (render/eight_bit_png.h). Where the paper and every colour of the
// options are greys, the byte is the grey level. Otherwise each distinct
// colour of the colour roles (an ink: the text's, and a red of the reading
// marks, say) has a ramp of a palette of 256 colours from the paper's
// colour to its own, and the byte indexes it: the text's ink 192 steps of
// anti-aliasing, the other inks 63 among them (a pixel two inks meet in
// takes the one that covers more of it). Each ink is drawn black on white
// into one byte a pixel, as a grey picture is, the text's into the picture
// itself (then made indexes) and each other into a scratch image that is
// then laid over it, so a picture in colour costs little
// more than a grey one, a quarter of the bytes of 32-bit colour to draw
// and to compress, and looks the same: 63 steps of anti-aliasing are more
// than the eye tells apart on a reading mark or a note.
//
// Not thread-safe: one per thread; the glyph lookup must outlive it.
#ifndef CALVANE_RENDER_EIGHT_BIT_PICTURE_H_
#define CALVANE_RENDER_EIGHT_BIT_PICTURE_H_

#include <QImage>
#include <QPointF>
#include <QRgb>
#include <QSize>
#include <array>
#include <memory>
#include <vector>

#include "render/glyph_lookup.h"
#include "render/page_picture.h"
#include "render/picture_painter.h"
#include "render/render_options.h"

namespace calvane {

class EightBitPicture {
 public:
  EightBitPicture(const GlyphLookup& glyphs, const RenderOptions& options);
  ~EightBitPicture();

  // How many images of size drawing a picture holds: the picture and one
  // scratch image for each ink past the first.
  [[nodiscard]] int imagesHeld() const {
    return static_cast<int>(inks_.size() > 0 ? inks_.size() : 1);
  }

  // Draws picture with its top left corner at origin, scale device pixels
  // to the point, into *image, made (or reused) at size, Format_Grayscale8.
  void draw(const PagePicture& picture, QSize size, QPointF origin,
            double scale, QImage* image);

  // The palette the bytes index; empty where they are grey levels.
  [[nodiscard]] const std::vector<QRgb>& palette() const { return palette_; }

 private:
  struct Ink {
    PicturePainter::Roles roles = 0;
    int first = 0;   // of its palette entries (the other inks')
    int levels = 0;  // steps of anti-aliasing, full ink included
    std::unique_ptr<PicturePainter> painter;
  };
  // Lays the other ink drawn in scratch_ over image.
  void layOver(const Ink& ink, QImage* image) const;

  QColor paper_;
  std::unique_ptr<PicturePainter> grey_;  // where every colour is grey
  std::vector<Ink> inks_;                 // otherwise, the text's first
  std::vector<QRgb> palette_;
  // A grey level drawn for the text's ink (its cover, 255 less it) as the
  // ink's index.
  std::array<uchar, 256> toTextIndex_{};
  QImage scratch_;
};

}  // namespace calvane

#endif  // CALVANE_RENDER_EIGHT_BIT_PICTURE_H_
