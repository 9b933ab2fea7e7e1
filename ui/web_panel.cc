#include "ui/web_panel.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <cassert>

#include "ui/split_handle.h"

namespace calvane {

using Band = GrowingLayout::Band;

WebPanel::WebPanel(
    QWidget* window, GrowingLayout& layout,
    const std::function<QWidget*(QWidget*)>& makeWebView,
    const std::function<Navigate(QWidget*, const QUrl&)>& navigatorFor,
    const QUrl& offlinePage, WindowSettings::WebPanel stored)
    : QObject(window),
      window_(window),
      layout_(layout),
      split_(stored.split),
      folded_(stored.folded) {
  assert(makeWebView && navigatorFor);
  view_ = makeWebView(window);
  assert(view_ != nullptr && view_->parentWidget() == window);
  layout_.add(view_, view_->geometry(), Band::kWeb, GrowingLayout::Grow::kBoth);
  view_->raise();
  startTop_ = view_->geometry().top();
  // The browser starts with its first page, which waits until the view is
  // first shown: a panel kept folded costs no browser at all.
  navigatorFor_ = navigatorFor;
  offlinePage_ = offlinePage;
  navigate_ = [this](const QUrl& address) {
    if (browse_) {
      browse_(address);
    } else {
      pending_ = address;
    }
  };

  bar_ = new SplitHandle(window);
  bar_->setObjectName("webSplitter");
  bar_->raise();
  connect(bar_, &SplitHandle::dragStarted, this, [this] {
    dragStartSplit_ = shownSplit_;
    folded_ = false;
  });
  connect(bar_, &SplitHandle::dragged, this, [this](int dy) {
    split_ = dragStartSplit_ + dy;
    emit moved();
    // Dragged all the way down, the view is put away.
    folded_ = shownSplit_ >= foldedSplit_;
    if (!folded_) split_ = shownSplit_;
  });
  connect(bar_, &SplitHandle::doubleClicked, this, [this] {
    folded_ = !folded_;
    if (!folded_ && split_ >= foldedSplit_) split_ = 0;
    emit moved();
  });

  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), view_);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, window_, &QWidget::close);
}

void WebPanel::shareRoom(QSize size, int resultStartHeight,
                         int leastResultHeight) {
  // The split's range at this size: up to a result box of the least height,
  // down to the view put away under the bar at the bottom edge.
  layout_.setSplit(0);
  const int resultHeight =
      resultStartHeight + layout_.extraHeightOf(Band::kResult, size);
  const int top = startTop_ + layout_.offsetOf(Band::kWeb, size);
  foldedSplit_ = std::max(0, size.height() - SplitHandle::kHeight - top);
  const int leastSplit = std::min(0, leastResultHeight - resultHeight);
  shownSplit_ =
      folded_ ? foldedSplit_ : std::clamp(split_, leastSplit, foldedSplit_);
  layout_.setSplit(shownSplit_);
}

void WebPanel::placeBar() {
  bar_->setGeometry(view_->x(), view_->y(), view_->width(),
                    SplitHandle::kHeight);
  view_->setVisible(!folded_);
  if (!folded_ && !browse_) {
    browse_ = navigatorFor_(view_, offlinePage_);
    if (pending_.isValid()) browse_(pending_);
  }
}

}  // namespace calvane
