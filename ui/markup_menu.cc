/*
 * Adds a book's marks to a plain text box's right-click menu and writes the chosen one over the
 * selection. The constructor switches the box to a custom menu, which is built on each request
 * from Qt's standard menu, a separator and one action per entry of the core's markupMenu() table.
 * Each action is enabled only while there is a selection. Triggering an action calls mark, which
 * asks for a comment's text when the entry needs one, then puts markupFor's result in place of the
 * selection. The asker is one function-local static shared by every MarkupMenu; setTextAsker swaps
 * it.
 */
#include "ui/markup_menu.h"

#include <QInputDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <cassert>
#include <memory>
#include <utility>

#include "convert/book/markup_keys.h"
#include "ui/qt_translations.h"

namespace calvane {
namespace {

QString text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<QString> askWithDialog(QWidget* parent, const QString& label) {
  const ScopedChineseQtTexts chinese;
  bool ok = false;
  QString title = label;
  // Removing the ellipsis turns a label such as "侧批…" into "侧批" for both the title and the prompt.
  title.remove(u'…');
  const QString typed = QInputDialog::getText(
      parent, title, QStringLiteral("%1的文字：").arg(title), QLineEdit::Normal,
      QString(), &ok);
  // Cancel gives no value. Accepting an empty line gives an empty string, which mark also rejects.
  if (!ok) return std::nullopt;
  return typed;
}

// Created on the first call and shared by all instances, so one replacement affects every menu.
MarkupMenu::TextAsker& asker() {
  static MarkupMenu::TextAsker ask = askWithDialog;
  return ask;
}

}  // namespace

MarkupMenu::TextAsker MarkupMenu::setTextAsker(TextAsker ask) {
  TextAsker previous = std::move(asker());
  // The old asker is moved out before the slot is overwritten, so the caller gets it back intact.
  asker() = ask ? std::move(ask) : TextAsker(askWithDialog);
  return previous;
}

MarkupMenu::MarkupMenu(QPlainTextEdit* box) : QObject(box), box_(box) {
  assert(box_ != nullptr);
  box_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(box_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    // exec below blocks until the menu closes, so the unique_ptr deletes the menu only after the
    // choice has run.
    std::unique_ptr<QMenu> menu(box_->createStandardContextMenu(at));
    menu->addSeparator();
    addEntries(menu.get());
    menu->exec(box_->viewport()->mapToGlobal(at));
  });
}

void MarkupMenu::addEntries(QMenu* menu) {
  const bool selected = box_->textCursor().hasSelection();
  for (const MarkupMenuEntry& entry : markupMenu()) {
    QAction* action = menu->addAction(text(entry.label));
    action->setObjectName(QStringLiteral("markup_") + text(entry.label));
    // mark checks for a selection again, because it is public and can be called without the menu.
    action->setEnabled(selected);
    connect(action, &QAction::triggered, this, [this, &entry] { mark(entry); });
  }
}

void MarkupMenu::mark(const MarkupMenuEntry& entry) {
  QTextCursor cursor = box_->textCursor();
  if (!cursor.hasSelection()) return;
  QString typed;
  if (entry.asksText()) {
    const std::optional<QString> answer = asker()(box_, text(entry.label));
    // A blank or whitespace-only answer counts as cancelled; the trimmed text is what gets
    // written.
    if (!answer || answer->trimmed().isEmpty()) return;
    typed = answer->trimmed();
  }
  // A selection's lines are held apart by paragraph separators.
  QString selection = cursor.selectedText();
  // Replacing them with '\n' gives markupFor ordinary line ends.
  selection.replace(QChar::ParagraphSeparator, u'\n');
  const std::string marked =
      markupFor(entry, selection.toStdString(), typed.toStdString());
  // insertText replaces the selection as one undoable edit. setTextCursor then leaves the box's
  // cursor after the inserted markup, because textCursor returned a copy.
  cursor.insertText(QString::fromStdString(marked));
  box_->setTextCursor(cursor);
}

}  // namespace calvane
