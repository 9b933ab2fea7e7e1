// The grid style ("格子"): the page text drawn as it stands, frame symbols
// and all, from the text pages of the conversion.
#include <algorithm>
#include <memory>
#include <vector>

#include "convert/pages/carried_cells.h"
#include "convert/pages/conversion_stream.h"
#include "convert/pages/page_writer.h"
#include "render/page_style.h"
#include "render/qt_text.h"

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

// The pages of text as the window shows them, found by their lines: only
// the pages asked for are turned into GBK and drawn, so the first page of a
// long text shows at once. Each page's stand-ins are its own.
class ShownPagePictures : public StylePictures {
 public:
  explicit ShownPagePictures(std::shared_ptr<const PictureRequest> request)
      : request_(std::move(request)) {
    const int32_t linesPerPage = std::max(request_->grid.linesPerPage, 1);
    const QString& text = request_->shownText;
    starts_.assign(1, 0);
    int32_t lines = 0;
    for (qsizetype at = text.indexOf(u'\n'); at >= 0;
         at = text.indexOf(u'\n', at + 1)) {
      if (++lines % linesPerPage == 0) starts_.push_back(at + 1);
    }
    if (starts_.back() < text.size()) starts_.push_back(text.size());
  }

  std::optional<int64_t> count(const std::atomic<bool>&) override {
    return knownCount();
  }
  [[nodiscard]] std::optional<int64_t> knownCount() const override {
    return static_cast<int64_t>(starts_.size()) - 1;
  }

  bool draw(int64_t first, int64_t n, GlyphLookup& glyphs, PictureSink& sink,
            const std::atomic<bool>& cancel) override {
    GridPictures pictures(glyphs, request_->options);
    const auto pages = static_cast<int64_t>(starts_.size()) - 1;
    const int64_t end = n < 0 ? pages : std::min(pages, first + n);
    for (int64_t page = first; page < end; ++page) {
      if (cancel) return false;
      const auto at = static_cast<std::size_t>(page);
      CarriedCharacters carried;
      const GbkText text =
          pageTextFromQString(request_->shownText.mid(
                                  starts_[at], starts_[at + 1] - starts_[at]),
                              carried)
              .text;
      if (!sink.takePicture(
              pictures.draw(text.view(), request_->grid, &carried)))
        return false;
    }
    return !cancel;
  }

 private:
  std::shared_ptr<const PictureRequest> request_;
  // Where each page starts in the shown text, and where the last ends.
  std::vector<qsizetype> starts_;
};

std::unique_ptr<StylePictures> makeShownPagePictures(
    std::shared_ptr<const PictureRequest> request) {
  return std::make_unique<ShownPagePictures>(std::move(request));
}

extern const PageStyleClass kGridStyle;
const PageStyleClass kGridStyle = {"grid",
                                   "格子",
                                   true,
                                   std::nullopt,
                                   nullptr,
                                   nullptr,
                                   newStream<GridStream>,
                                   makeShownPagePictures,
                                   placeGrid,
                                   placeGridOn};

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
