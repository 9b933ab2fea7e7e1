// StatusLine: the line left of the status row's buttons where the window
// says what it is doing and what came of it. Shaded from pale to light blue
// downwards, its text blue over a white copy one pixel to the right and one
// lower, which looks engraved. A text longer than the room before the
// first button is cut with "…"; the whole text (or the tip given) is its
// tooltip and what its menu's "复制这条消息" copies, so a file's place or
// an address can be taken from it.
//
// A Qt widget, a child of the window; GUI thread only.
#ifndef CALVANE_UI_STATUS_LINE_H_
#define CALVANE_UI_STATUS_LINE_H_

#include <QLabel>
#include <QString>
#include <cstdint>

namespace calvane {

class StatusLine : public QLabel {
  Q_OBJECT

 public:
  // Shows the idle text ("请在上面输入要转换的文本↑↑").
  explicit StatusLine(QWidget* parent);

  // Texts said from now on end before button, a sibling on the same row
  // (made after the line, so that it lies above it).
  void endBefore(QWidget* button) { firstButton_ = button; }

  // Shows text; tip, when given, is the whole message for the tooltip and
  // the copy.
  void say(const QString& text, const QString& tip = QString());
  // Says that replaced characters of source could not be kept in GBK: as
  // many of the first few as fit by name, then how many there were; the
  // tooltip lists up to forty.
  void sayReplaced(const QString& source, int64_t replaced);

  // What the menu copies.
  [[nodiscard]] const QString& wholeText() const { return wholeText_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  [[nodiscard]] int room() const;

  QWidget* firstButton_ = nullptr;
  QString wholeText_;
};

}  // namespace calvane

#endif  // CALVANE_UI_STATUS_LINE_H_
