/*
 * Wires the window's file actions to the text-file helpers. open asks the dialog for a path and
 * hands it to load. load reads and decodes the file, lets bodyOf_ take a leading settings block
 * when one is set, replaces the source box in one undoable edit, and reports through the status
 * signal or a message. save asks pages_ for the pages, asks the dialog for a target and writes
 * through writePagesFile. The constructor fills in any missing dialog, so later calls never meet
 * an empty function.
 */
#include "ui/text_file_actions.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <cassert>
#include <optional>
#include <utility>
#include <variant>

#include "render/qt_text.h"
#include "ui/show_message.h"
#include "ui/text_files.h"
#include "ui/window_texts.h"

namespace calvane {
namespace {

namespace texts = window_texts;

// “name”, quoted as the status line quotes files.
QString quoted(const QString& path) {
  // U+201C and U+201D are curly quotes around the bare file name, so "/home/a/b.txt" shows as
  // “b.txt”.
  return u'\u201C' + QFileInfo(path).fileName() + u'\u201D';
}

QString shownPath(const QString& path) {
  // The absolute path with the platform's separators, used as the status tip.
  return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

}  // namespace

TextFileActions::TextFileActions(QWidget* window, FileDialogs dialogs,
                                 QPlainTextEdit* source, Pages pages)
    : QObject(window),
      window_(window),
      dialogs_(std::move(dialogs)),
      source_(source),
      pages_(std::move(pages)) {
  assert(window_ != nullptr && source_ != nullptr && pages_);
  // Only missing dialogs are replaced, and standardFileDialogs is asked only when at least one is
  // missing.
  if (!dialogs_.askOpenPath || !dialogs_.askSaveTarget) {
    const FileDialogs standard = standardFileDialogs();
    if (!dialogs_.askOpenPath) dialogs_.askOpenPath = standard.askOpenPath;
    if (!dialogs_.askSaveTarget)
      dialogs_.askSaveTarget = standard.askSaveTarget;
  }
}

void TextFileActions::open() {
  const QString path = dialogs_.askOpenPath(window_);
  // An empty path means the dialog was cancelled.
  if (!path.isEmpty()) load(path);
}

void TextFileActions::load(const QString& path) {
  const std::variant<OpenedText, OpenProblem> read = readTextFile(path);
  if (const auto* problem = std::get_if<OpenProblem>(&read)) {
    // A failed read leaves the source box untouched; only the focus returns to it.
    showMessage(*problem == OpenProblem::kCannotRead ? texts::kCannotOpen
                                                     : texts::kNotText);
    focusControl(source_);
    return;
  }
  const auto& opened = std::get<OpenedText>(read);
  QString problem;
  // The folder passed is the file's own directory. When bodyOf_ is unset, the whole text is the
  // body.
  const std::optional<QString> body =
      bodyOf_ ? bodyOf_(opened.text, QFileInfo(path).absolutePath(), &problem)
              : std::optional<QString>(opened.text);
  // Through the cursor, so Ctrl+Z brings back what was there.
  QTextCursor all(source_->document());
  all.select(QTextCursor::Document);
  // When bodyOf_ refused (nullopt), value_or puts the whole opened text in.
  all.insertText(body.value_or(opened.text));
  // The view starts at the top of the new text rather than at its end, where the insert left the
  // cursor.
  source_->moveCursor(QTextCursor::Start);
  // U+FF08 and U+FF09 are full-width parentheses around the encoding name; U+FF1A below is a
  // full-width colon before the refusal.
  const QString said = toQString(texts::kOpened) + quoted(path) + u'\uFF08' +
                       encodingName(opened.encoding) + u'\uFF09';
  if (!body) {
    // The whole text stays, to be mended where the refusal points.
    emit status(said + u'\uFF1A' + problem, shownPath(path));
    showMessage(toU8String(problem));
  } else {
    emit status(said, shownPath(path));
  }
  focusControl(source_);
}

void TextFileActions::save() {
  bool converting = false;
  // pages_ may set converting. Empty pages then tell a running conversion apart from plain
  // emptiness.
  const QString pages = pages_(&converting);
  if (pages.isEmpty()) {
    showMessage(converting ? texts::kSaveWhileConverting
                           : texts::kNothingToSave);
    return;
  }
  const std::optional<SaveTarget> target = dialogs_.askSaveTarget(window_);
  // nullopt means the save dialog was cancelled.
  if (!target) return;
  const SaveOutcome outcome =
      writePagesFile(target->path, pages, target->encoding);
  if (!outcome.saved) {
    showMessage(texts::kSaveFailed);
    return;
  }
  QString text = toQString(texts::kSavedTo) + quoted(target->path);
  // replaced is only nonzero for GBK targets, so other encodings report no count.
  if (outcome.replaced > 0) {
    text += toQString(texts::kSavedReplacedBefore) +
            QString::number(outcome.replaced) +
            toQString(texts::kSavedReplacedAfter);
  }
  // The tip repeats the line and adds the full path on a second line.
  emit status(text, text + u'\n' + shownPath(target->path));
}

}  // namespace calvane
