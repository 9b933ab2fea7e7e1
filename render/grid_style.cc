// The grid style ("格子"): the page text drawn as it stands, frame symbols
// and all, from the text pages of the conversion.
#include <memory>

#include "convert/pages/carried_cells.h"
#include "convert/pages/conversion_stream.h"
#include "convert/pages/page_writer.h"
#include "render/page_style.h"

namespace calvane {
namespace {

// Pictures go on A4 as PDF and on paper of their own size as pictures.
PagePlacement placeGrid(const PagePicture& picture, PictureFormat format,
                        const RenderOptions& options) {
  const Paper paper = options.paper.value_or(
      format == PictureFormat::kPdf ? Paper::kA4 : Paper::kFit);
  return placePage(QSizeF(picture.width, picture.height), picture.fitMargin,
                   paper, options.landscape);
}

PagePlacement placeGridOn(const PagePicture& picture, QSizeF area) {
  return placePageOn(QSizeF(picture.width, picture.height), area, 0);
}

// The text pages' conversion, each page drawn as it comes. The layout
// placed the stand-ins column by column; the picture takes their
// characters line by line.
class GridStream : public SourceStream, private PageSink {
 public:
  GridStream(const StyleRequest& r, PictureSink& sink)
      : pictures_(*r.glyphs, *r.options),
        shape_(gridShape(r.shape, *r.border)),
        sink_(sink),
        carried_(r.carried),
        cells_(r.shape, *r.border),
        stream_(r.shape, *r.border, r.traditional, *this, r.breaks) {}

  bool feed(std::string_view block) override { return stream_.feed(block); }
  bool finish() override { return stream_.finish(); }

 private:
  bool takePages(std::string_view pages, int64_t count) override {
    const std::size_t pageBytes =
        pages.size() / static_cast<std::size_t>(count);
    for (int64_t i = 0; i < count; ++i) {
      const std::string_view page =
          pages.substr(static_cast<std::size_t>(i) * pageBytes, pageBytes);
      inLines_.clear();
      if (carried_ != nullptr && cells_.take(page, *carried_)) {
        for (const CarriedCells::Cell& cell : cells_.cells())
          inLines_.push(cell.character);
      }
      if (!sink_.takePicture(pictures_.draw(page, shape_, &inLines_)))
        return false;
    }
    return true;
  }

  GridPictures pictures_;
  GridShape shape_;
  PictureSink& sink_;
  CarriedCharacters* carried_;
  CarriedCells cells_;
  CarriedCharacters inLines_;
  ConversionStream stream_;
};

}  // namespace

extern const PageStyleClass kGridStyle;
const PageStyleClass kGridStyle = {
    PageStyle::kGrid,      "grid",    "格子",     true, std::nullopt, nullptr,
    newStream<GridStream>, placeGrid, placeGridOn};

GridPictures::GridPictures(GlyphLookup& glyphs, const RenderOptions& options)
    : composer_(glyphs, options.fontSize) {}

GridPictures::~GridPictures() = default;

const PagePicture& GridPictures::draw(std::string_view pageText,
                                      const GridShape& shape,
                                      CarriedCharacters* carried) {
  readGridPage(pageText, shape, &grid_);
  return draw(grid_, carried);
}

const PagePicture& GridPictures::draw(const GridPage& page,
                                      CarriedCharacters* carried) {
  composer_.compose(page, &picture_, carried);
  return picture_;
}

}  // namespace calvane
