#include "ui/page_render_thread.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "convert/pages/page_grid.h"
#include "render/page_placement.h"
#include "render/page_style.h"
#include "render/picture_painter.h"
#include "ui/page_actions.h"
#include "ui/qt_text.h"

namespace calvane {
namespace {

// A larger page is refused rather than drawn (the zoom can make any page
// this large).
constexpr double kMaxImagePixels = 64.0 * 1024 * 1024;

// Far less than a pixel.
constexpr double kFitSlack = 1e-6;

}  // namespace

// What the worker keeps for the latest document, so turning its pages
// does not convert its text again or load the fonts again.
struct PageRenderThread::Prepared {
  quint64 document = 0;
  // Where each of the grid style's pages starts in the shown text, and
  // where the last ends.
  std::vector<qsizetype> pageStarts;
  int pageCount = -1;  // -1: not counted yet
  QString message;     // why there are no pages
  QString family;
  Punctuation punctuation = Punctuation::kCorner;
  std::unique_ptr<GlyphLookup> glyphs;
  std::unique_ptr<PicturePainter> painter;
};

PageRenderThread::PageRenderThread(QObject* parent) : QThread(parent) {}

PageRenderThread::~PageRenderThread() {
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
    restart_ = true;
  }
  wake_.notify_one();
  wait();
}

void PageRenderThread::render(const PageRenderRequest& request) {
  {
    const std::lock_guard lock(mutex_);
    pending_ = request;
    hasPending_ = true;
    restart_ = true;
  }
  if (!isRunning()) {
    start();
  } else {
    wake_.notify_one();
  }
}

void PageRenderThread::run() {
  Prepared prepared;
  for (;;) {
    PageRenderRequest request;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return hasPending_ || quit_; });
      if (quit_) return;
      request = std::move(pending_);
      hasPending_ = false;
      restart_ = false;
    }
    work(request, prepared);
  }
}

void PageRenderThread::work(const PageRenderRequest& request,
                            Prepared& prepared) {
  const RenderOptions& options = request.options;
  const PageStyleClass& style = pageStyleClass(options.style);
  if (prepared.document != request.document) {
    prepared.document = request.document;
    // The export's refusals, in the export's words.
    prepared.message = refusalToDraw(request.shown, options);
    prepared.pageStarts.clear();
    prepared.pageCount = -1;
    if (!prepared.message.isEmpty()) {
      prepared.pageCount = 0;
    } else if (style.drawsPageText) {
      // Only the page asked for is turned into GBK, so the first page of a
      // long text shows at once: the pages are found by their lines.
      const int32_t linesPerPage = std::max(request.shown.grid.linesPerPage, 1);
      const QString& text = request.shown.text;
      prepared.pageStarts.assign(1, 0);
      int32_t lines = 0;
      for (qsizetype at = text.indexOf(u'\n'); at >= 0;
           at = text.indexOf(u'\n', at + 1)) {
        if (++lines % linesPerPage == 0) prepared.pageStarts.push_back(at + 1);
      }
      if (prepared.pageStarts.back() < text.size()) {
        prepared.pageStarts.push_back(text.size());  // an unfinished page
      }
      prepared.pageCount = static_cast<int>(prepared.pageStarts.size() - 1);
    }
    const QString family = pageFamily(options, request.shown.traditional);
    if (!prepared.glyphs || family != prepared.family ||
        options.punctuation != prepared.punctuation) {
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
  const int page = prepared.pageCount > 0
                       ? std::min(request.page, prepared.pageCount - 1)
                       : request.page;
  // The grid style draws the page alone (its stand-ins' characters are its
  // own); the others lay out the text up to it.
  std::string pages;
  CarriedCharacters carried;
  int wanted = page;
  if (style.drawsPageText) {
    const qsizetype start = prepared.pageStarts[page];
    pages = std::move(pageTextFromQString(
                          request.shown.text.mid(
                              start, prepared.pageStarts[page + 1] - start),
                          carried)
                          .text)
                .release();
    wanted = 0;
  }
  int index = -1;
  bool delivered = false;
  PictureCallback sink([&](const PagePicture& picture) {
    if (++index != wanted) return !delivered || prepared.pageCount < 0;
    const PagePlacement placement =
        style.place(picture, PictureFormat::kPng, options);
    const QSizeF paper = placement.paper;
    double scale = request.factor;
    if (request.zoom != PreviewZoom::kFactor && paper.width() > 0 &&
        paper.height() > 0) {
      scale = request.view.width() / paper.width();
      if (request.zoom == PreviewZoom::kWholePage) {
        scale = std::min(scale, request.view.height() / paper.height());
      } else if (paper.height() * scale > request.view.height()) {
        scale = (request.view.width() - request.scrollBarWidth) / paper.width();
      }
    }
    // Whole device pixels; a page fitted to the view is as large as the
    // view, whatever the last bit of the division.
    const double width = std::ceil(paper.width() * scale - kFitSlack);
    const double height = std::ceil(paper.height() * scale - kFitSlack);
    QImage image;
    if (width >= 1 && height >= 1 && width * height <= kMaxImagePixels) {
      image = QImage(static_cast<int>(width), static_cast<int>(height),
                     QImage::Format_RGB32);
    }
    if (image.isNull()) {
      emit rendered(request.document, page, QImage(), scale, prepared.pageCount,
                    QStringLiteral("页面太大，无法显示，请缩小！"));
    } else {
      image.fill(options.paperColour);
      QPainter painter(&image);
      prepared.painter->paint(&painter, picture, placement.origin * scale,
                              placement.scale * scale);
      painter.end();
      ++painted_;
      emit rendered(request.document, page, image, scale, prepared.pageCount,
                    QString());
    }
    delivered = true;
    // The book style goes on to count its pages.
    return prepared.pageCount < 0;
  });
  drawShownPages(request.shown, pages, carried, options, *prepared.glyphs, sink,
                 restart_);
  if (restart_) return;
  if (prepared.pageCount < 0) {
    prepared.pageCount = index + 1;
    emit counted(request.document, prepared.pageCount);
    if (prepared.pageCount == 0) {
      prepared.message = toQString(PageActions::kNoPages);
      emit rendered(request.document, 0, QImage(), 0, 0, prepared.message);
      return;
    }
  }
  if (!delivered) {
    // Past the end: the last page.
    PageRenderRequest last = request;
    last.page = prepared.pageCount - 1;
    work(last, prepared);
  }
}

}  // namespace calvane
