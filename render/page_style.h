// Page styles: how the pages of a conversion become pictures. Each style is
// a table of hooks in a file of its own (grid_style.cc, book_style.cc);
// everything that draws pages (the export files, the printer, the
// clipboard's picture, calvane-render-pages) goes through these hooks, so
// a new style is a new file and one line in the list in page_style.cc.
//
// A style's stream takes the source text block by block (after the same
// checks as any conversion) and hands each picture to a PictureSink as it
// is complete; the pictures take their glyphs from the GlyphLookup of the
// request, which the sink's outputs share. Thread-safe to read; each
// stream is used by one thread.
#ifndef CALVANE_RENDER_PAGE_STYLE_H_
#define CALVANE_RENDER_PAGE_STYLE_H_

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "convert/break_rules.h"
#include "convert/page_shape.h"
#include "convert/pages/border_set.h"
#include "convert/pages/page_grid.h"
#include "convert/source_stream.h"
#include "convert/traditional/traditional_mode.h"
#include "render/glyph_lookup.h"
#include "render/page_picture.h"
#include "render/page_placement.h"
#include "render/render_options.h"
#include "text/carried_characters.h"

namespace calvane {

// What receives the pictures.
class PictureSink {
 public:
  virtual ~PictureSink() = default;
  // The picture is valid during the call only. False stops the stream.
  virtual bool takePicture(const PagePicture& picture) = 0;
};

// What a style's stream is made for. Everything is borrowed and must
// outlive the stream.
struct StyleRequest {
  PageShape shape;
  const BorderSet* border = nullptr;  // the text pages' frame
  TraditionalMode traditional = TraditionalMode::kOff;
  // Whether the text pages keep marks off the edges of their columns (the
  // book style always does).
  ColumnBreaks breaks = ColumnBreaks::kAnywhere;
  // The characters of the text's stand-ins (text/carried_characters.h),
  // taken in the order of the cells; nothing: drawn as "〓".
  CarriedCharacters* carried = nullptr;
  const RenderOptions* options = nullptr;
  GlyphLookup* glyphs = nullptr;
  // The number of the source text's first line in its file (after a book
  // file's settings block), for the refusals that name a line.
  int64_t firstLine = 1;
};

struct PageStyleClass {
  PageStyle style;
  const char* name;   // as typed and stored: "grid"
  const char* label;  // as the window shows it (UTF-8): "格子"
  // The pictures are of the text pages as they stand (the window draws its
  // result box, edits included) rather than laid out from the source text.
  bool drawsPageText;
  // The shape when the user gives none; nothing: the text pages' own.
  std::optional<PageShape> defaultShape;
  // Why a page shape cannot be laid out in this style (UTF-8), empty when
  // it can. Called by whatever checks a conversion's inputs before drawing
  // (calvane-render-pages, the window's refusals); may be NULL: every shape
  // the text pages take.
  std::string_view (*refuseShape)(PageShape shape);
  // The stream that lays out the source text and draws each picture.
  std::unique_ptr<SourceStream> (*makeStream)(const StyleRequest& request,
                                              PictureSink& sink);
  // Where a picture lies on its paper in format.
  PagePlacement (*place)(const PagePicture& picture, PictureFormat format,
                         const RenderOptions& options);
  // Where it lies on a printer's page, whose printable area has margins of
  // its own.
  PagePlacement (*placeOn)(const PagePicture& picture, QSizeF area);
};

// A style's makeStream for its stream class, made from the request and the
// sink.
template <class Stream>
std::unique_ptr<SourceStream> newStream(const StyleRequest& request,
                                        PictureSink& sink) {
  return std::make_unique<Stream>(request, sink);
}

// A PictureSink that calls a function.
class PictureCallback : public PictureSink {
 public:
  explicit PictureCallback(std::function<bool(const PagePicture&)> take)
      : take_(std::move(take)) {}
  bool takePicture(const PagePicture& picture) override {
    return take_(picture);
  }

 private:
  std::function<bool(const PagePicture&)> take_;
};

// Every style, in the order the window offers them.
[[nodiscard]] std::span<const PageStyleClass> pageStyles();
[[nodiscard]] const PageStyleClass& pageStyleClass(PageStyle style);
// The style named name (letter case ignored), or nothing.
[[nodiscard]] std::optional<PageStyle> parsePageStyle(const QString& name);

// The pictures of text pages, one at a time: the grid style's drawing of
// a page of text as it stands (the window's result box, edits included).
class GridPictures {
 public:
  // glyphs must outlive this.
  GridPictures(GlyphLookup& glyphs, const RenderOptions& options);
  ~GridPictures();
  // Draws one page of page text (whole lines) laid out as shape says, its
  // stand-ins showing the next characters of carried, taken in the order
  // of the page's lines (PageComposer::compose).
  const PagePicture& draw(std::string_view pageText, const GridShape& shape,
                          CarriedCharacters* carried = nullptr);
  const PagePicture& draw(const GridPage& page,
                          CarriedCharacters* carried = nullptr);

 private:
  PageComposer composer_;
  GridPage grid_;
  PagePicture picture_;
};

}  // namespace calvane

#endif  // CALVANE_RENDER_PAGE_STYLE_H_
