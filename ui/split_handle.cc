/*
 * Draws the grip bar and turns mouse input into signals. A left press records the screen y and
 * starts a drag, and each later move emits its offset from that press. A release or a double-click
 * ends the drag. Screen coordinates keep the offset right while the window moves the bar under the
 * pointer.
 */
#include "ui/split_handle.h"

#include <QMouseEvent>
#include <QPainter>

namespace calvane {
namespace {

// A row of dots in the middle, as a grip is drawn.
constexpr int kDots = 5;
constexpr int kDotGap = 4;

}  // namespace

SplitHandle::SplitHandle(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::SplitVCursor);
  setToolTip(QStringLiteral("上下拖动可改变网页的高度，双击收起或展开网页"));
}

void SplitHandle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(0, height() - 1, width(), height() - 1);
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette().color(QPalette::Dark));
  const int y = height() / 2 - 1;
  // Centres the dots: on a 100-pixel bar x starts at 50 - 8 - 1 = 41, so 2-pixel dots sit at 41,
  // 45, 49, 53 and 57, spanning 41 to 58 around the middle.
  int x = width() / 2 - (kDots - 1) * kDotGap / 2 - 1;
  for (int i = 0; i < kDots; ++i, x += kDotGap) painter.drawRect(x, y, 2, 2);
}

void SplitHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  pressY_ = event->globalPosition().toPoint().y();
  dragging_ = true;
  emit dragStarted();
  event->accept();
}

void SplitHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  emit dragged(event->globalPosition().toPoint().y() - pressY_);
  event->accept();
}

void SplitHandle::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_ && event->button() == Qt::LeftButton) {
    dragging_ = false;
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void SplitHandle::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseDoubleClickEvent(event);
    return;
  }
  // Ensures that moves after a double-click are not reported as a drag.
  dragging_ = false;
  emit doubleClicked();
  event->accept();
}

}  // namespace calvane
