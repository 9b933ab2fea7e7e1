// BoxText: the text of a text box as toPlainText gives it, made again only
// after the box has changed. A long text (a book of a million characters)
// takes milliseconds to gather; the window asks for it at every refresh of
// the preview and every save of the draft, while the box changes only when
// the user types.
//
// Borrows the box, which must outlive it. GUI thread only.
#ifndef CALVANE_UI_BOX_TEXT_H_
#define CALVANE_UI_BOX_TEXT_H_

#include <QPlainTextEdit>
#include <QString>
#include <QTextDocument>

namespace calvane {

class BoxText {
 public:
  // REQUIRES: box not null, and its document kept (setDocument is not
  // called on it).
  explicit BoxText(const QPlainTextEdit* box)
      : box_(box),
        changed_(
            QObject::connect(box_->document(), &QTextDocument::contentsChanged,
                             box_->document(), [this] { known_ = false; })) {}
  ~BoxText() { QObject::disconnect(changed_); }

  BoxText(const BoxText&) = delete;
  BoxText& operator=(const BoxText&) = delete;

  // The box's text now; the same QString (shared, not copied) until the
  // box changes.
  [[nodiscard]] const QString& text() const {
    if (!known_) {
      text_ = box_->toPlainText();
      known_ = true;
    }
    return text_;
  }

 private:
  const QPlainTextEdit* box_;
  QMetaObject::Connection changed_;
  mutable QString text_;
  mutable bool known_ = false;
};

}  // namespace calvane

#endif  // CALVANE_UI_BOX_TEXT_H_
