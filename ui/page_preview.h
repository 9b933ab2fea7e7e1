// PagePreview: the shown pages as pictures, one page at a time, drawn as
// the export draws them (same style, same options: those of the export
// settings) by a PageRenderThread. Above the page: where it stands ("第 3 /
// 132 页") and the zoom ("整页", "页宽", "100%", or the factor Ctrl+wheel
// chose). Page Down (or Space) reads on: a page larger than the view is
// read as a vertical page is, down the columns in view and then on to the
// columns left of them, a view at a time; at the page's end it turns to the
// next page, shown from its start (its top right corner). Page Up (or
// Shift+Space) reads back the same way and turns back to the previous page's
// end. The arrow keys move the view a little. Home shows the first page's
// start, End the last page's end. Ctrl+wheel zooms about the pointer; any
// other new size keeps the top right of the view on the same point of the
// page.
//
// refresh() reads the pages and their look again (ShownPages, with its
// options) and, when they changed, shows the same page number of the new
// pages (the last one when there are fewer); it runs when the preview is
// shown. Until the new page is drawn the last one stays, and the place says
// the preview is catching up ("正在更新……"). Only the page on screen is
// ever painted, so a preview of many pages opens as fast as one of few.
//
// Where the pages cannot be drawn, the reason stands in place of the page;
// a click on a reason that names a place of the text ("第2行第3字…")
// asks for that place (messageClicked). A note above the page says what
// the window wants the reader to know of the pages (that the text pages
// no longer match the source text).
//
// A Qt widget: GUI thread only.
#ifndef CALVANE_UI_PAGE_PREVIEW_H_
#define CALVANE_UI_PAGE_PREVIEW_H_

#include <QImage>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "render/render_options.h"
#include "ui/page_actions.h"
#include "ui/page_render_thread.h"

class QComboBox;
class QLabel;
class QScrollArea;

namespace calvane {

// A place of the source text that a message names: its line and its
// character within the line (both from 1; character 0: the whole line).
struct TextPlace {
  int line = 1;
  int character = 0;
};

// The place a refusal names at its start ("第2行第3字的“【”…",
// "第3行：…"), or nothing.
[[nodiscard]] std::optional<TextPlace> placeInText(const QString& message);

class PagePreview : public QWidget {
  Q_OBJECT

 public:
  // source gives the pages (as PageActions takes them). REQUIRES: source.
  explicit PagePreview(PageActions::PagesSource source,
                       QWidget* parent = nullptr);
  ~PagePreview() override;

  [[nodiscard]] int currentPage() const { return page_; }  // from 0
  // -1 while the pages are being counted.
  [[nodiscard]] int pageCount() const { return pageCount_; }
  [[nodiscard]] PreviewZoom zoom() const { return zoom_; }
  // What the worker has painted (tests count the pages drawn).
  [[nodiscard]] const PageRenderThread& renderThread() const { return thread_; }

 public slots:
  // Nothing while the preview is hidden: showing it refreshes it.
  void refresh();
  // refresh() after a short pause (the result box changes by many small
  // edits).
  void refreshSoon();
  // Says the preview is catching up until the next refresh (the window
  // refreshes it itself a moment after the last change).
  void expectChange();
  // The start of page (from 0); clamped to the pages there are.
  void showPage(int page) { turnTo(page, Landing::kStart); }
  // Page Down and Page Up: a view on or back in reading order, or a page
  // when the page's end (start) is in view.
  void readOn();
  void readBack();
  // factor: 1 is the page's true size on this screen (kFactor only).
  void setZoom(PreviewZoom zoom, double factor = 1);
  // The note above the page; empty: none.
  void setNote(const QString& note);
  // Shows refusal in place of any page, until it is set empty again, when
  // the pages are drawn again.
  void setRefusal(const QString& refusal);

 signals:
  // The page (from 0) is on screen, or the reason there is none.
  void pageShown(int page);
  // The reason shown in place of the page was clicked.
  void messageClicked(const QString& message);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Where the view lands on a page turned to.
  enum class Landing { kKeep, kStart, kEnd };

  void turnTo(int page, Landing landing);
  // The next picture of the page shown, at whatever size, puts the point
  // of the page now under viewPoint (of the view) under it again.
  void anchorAt(QPointF viewPoint);
  void land(Landing landing);
  void requestPage();
  void takeRendered(quint64 document, int page, const QImage& image,
                    double scale, int pageCount, const QString& message);
  void showMessage(const QString& message);
  void showPlace();

  PageActions::PagesSource source_;
  QLabel* placeLabel_;
  QLabel* noteLabel_ = nullptr;
  QComboBox* zoomList_;
  QScrollArea* area_;
  QLabel* picture_;
  PageRenderThread thread_;
  QTimer refreshTimer_;

  quint64 document_ = 0;
  ShownPages shown_;
  RenderOptions options_;
  int page_ = 0;                      // the page asked for
  int shownPage_ = -1;                // the page whose picture is shown
  Landing landing_ = Landing::kKeep;  // for page_ when its picture comes
  bool anchored_ = false;
  QPointF anchorView_;
  QPointF anchorPage_;  // in points of the page
  int pageCount_ = -1;
  QString refusal_;
  // The next refresh draws the pages again even if they are unchanged.
  bool redraw_ = false;
  // A change is on its way (the window refreshes a moment after it), and
  // the page of the latest document is being drawn: either way the page
  // shown is not yet the latest.
  bool changePending_ = false;
  bool drawing_ = false;
  PreviewZoom zoom_ = PreviewZoom::kWholePage;
  double factor_ = 1;
  double shownScale_ = 0;  // device pixels to the point of the page shown
};

}  // namespace calvane

#endif  // CALVANE_UI_PAGE_PREVIEW_H_
