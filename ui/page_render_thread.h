// PageRenderThread: draws one page of the shown pages as an image, on a
// worker thread, for the window's preview, through the picture driver
// (render/picture_driver.h): only the page asked for is painted, and a
// long book's leaf is laid out from the driver's nearest checkpoint, not
// from the text's start. A newer request supersedes the running one at
// once (LatestRequestWorker), so turning pages quickly or changing the
// zoom never waits for a page no longer wanted.
//
// The page count comes from the driver: at once for the text pages (their
// lines), after the asked page has been delivered for a style that lays the
// text out (the layout runs on to the end, drawing nothing), said with
// counted().
//
// Lives on the GUI thread; its signals arrive there (queued). Requests come
// from the GUI thread only. Destroying it stops the worker and waits.
#ifndef CALVANE_UI_PAGE_RENDER_THREAD_H_
#define CALVANE_UI_PAGE_RENDER_THREAD_H_

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

#include "render/render_options.h"
#include "ui/latest_request_worker.h"
#include "ui/page_actions.h"

namespace calvane {

// How large a previewed page is drawn.
enum class PreviewZoom { kWholePage, kPageWidth, kFactor };

struct PageRenderRequest {
  // Names what shown and options hold: the same number for the same pages
  // in the same options, so the worker keeps what it prepared for them.
  quint64 document = 0;
  ShownPages shown;
  RenderOptions options;
  int page = 0;  // from 0
  PreviewZoom zoom = PreviewZoom::kWholePage;
  double factor = 1;  // kFactor: device pixels per point
  QSize view;         // the device pixels kWholePage and kPageWidth fill
  // kPageWidth: the device pixels a scroll bar takes from the view's width
  // when the page is taller than the view.
  int scrollBarWidth = 0;
};

class PageRenderThread : public QObject {
  Q_OBJECT

 public:
  explicit PageRenderThread(QObject* parent = nullptr);
  ~PageRenderThread() override;

  // Supersedes any earlier request.
  void render(const PageRenderRequest& request);

  // How many pages have been painted since the start (tests count them).
  [[nodiscard]] int64_t paintedPages() const { return painted_; }

 signals:
  // The page of document as an image with its paper, drawn at scale
  // device pixels to the point, or a null image and why there is none.
  // pageCount is -1 while the pages are being counted.
  void rendered(quint64 document, int page, const QImage& image, double scale,
                int pageCount, const QString& message);
  // The pages of document have been counted.
  void counted(quint64 document, int pageCount);

 private:
  struct Prepared;
  void work(const PageRenderRequest& request, const std::atomic<bool>& stop);
  // Paints picture as the request asks and says so.
  void paint(const PageRenderRequest& request, int page,
             const PagePicture& picture);

  std::atomic<int64_t> painted_{0};
  // The worker's own, kept between requests for the same document.
  std::unique_ptr<Prepared> prepared_;
  LatestRequestWorker<PageRenderRequest> worker_;
};

}  // namespace calvane

#endif  // CALVANE_UI_PAGE_RENDER_THREAD_H_
