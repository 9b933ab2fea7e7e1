// MarkupMenu: the marks of a book offered on a selection of the source box,
// in its right-click menu: 书名线, 专名线, 圈点, 着重, 侧批…, 眉批… (the core's
// table, convert/book/markup_keys.h, names them and says what each writes).
// Chosen, an entry replaces the selection with its markup in one edit that
// Ctrl+Z takes back: 〖专：selection〗, 《selection》, or the selection with a
// comment after it, whose text is asked for first (an empty or cancelled
// one writes nothing). The text pages leave the markup as the characters
// it is made of; the book style draws it.
//
// A QObject child of the box; GUI thread only.
#ifndef CALVANE_UI_MARKUP_MENU_H_
#define CALVANE_UI_MARKUP_MENU_H_

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QMenu;
class QPlainTextEdit;
class QWidget;

namespace calvane {

struct MarkupMenuEntry;

class MarkupMenu : public QObject {
  Q_OBJECT

 public:
  // How the text of a comment is asked for: the entry's label ("侧批…") in,
  // the text out, nothing when cancelled. Tests answer without a dialog;
  // an empty asker restores the dialog. Returns the asker in place.
  using TextAsker =
      std::function<std::optional<QString>(QWidget* parent, const QString&)>;
  static TextAsker setTextAsker(TextAsker asker);

  // Gives box's right-click menu the entries. REQUIRES: box not null.
  explicit MarkupMenu(QPlainTextEdit* box);

  // Adds the entries to menu: enabled when the box has a selection.
  void addEntries(QMenu* menu);
  // Marks the box's selection as entry says (asking for a comment's text).
  void mark(const MarkupMenuEntry& entry);

 private:
  QPlainTextEdit* box_;
};

}  // namespace calvane

#endif  // CALVANE_UI_MARKUP_MENU_H_
