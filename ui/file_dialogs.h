// The file dialogs of the main window: the text file to open into the
// source box (Ctrl+O), the file to save the pages in, with its encoding
// (Ctrl+S), and the book file to save (Ctrl+Shift+B). The window asks through
// these functions, so tests can answer without a dialog; standardFileDialogs()
// gives Qt's dialogs, which start in the folder last used (the documents folder
// at first) and speak Chinese whatever the system's language.
//
// GUI thread only.
#ifndef CALVANE_UI_FILE_DIALOGS_H_
#define CALVANE_UI_FILE_DIALOGS_H_

#include <QString>
#include <functional>
#include <optional>

#include "ui/text_files.h"

class QWidget;

namespace calvane {

struct SaveTarget {
  QString path;
  PagesEncoding encoding = PagesEncoding::kUtf8;
};

struct FileDialogs {
  // The file to open; empty when the user cancelled.
  std::function<QString(QWidget* parent)> askOpenPath;
  // Where to save the pages and in which encoding; nothing when cancelled.
  std::function<std::optional<SaveTarget>(QWidget* parent)> askSaveTarget;
  // Where to save the book (its settings and its text, UTF-8), suggested
  // as name; empty when cancelled.
  std::function<QString(QWidget* parent, const QString& name)> whereToSaveBook;
};

[[nodiscard]] FileDialogs standardFileDialogs();

}  // namespace calvane

#endif  // CALVANE_UI_FILE_DIALOGS_H_
