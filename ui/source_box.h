// SourceBox: the box for the horizontal source text. A plain-text edit box
// that, besides text, takes files: a local file dropped onto it is not
// pasted as its address but handed to the window to be opened (through
// fileDropped), as Ctrl+O would open it.
//
// A Qt widget: GUI thread only; owned by its parent.
#ifndef CALVANE_UI_SOURCE_BOX_H_
#define CALVANE_UI_SOURCE_BOX_H_

#include <QPlainTextEdit>
#include <QString>

class QMimeData;

namespace calvane {

class SourceBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit SourceBox(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

 signals:
  // A local file was dropped onto the box (the first, when several were).
  void fileDropped(const QString& path);

 protected:
  [[nodiscard]] bool canInsertFromMimeData(
      const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace calvane

#endif  // CALVANE_UI_SOURCE_BOX_H_
