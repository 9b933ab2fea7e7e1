// TextFileActions: the window's text files. Open (Ctrl+O) or drop a
// horizontal text into the source box (a book file's settings into the
// window: ui/book_file.h); save the vertical pages (Ctrl+S) in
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
#include <optional>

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

  // What of an opened text goes into the source box: the text after its
  // settings block, whose settings it has put into the window, or nothing
  // (the whole text goes in) when the block is refused, *problem saying
  // why. folder is the file's own.
  using BodyOf = std::function<std::optional<QString>(
      const QString& text, const QString& folder, QString* problem)>;

  // dialogs: a missing one is Qt's standard dialog.
  // REQUIRES: window, source and pages not null.
  TextFileActions(QWidget* window, FileDialogs dialogs, QPlainTextEdit* source,
                  Pages pages);

  // Called by load; may be empty: the whole text goes in.
  void setBodyOf(BodyOf bodyOf) { bodyOf_ = std::move(bodyOf); }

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
  BodyOf bodyOf_;
};

}  // namespace calvane

#endif  // CALVANE_UI_TEXT_FILE_ACTIONS_H_
