// PictureDriver: the one road from what the window has to pictures, in any
// page style. Export, print, copy as picture and the preview ask it; it
// alone reads the style's hooks (render/page_style.h), so the window never
// asks which style it has. What it offers:
//   - refusal(): why nothing can be drawn, before anything is (no pages, a
//     shape the style cannot lay out, notes that do not pair up);
//   - count(): how many pictures, from the layout alone;
//   - draw(first, n): any range of the pictures into a sink, without
//     laying out all before them again where the style keeps its place
//     (the book style's checkpoints);
//   - place(), placeOn(): where a picture lies on paper or a printer's page;
//   - cancelling, by an atomic flag the caller sets from any thread.
// The command line draws through PageExport (render/page_export.h), which
// asks the same style table for its streams.
//
// A driver is used by one thread at a time (the preview's worker, an
// export's); the request is shared read-only and may outlive it.
#ifndef CALVANE_RENDER_PICTURE_DRIVER_H_
#define CALVANE_RENDER_PICTURE_DRIVER_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/glyph_lookup.h"
#include "render/page_picture.h"
#include "render/page_placement.h"
#include "render/page_style.h"
#include "render/render_options.h"

namespace calvane {

class PictureDriver {
 public:
  // The pictures of request in the style its options name (the text
  // pages' own when they name none that exists); style, when given, in
  // its place (a test's own style).
  explicit PictureDriver(std::shared_ptr<const PictureRequest> request,
                         const PageStyleClass* style = nullptr);
  ~PictureDriver();

  PictureDriver(const PictureDriver&) = delete;
  PictureDriver& operator=(const PictureDriver&) = delete;

  [[nodiscard]] const PictureRequest& request() const { return *request_; }

  // Why nothing can be drawn; nothing refused when it can. Cheap: it reads
  // the request, it lays nothing out.
  [[nodiscard]] PictureRefusal refusal() const;

  // How many pictures there are; nothing when cancel was set first (or the
  // request is refused: 0).
  [[nodiscard]] std::optional<int64_t> count(const std::atomic<bool>& cancel);

  // The count when it is known without laying anything out (the text
  // pages', or a book's once laid out to its end), or nothing.
  [[nodiscard]] std::optional<int64_t> knownCount();

  // Draws pictures first .. first + n - 1 (n < 0: to the end) into sink
  // with glyphs (glyphsFor's, or any of the same family). False when
  // refused, cancelled or the sink stopped.
  bool draw(int64_t first, int64_t n, GlyphLookup& glyphs, PictureSink& sink,
            const std::atomic<bool>& cancel);

  // Where a picture lies on paper in format, and on a printer's page.
  [[nodiscard]] PagePlacement place(const PagePicture& picture,
                                    PictureFormat format) const;
  [[nodiscard]] PagePlacement placeOn(const PagePicture& picture,
                                      QSizeF area) const;
  // The same on paper of its own size ("fit"), upright: what a picture on
  // the clipboard and the preview take.
  [[nodiscard]] PagePlacement placeAlone(const PagePicture& picture) const;

  // Whether whole pictures are wider than tall on their paper by default,
  // as a book's whole leaves are: a printer is set up turned for them.
  [[nodiscard]] bool landscapeByDefault();

  // The title the pictures show (a book's, in its centre column), UTF-8;
  // empty where the style shows none.
  [[nodiscard]] std::string title() const;

  // The glyphs the request's pictures are drawn with.
  [[nodiscard]] std::unique_ptr<GlyphLookup> glyphsFor() const;

 private:
  std::shared_ptr<const PictureRequest> request_;
  const PageStyleClass& style_;
  std::unique_ptr<StylePictures> pictures_;  // made on first use
};

// The styles' names and labels (UTF-8), in the order the window offers
// them; the first is the text pages' own.
struct StyleName {
  std::string_view name;
  std::string_view label;
};
[[nodiscard]] std::vector<StyleName> styleNames();
// The label of the style named name, or nothing when no style has it.
[[nodiscard]] std::optional<std::string_view> styleLabel(std::string_view name);

// The stream of request's style for a source text that arrives in blocks,
// each picture drawn into sink as it is complete (the export's, and so
// calvane-render-pages').
[[nodiscard]] std::unique_ptr<SourceStream> styleStream(
    const StyleRequest& request, PictureSink& sink);
// Where a picture lies on paper in format, in options' style.
[[nodiscard]] PagePlacement placePicture(const PagePicture& picture,
                                         PictureFormat format,
                                         const RenderOptions& options);

// Why options' style gives no text output (UTF-8: "刻本只能画成 PDF、…"),
// empty when its pictures are of the text pages, which text output writes.
[[nodiscard]] std::string refuseTextOutput(const RenderOptions& options);

// The style's shape when none is given, and why a shape cannot be laid out
// (empty: it can), for options' style.
[[nodiscard]] std::optional<PageShape> defaultShape(
    const RenderOptions& options);
[[nodiscard]] std::string refuseShape(const RenderOptions& options,
                                      PageShape shape);

}  // namespace calvane

#endif  // CALVANE_RENDER_PICTURE_DRIVER_H_
