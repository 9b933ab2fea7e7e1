// SplitHandle: the thin bar between the result box and the web view that
// the user drags up or down to share the room between them, and
// double-clicks to fold the web view away or bring it back. It only
// reports; the window places itself and the bar.
//
// A Qt widget: GUI thread only; owned by its parent.
#ifndef CALVANE_UI_SPLIT_HANDLE_H_
#define CALVANE_UI_SPLIT_HANDLE_H_

#include <QWidget>

class QMouseEvent;
class QPaintEvent;

namespace calvane {

class SplitHandle : public QWidget {
  Q_OBJECT

 public:
  // The bar's height in pixels.
  static constexpr int kHeight = 6;

  explicit SplitHandle(QWidget* parent);

 signals:
  // A drag began with a left press on the bar.
  void dragStarted();
  // The mouse has moved dy pixels down (negative: up) since the press.
  void dragged(int dy);
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int pressY_ = 0;  // screen y of the press
  bool dragging_ = false;
};

}  // namespace calvane

#endif  // CALVANE_UI_SPLIT_HANDLE_H_
