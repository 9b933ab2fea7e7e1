// TextFileActions: the window's text files. Open (Ctrl+O) or drop a
// horizontal text into the source box; save the vertical pages (Ctrl+S) in
// the encoding the save dialog offers. What was opened or saved, and where,
// goes to the status line; a file that cannot be read, is no text or
// cannot be written gets a message and changes nothing.
//
// A QObject child of the window; GUI thread only. The source box is the
// window's.
#ifndef CALVANE_UI_TEXT_FILE_ACTIONS_H_
#define CALVANE_UI_TEXT_FILE_ACTIONS_H_

#include <QObject>
#include <QString>
#include <functional>

#include "ui/file_dialogs.h"

class QPlainTextEdit;
class QWidget;

namespace calvane {

class TextFileActions : public QObject {
  Q_OBJECT

 public:
  // The pages save takes: empty when there are none; sets *converting
  // while a conversion runs.
  using Pages = std::function<QString(bool* converting)>;

  // dialogs: a missing one is Qt's standard dialog.
  // REQUIRES: window, source and pages not null.
  TextFileActions(QWidget* window, FileDialogs dialogs, QPlainTextEdit* source,
                  Pages pages);

 public slots:
  // Asks for a text file and loads it.
  void open();
  // Puts the text of the file at path into the source box (undoable).
  void load(const QString& path);
  // Asks where and in which encoding, and saves the pages with "\r\n"
  // line ends.
  void save();

 signals:
  // A line for the status row; tip, when not empty, says it in full.
  void status(const QString& text, const QString& tip);

 private:
  QWidget* window_;
  FileDialogs dialogs_;
  QPlainTextEdit* source_;
  Pages pages_;
};

}  // namespace calvane

#endif  // CALVANE_UI_TEXT_FILE_ACTIONS_H_
