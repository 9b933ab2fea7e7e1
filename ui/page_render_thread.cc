/*
 * Draws the page pictures for the preview off the GUI thread. render() hands each request to
 * worker_, which calls work() with a stop flag. work() keeps a Prepared per document: a new
 * document number rebuilds the layout driver and painter, keeps the glyph lookup when family and
 * punctuation match, and counts the pages after the first page is drawn. paint() fits the picture
 * to the view or factor, draws it into an image and emits rendered; counted reports the page count
 * once known.
 */
#include "ui/page_render_thread.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <utility>

#include "render/picture_driver.h"
#include "render/picture_painter.h"
#include "render/qt_text.h"

namespace calvane {
namespace {

// A larger page is refused rather than drawn (the zoom can make any page
// this large).
constexpr double kMaxImagePixels = 64.0 * 1024 * 1024;

// Far less than a pixel.
constexpr double kFitSlack = 1e-6;

}  // namespace

// What the worker keeps for the latest document, so turning its pages
// lays nothing out again and loads no font again.
struct PageRenderThread::Prepared {
  // The request's document number; a different one makes work() prepare everything again.
  quint64 document = 0;
  std::unique_ptr<PictureDriver> driver;
  // 0 means no pages, with message saying why.
  int pageCount = -1;  // -1: not counted yet
  QString message;     // why there are no pages
  QString family;
  Punctuation punctuation = Punctuation::kCorner;
  std::unique_ptr<GlyphLookup> glyphs;
  std::unique_ptr<PicturePainter> painter;
};

PageRenderThread::PageRenderThread(QObject* parent)
    : QObject(parent),
      prepared_(std::make_unique<Prepared>()),
      worker_([this](PageRenderRequest& request,
                     const std::atomic<bool>& stop) { work(request, stop); }) {}

PageRenderThread::~PageRenderThread() = default;

void PageRenderThread::render(const PageRenderRequest& request) {
  worker_.post(request);
}

void PageRenderThread::work(const PageRenderRequest& request,
                            const std::atomic<bool>& stop) {
  Prepared& prepared = *prepared_;
  const RenderOptions& options = request.options;
  // Every new document gets a new driver and painter, since its text and options may differ.
  if (prepared.document != request.document) {
    prepared.document = request.document;
    prepared.driver =
        std::make_unique<PictureDriver>(pictureRequest(request.shown, options));
    prepared.message = refusalToDraw(*prepared.driver);
    prepared.pageCount = -1;
    if (!prepared.message.isEmpty()) {
      prepared.pageCount = 0;
    } else if (const auto known = prepared.driver->knownCount()) {
      prepared.pageCount = static_cast<int>(std::min<int64_t>(*known, INT_MAX));
    }
    const QString family = pageFamily(options, request.shown.traditional);
    if (!prepared.glyphs || family != prepared.family ||
        options.punctuation != prepared.punctuation) {
      // The painter is built on *glyphs, so it is dropped before the lookup it refers to is
      // replaced.
      prepared.painter.reset();
      prepared.glyphs =
          std::make_unique<GlyphLookup>(family, options.punctuation);
      prepared.family = family;
      prepared.punctuation = options.punctuation;
    }
    prepared.painter = std::make_unique<PicturePainter>(
        *prepared.glyphs, options, PicturePainter::Glyphs::kRuns, true);
  }
  if (prepared.pageCount == 0) {
    emit rendered(request.document, 0, QImage(), 0, 0, prepared.message);
    return;
  }
  // Only a known count clamps the page; while counting, a page past the end (such as kPastAnyEnd)
  // is asked for as is.
  int page = prepared.pageCount > 0
                 ? std::min(request.page, prepared.pageCount - 1)
                 : request.page;
  bool delivered = false;
  // delivered stays false when the page asked for does not exist.
  PictureCallback sink([&](const PagePicture& picture) {
    paint(request, page, picture);
    delivered = true;
    return true;
  });
  prepared.driver->draw(page, 1, *prepared.glyphs, sink, stop);
  // A stopped draw was overtaken by a newer request, so nothing is emitted.
  if (stop) return;
  if (prepared.pageCount < 0) {
    // The layout runs on to the end, drawing nothing, to count the pages.
    const std::optional<int64_t> count = prepared.driver->count(stop);
    if (!count) return;
    prepared.pageCount = static_cast<int>(std::min<int64_t>(*count, INT_MAX));
    emit counted(request.document, prepared.pageCount);
    if (prepared.pageCount == 0) {
      prepared.message = toQString(PageActions::kNoPages);
      emit rendered(request.document, 0, QImage(), 0, 0, prepared.message);
      return;
    }
  }
  // For example, page 5 asked of 3 pages draws nothing at first and then draws page 2.
  if (!delivered) {
    // Past the end: the last page.
    page = prepared.pageCount - 1;
    prepared.driver->draw(page, 1, *prepared.glyphs, sink, stop);
  }
}

void PageRenderThread::paint(const PageRenderRequest& request, int page,
                             const PagePicture& picture) {
  Prepared& prepared = *prepared_;
  const PagePlacement placement =
      prepared.driver->place(picture, PictureFormat::kPng);
  const QSizeF paper = placement.paper;
  double scale = request.factor;
  // For example, a view of 800×600 and paper of 400×500 at page width gives scale 2, height 1000 >
  // 600, so the bar's width (say 16) is left: 784/400 = 1.96.
  if (request.zoom != PreviewZoom::kFactor && paper.width() > 0 &&
      paper.height() > 0) {
    scale = request.view.width() / paper.width();
    if (request.zoom == PreviewZoom::kWholePage) {
      scale = std::min(scale, request.view.height() / paper.height());
    } else if (paper.height() * scale > request.view.height()) {
      scale = (request.view.width() - request.scrollBarWidth) / paper.width();
    }
  }
  // Whole device pixels; a page fitted to the view is as large as the view,
  // whatever the last bit of the division.
  const double width = std::ceil(paper.width() * scale - kFitSlack);
  // Without the slack, 400 × 2.0000000001 would round up to 801 pixels in an 800-pixel view.
  const double height = std::ceil(paper.height() * scale - kFitSlack);
  QImage image;
  // A page under a pixel or over kMaxImagePixels gets no image and is refused below.
  if (width >= 1 && height >= 1 && width * height <= kMaxImagePixels) {
    image = QImage(static_cast<int>(width), static_cast<int>(height),
                   QImage::Format_RGB32);
  }
  if (image.isNull()) {
    emit rendered(request.document, page, QImage(), scale, prepared.pageCount,
                  QStringLiteral("页面太大，无法显示，请缩小！"));
    return;
  }
  image.fill(request.options.paperColour);
  QPainter painter(&image);
  // The placement is in points of the page, so multiplying by scale puts it in device pixels.
  prepared.painter->paint(&painter, picture, placement.origin * scale,
                          placement.scale * scale);
  painter.end();
  // Counts each page actually painted.
  ++painted_;
  emit rendered(request.document, page, image, scale, prepared.pageCount,
                QString());
}

}  // namespace calvane
