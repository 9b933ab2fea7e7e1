/*
 * Picks one page style for a request and answers every picture question through that style's
 * hooks. The style is either the one passed in or the one the request's options name. count,
 * knownCount, draw and landscapeByDefault first ask refusal(); only when nothing is refused do
 * they build the style's pictures, once, and reuse them on later calls. The placement methods go
 * straight to the style's place hooks. The free functions at the end answer the same questions
 * from options alone, with no driver.
 */
#include "render/picture_driver.h"

#include <utility>

#include "text/carried_text.h"

namespace calvane {
namespace {

// Every free function below uses this lookup, so its answers match those of a driver built without
// a style of its own.
const PageStyleClass& styleOf(const RenderOptions& options) {
  return pageStyleClass(options.style);
}

}  // namespace

// style_ reads request_->options, so request_ must stay declared before style_. A style passed in
// is held by reference and must outlive the driver.
PictureDriver::PictureDriver(std::shared_ptr<const PictureRequest> request,
                             const PageStyleClass* style)
    : request_(std::move(request)),
      style_(style != nullptr ? *style : styleOf(request_->options)) {}

PictureDriver::~PictureDriver() = default;

// The checks run in a fixed order: blank text first, then the shape, then the style's own check of
// the request. Page-text styles test the shown text and other styles the source. The shape hook is
// asked only for styles that do not draw page text, and an empty reason from it means the shape is
// accepted.
PictureRefusal PictureDriver::refusal() const {
  const PictureRequest& r = *request_;
  const QString& drawn = style_.drawsPageText ? r.shownText : r.source;
  if (drawn.trimmed().isEmpty()) return {PictureRefusal::Kind::kNoPages, {}};
  if (style_.refuseShape != nullptr && !style_.drawsPageText) {
    const std::string_view why = style_.refuseShape(r.shape);
    if (!why.empty()) return {PictureRefusal::Kind::kOther, std::string(why)};
  }
  if (style_.refuseRequest != nullptr) return style_.refuseRequest(r);
  return {};
}

// A refused request counts 0 rather than nothing, so callers can tell a refusal from a
// cancellation.
std::optional<int64_t> PictureDriver::count(const std::atomic<bool>& cancel) {
  if (refusal()) return 0;
  if (!pictures_) pictures_ = style_.makePictures(request_);
  return pictures_->count(cancel);
}

std::optional<int64_t> PictureDriver::knownCount() {
  if (refusal()) return 0;
  if (!pictures_) pictures_ = style_.makePictures(request_);
  return pictures_->knownCount();
}

bool PictureDriver::draw(int64_t first, int64_t n, GlyphLookup& glyphs,
                         PictureSink& sink, const std::atomic<bool>& cancel) {
  if (refusal()) return false;
  if (!pictures_) pictures_ = style_.makePictures(request_);
  return pictures_->draw(first, n, glyphs, sink, cancel);
}

PagePlacement PictureDriver::place(const PagePicture& picture,
                                   PictureFormat format) const {
  return style_.place(picture, format, request_->options);
}

PagePlacement PictureDriver::placeOn(const PagePicture& picture,
                                     QSizeF area) const {
  return style_.placeOn(picture, area);
}

// Copies the options, so the result never depends on the user's paper or orientation.
PagePlacement PictureDriver::placeAlone(const PagePicture& picture) const {
  RenderOptions fit = request_->options;
  fit.paper = Paper::kFit;
  fit.landscape = false;
  return style_.place(picture, PictureFormat::kPng, fit);
}

// Draws only picture 0, with a flag that is never set, and the callback returns false to stop
// after it. For example, a paper of 297 × 210 gives true. If no picture arrives, wide stays empty
// and the user's own setting is returned.
bool PictureDriver::landscapeByDefault() {
  // The first picture on the paper a PDF would give it: how the style
  // means its pages to be printed.
  std::optional<bool> wide;
  if (refusal()) return request_->options.landscape;
  const std::unique_ptr<GlyphLookup> glyphs = glyphsFor();
  PictureCallback first([&](const PagePicture& picture) {
    const QSizeF paper = place(picture, PictureFormat::kPdf).paper;
    wide = paper.width() > paper.height();
    return false;
  });
  const std::atomic<bool> never{false};
  if (!pictures_) pictures_ = style_.makePictures(request_);
  pictures_->draw(0, 1, *glyphs, first, never);
  return wide.value_or(request_->options.landscape);
}

std::string PictureDriver::title() const {
  if (style_.drawsPageText) return {};
  return utf8Of(request_->options.book.title);
}

// The family depends only on whether the traditional mode is off.
std::unique_ptr<GlyphLookup> PictureDriver::glyphsFor() const {
  const RenderOptions& o = request_->options;
  return std::make_unique<GlyphLookup>(
      pageFamily(o, request_->traditional != TraditionalMode::kOff),
      o.punctuation);
}

std::vector<StyleName> styleNames() {
  std::vector<StyleName> names;
  for (const PageStyleClass& s : pageStyles())
    names.push_back({s.name, s.label});
  return names;
}

std::optional<std::string_view> styleLabel(std::string_view name) {
  const PageStyleClass* style = findPageStyle(name);
  if (style == nullptr) return std::nullopt;
  return style->label;
}

std::unique_ptr<SourceStream> styleStream(const StyleRequest& request,
                                          PictureSink& sink) {
  return styleOf(*request.options).makeStream(request, sink);
}

PagePlacement placePicture(const PagePicture& picture, PictureFormat format,
                           const RenderOptions& options) {
  return styleOf(options).place(picture, format, options);
}

// The message begins with the style's label.
std::string refuseTextOutput(const RenderOptions& options) {
  const PageStyleClass& style = styleOf(options);
  if (style.drawsPageText) return {};
  return std::string(style.label) +
         "只能画成 PDF、PNG 或 SVG，请用 --format pdf、png 或 svg，或用 -o "
         "给出 .pdf、.png 或 .svg 文件";
}

std::optional<PageShape> defaultShape(const RenderOptions& options) {
  return styleOf(options).defaultShape;
}

std::string refuseShape(const RenderOptions& options, PageShape shape) {
  const PageStyleClass& style = styleOf(options);
  // A style without a shape hook accepts every shape.
  if (style.refuseShape == nullptr) return {};
  return std::string(style.refuseShape(shape));
}

}  // namespace calvane
