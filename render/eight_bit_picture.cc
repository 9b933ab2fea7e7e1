#include "render/eight_bit_picture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace calvane {
namespace {

// The text's ink takes the palette's indexes from kTextFirst (full ink) to
// 255 (the paper); the other inks share those below it.
constexpr int kTextFirst = 64;
constexpr int kTextLevels = 255 - kTextFirst;

// Whether the eight bytes at p are all 255, as paper is.
[[nodiscard]] bool isBlank(const uchar* p) {
  uint64_t word = 0;
  std::memcpy(&word, p, 8);
  return word == ~uint64_t{0};
}

[[nodiscard]] bool isGrey(const QColor& c) {
  return c.red() == c.green() && c.green() == c.blue();
}

// share of the way from paper to ink.
[[nodiscard]] QRgb mix(const QColor& paper, const QColor& ink, double share) {
  const auto part = [share](int from, int to) {
    return static_cast<int>(std::lround(from + (to - from) * share));
  };
  return qRgb(part(paper.red(), ink.red()), part(paper.green(), ink.green()),
              part(paper.blue(), ink.blue()));
}

}  // namespace

EightBitPicture::EightBitPicture(const GlyphLookup& glyphs,
                                 const RenderOptions& options)
    : paper_(options.paperColour) {
  bool grey = isGrey(paper_);
  for (std::size_t role = 0; role < kColourRoles; ++role)
    grey = grey && isGrey(roleColour(options, static_cast<ColourRole>(role)));
  if (grey) {
    grey_ = std::make_unique<PicturePainter>(
        glyphs, options, PicturePainter::Glyphs::kRuns, true);
    return;
  }
  // The inks, the text's first, each with its roles.
  std::vector<QColor> colours;
  for (std::size_t index = 0; index < kColourRoles; ++index) {
    const auto role = static_cast<ColourRole>(index);
    const QColor colour = roleColour(options, role);
    auto it = std::find(colours.begin(), colours.end(), colour);
    if (it == colours.end()) {
      colours.push_back(colour);
      inks_.emplace_back();
      it = colours.end() - 1;
    }
    inks_[static_cast<std::size_t>(it - colours.begin())].roles |=
        PicturePainter::roleBit(role);
  }
  palette_.assign(256, paper_.rgb());
  for (int v = 0; v < 256; ++v) {
    toTextIndex_[static_cast<std::size_t>(v)] =
        static_cast<uchar>(kTextFirst + (kTextLevels * v + 127) / 255);
  }
  const int others = static_cast<int>(inks_.size()) - 1;
  const int width = others > 0 ? kTextFirst / others : 0;
  for (std::size_t i = 0; i < inks_.size(); ++i) {
    Ink& ink = inks_[i];
    if (i == 0) {
      ink.first = kTextFirst;
      ink.levels = kTextLevels;
      for (int index = kTextFirst; index < 256; ++index)
        palette_[static_cast<std::size_t>(index)] =
            mix(paper_, colours[0], double(255 - index) / kTextLevels);
    } else {
      ink.first = static_cast<int>(i - 1) * width;
      ink.levels = width - 1;
      for (int level = 1; level <= ink.levels; ++level)
        palette_[static_cast<std::size_t>(ink.first + level - 1)] =
            mix(paper_, colours[i], double(level) / ink.levels);
    }
    // Drawn black on white, as a grey picture is (Qt's raster engine lays
    // a glyph's edges by the lightness of its colour): 255 less the cover.
    ink.painter = std::make_unique<PicturePainter>(
        glyphs, options, PicturePainter::Glyphs::kRuns, true);
    ink.painter->setColour(Qt::black);
  }
}

EightBitPicture::~EightBitPicture() = default;

void EightBitPicture::draw(const PagePicture& picture, QSize size,
                           QPointF origin, double scale, QImage* image) {
  if (image->size() != size || image->format() != QImage::Format_Grayscale8)
    *image = QImage(size, QImage::Format_Grayscale8);
  if (grey_) {
    image->fill(qGray(paper_.rgb()));
    QPainter painter(image);
    grey_->paint(&painter, picture, origin, scale);
    return;
  }
  image->fill(255);
  {
    QPainter painter(image);
    inks_[0].painter->paint(&painter, picture, origin, scale, inks_[0].roles);
  }
  // The text's ink's cover as its palette index; paper (255) stays.
  for (int y = 0; y < size.height(); ++y) {
    uchar* line = image->scanLine(y);
    for (int x = 0; x < size.width(); ++x) {
      if (x + 8 <= size.width() && isBlank(line + x)) {
        x += 7;
        continue;
      }
      line[x] = toTextIndex_[line[x]];
    }
  }
  for (std::size_t i = 1; i < inks_.size(); ++i) {
    if (scratch_.size() != size)
      scratch_ = QImage(size, QImage::Format_Grayscale8);
    scratch_.fill(255);
    {
      QPainter painter(&scratch_);
      inks_[i].painter->paint(&painter, picture, origin, scale, inks_[i].roles);
    }
    layOver(inks_[i], image);
  }
}

void EightBitPicture::layOver(const Ink& ink, QImage* image) const {
  const int width = image->width();
  for (int y = 0; y < image->height(); ++y) {
    const uchar* over = scratch_.constScanLine(y);
    uchar* line = image->scanLine(y);
    int x = 0;
    while (x < width) {
      // Eight bytes at a time through what the ink leaves blank.
      if (x + 8 <= width && isBlank(over + x)) {
        x += 8;
        continue;
      }
      // The ink's cover in its levels; the text's ink covers
      // (255 - its index) / kTextLevels of the pixel, another ink laid over
      // before all of it.
      const int cover = (ink.levels * (255 - over[x]) + 127) / 255;
      if (cover > 0 && (line[x] < kTextFirst ||
                        cover * kTextLevels > (255 - line[x]) * ink.levels)) {
        line[x] = static_cast<uchar>(ink.first + cover - 1);
      }
      ++x;
    }
  }
}

}  // namespace calvane
