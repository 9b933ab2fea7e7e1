// PageRenderThread: draws one page of the shown pages as an image, on a
// worker thread, for the window's preview. Only the page asked for is
// painted: the grid style finds it by its lines and draws it alone; the book
// style lays out the leaves before it (each depends on what came before)
// but paints none of them. A
// newer request restarts the work at once, so turning pages quickly or
// changing the zoom never waits for a page no longer wanted.
//
// The page count is known at once for the grid style (the lines of the
// text); the book style counts its leaves by laying out the rest of the
// text after the asked page has been delivered, and says so with counted().
//
// Lives on the GUI thread; its signals arrive there (queued). Requests come
// from the GUI thread only. Destroying it stops the worker and waits.
#ifndef CALVANE_UI_PAGE_RENDER_THREAD_H_
#define CALVANE_UI_PAGE_RENDER_THREAD_H_

#include <QImage>
#include <QSize>
#include <QString>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "render/render_options.h"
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

class PageRenderThread : public QThread {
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
  // The book style has counted the pages of document.
  void counted(quint64 document, int pageCount);

 protected:
  void run() override;

 private:
  struct Prepared;
  void work(const PageRenderRequest& request, Prepared& prepared);

  std::mutex mutex_;
  std::condition_variable wake_;
  PageRenderRequest pending_;  // guarded by mutex_
  bool hasPending_ = false;    // guarded by mutex_
  bool quit_ = false;          // guarded by mutex_
  std::atomic<bool> restart_{false};
  std::atomic<int64_t> painted_{0};
};

}  // namespace calvane

#endif  // CALVANE_UI_PAGE_RENDER_THREAD_H_
