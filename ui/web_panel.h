// WebPanel: the web view at the bottom of the window and the bar over its
// top edge that shares the room between it and the pages. Dragging the bar
// moves the line between them, up as far as the result box keeps its least
// height, down until the view is put away under the bar; a double click
// puts it away or brings it back. The split and whether the view is
// put away are kept from one run to the next.
//
// Esc closes the window from the web view too: the browser inside takes
// the keys its page does not use for itself, so they would never reach the
// window.
//
// The browser behind the view starts when the view is first shown: a
// panel kept folded away from the start costs no browser (its pages and
// processes), and the address asked for meanwhile is loaded then.
//
// The view and the bar are children of the window; the panel is a QObject
// child of the window too. GUI thread only.
#ifndef CALVANE_UI_WEB_PANEL_H_
#define CALVANE_UI_WEB_PANEL_H_

#include <QObject>
#include <QSize>
#include <QUrl>
#include <functional>

#include "ui/growing_layout.h"
#include "ui/web_pages.h"
#include "ui/window_settings.h"

class QWidget;

namespace calvane {

class SplitHandle;

class WebPanel : public QObject {
  Q_OBJECT

 public:
  // makeWebView makes the view in window (it places and names it);
  // navigatorFor gives the way to tell it where to go, showing offlinePage
  // for a page that cannot be loaded. stored: the share last kept.
  // REQUIRES: both callable; the view a child of window.
  WebPanel(QWidget* window, GrowingLayout& layout,
           const std::function<QWidget*(QWidget*)>& makeWebView,
           const std::function<Navigate(QWidget*, const QUrl&)>& navigatorFor,
           const QUrl& offlinePage, WindowSettings::WebPanel stored);

  [[nodiscard]] QWidget* view() const { return view_; }
  [[nodiscard]] const Navigate& navigate() const { return navigate_; }

  // Sets layout's split for a window of size, the result band being
  // resultStartHeight tall at the start size and never less than
  // leastResultHeight; call before layout.apply(size).
  void shareRoom(QSize size, int resultStartHeight, int leastResultHeight);
  // Puts the bar over the view's top edge and hides a view put away; call
  // after layout.apply(size).
  void placeBar();

  // The share to keep.
  [[nodiscard]] WindowSettings::WebPanel share() const {
    return {split_, folded_};
  }

 signals:
  // The user moved the bar: the window places its controls again.
  void moved();

 private:
  QWidget* window_;
  GrowingLayout& layout_;
  QWidget* view_;
  SplitHandle* bar_;
  // What the window navigates with: the browser's own navigation once the
  // view has been shown (browse_), until then a note of the last address.
  Navigate navigate_;
  Navigate browse_;
  std::function<Navigate(QWidget*, const QUrl&)> navigatorFor_;
  QUrl offlinePage_;
  QUrl pending_;
  // Where the view starts at the start size.
  int startTop_ = 0;
  // The split the user set, kept while the window is too small to show it;
  // the split shown now; the one that puts the view away at this size; and
  // the split when a drag began.
  int split_ = 0;
  int shownSplit_ = 0;
  int foldedSplit_ = 0;
  int dragStartSplit_ = 0;
  bool folded_ = false;
};

}  // namespace calvane

#endif  // CALVANE_UI_WEB_PANEL_H_
