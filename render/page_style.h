// Page styles: how the pages of a conversion become pictures. Each style is
// a table of hooks in a file of its own (grid_style.cc, book_style.cc);
// the list of styles is in page_style.cc, and a new style is a new file and
// one line there.
//
// Only the picture driver (render/picture_driver.h) reads this table and a
// style's hooks; everything else, the export and the window and the
// command line, goes through the driver and names a style only by the name
// the user chose, never asking which style it has.
//
// Thread-safe to read; each stream and each StylePictures is used by one
// thread at a time.
#ifndef CALVANE_RENDER_PAGE_STYLE_H_
#define CALVANE_RENDER_PAGE_STYLE_H_

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// What a style's stream is made for: a source text that arrives block by
// block (the command line's). Everything is borrowed and must outlive the
// stream.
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

// What a window asks pictures of, whole and at hand: the text pages as it
// shows them and the source text they were made from, with what lays the
// source out and how the pictures look. A style takes what it draws from:
// the text pages (the grid style: what the window shows, edits included)
// or the source (a style with a layout of its own). A plain value, shared
// read-only between threads.
struct PictureRequest {
  QString shownText;  // the text pages, lines ended by "\n"
  GridShape grid;     // how shownText is laid out
  QString source;     // as the user wrote it
  PageShape shape{10, 10};
  TraditionalMode traditional = TraditionalMode::kOff;
  ColumnBreaks breaks = ColumnBreaks::kAnywhere;
  RenderOptions options;
};

// Why a request cannot be drawn. kNoPages is said in the words of whoever
// asked (the window: the result box holds no pages); message says the rest
// (UTF-8).
struct PictureRefusal {
  enum class Kind { kNone, kNoPages, kOther };
  Kind kind = Kind::kNone;
  std::string message;
  [[nodiscard]] explicit operator bool() const { return kind != Kind::kNone; }
};

// A style's pictures of one request, drawn in any order: the preview turns
// to any page of a long book, printing draws a range of them. Made by the
// style's `pictures` hook; used by one thread at a time.
class StylePictures {
 public:
  virtual ~StylePictures() = default;
  // How many pictures the request makes, from the layout alone (no picture
  // is drawn); nothing when cancel was set first. Known at once or after a
  // run through the text, which later calls to draw() profit from.
  virtual std::optional<int64_t> count(const std::atomic<bool>& cancel) = 0;
  // The count when it is known without laying anything out, or nothing.
  [[nodiscard]] virtual std::optional<int64_t> knownCount() const = 0;
  // Draws pictures first, first + 1, ... (at most n of them; n < 0: to the
  // end) into sink, with glyphs. False when cancel was set or the sink
  // stopped; true when the pictures ran out first.
  // REQUIRES: first >= 0.
  virtual bool draw(int64_t first, int64_t n, GlyphLookup& glyphs,
                    PictureSink& sink, const std::atomic<bool>& cancel) = 0;
};

struct PageStyleClass {
  const char* name;   // as typed and stored: "grid"
  const char* label;  // as the window shows it (UTF-8): "格子"
  // The pictures are of the text pages as they stand, which text output
  // writes as text; a style that lays the text out itself has pictures
  // only. Read by the driver (refuseTextOutput).
  bool drawsPageText;
  // The shape when the user gives none; nothing: the text pages' own.
  std::optional<PageShape> defaultShape;
  // Why a page shape cannot be laid out in this style (UTF-8), empty when
  // it can. Called by whatever checks a conversion's inputs before drawing
  // (calvane-render-pages, the picture driver's refusal); may be NULL:
  // every shape the text pages take.
  std::string_view (*refuseShape)(PageShape shape);
  // Why a request cannot be drawn, beyond its shape (a source whose notes
  // do not pair up); called by the picture driver before anything is
  // drawn; may be NULL: nothing more is refused.
  PictureRefusal (*refuseRequest)(const PictureRequest& request);
  // The stream that lays out a source text that arrives in blocks and
  // draws each picture as it is complete. Called by the export
  // (PageExport::sourceStream); never NULL.
  std::unique_ptr<SourceStream> (*makeStream)(const StyleRequest& request,
                                              PictureSink& sink);
  // The pictures of a whole request, in any order. Called by the picture
  // driver; never NULL. The request is shared, not copied.
  std::unique_ptr<StylePictures> (*makePictures)(
      std::shared_ptr<const PictureRequest> request);
  // Where a picture lies on its paper in format. Called by the driver and
  // the export; never NULL.
  PagePlacement (*place)(const PagePicture& picture, PictureFormat format,
                         const RenderOptions& options);
  // Where it lies on a printer's page, whose printable area has margins of
  // its own. Called by the driver; never NULL.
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
// The style named name (exact, as stored), or nothing.
[[nodiscard]] const PageStyleClass* findPageStyle(std::string_view name);
// The style named name, or the first (the text pages') when none is.
[[nodiscard]] const PageStyleClass& pageStyleClass(std::string_view name);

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
