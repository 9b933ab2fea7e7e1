// BookFile: the window's side of a book file, a text whose settings block
// (convert/options/settings_block.h) carries the settings that make its
// pages, so that the window and calvane-convert make the same leaves of it.
//
// A text that opens with a block, opened (Ctrl+O, a drop, `calvane FILE`),
// restored as the draft or typed or pasted into the source box, has its
// block read: its settings go into the window (the style, its panel, the
// settings row) and the block leaves the source box, which keeps the rest.
// A bad block is refused with its line, as on the command line, and
// changes nothing: the source box keeps the whole text, so that it can be
// mended there. "保存书稿" (save) writes the window's settings as a block
// in front of the source text, in UTF-8.
//
// A QObject child of the window; GUI thread only. The source box is the
// window's.
#ifndef CALVANE_UI_BOOK_FILE_H_
#define CALVANE_UI_BOOK_FILE_H_

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "convert/options/option_table.h"

class QPlainTextEdit;
class QWidget;

namespace calvane {

class BookFile : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    // The window's settings, as a block writes them.
    std::function<Options()> settings;
    // Puts a block's settings into the window, or says why they cannot
    // draw its pages and changes nothing.
    std::function<std::optional<std::string>(const Options&)> apply;
    // Where to save the book, suggested as name; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& name)> askPath;
  };

  // REQUIRES: window and source not null; every hook callable.
  BookFile(QWidget* window, QPlainTextEdit* source, Hooks hooks);

  // The window's settings as a block ("---\n…---\n"); empty when they are
  // all the defaults.
  [[nodiscard]] QString block() const;

  // Reads the block text opens with, if any, into the window and gives the
  // text after it; text itself when it has none. A bad block gives nothing
  // and *problem its refusal (UTF-8 made QString, "第3行：…"). A file
  // setting's relative path is taken from folder (empty: the working
  // folder).
  std::optional<QString> readBlock(const QString& text, const QString& folder,
                                   QString* problem);

  // readBlock on the source box: a good block leaves it (undoable). The
  // refusal of a bad one, empty when there is none.
  QString takeBlock(const QString& folder = QString());

 public slots:
  // Asks where and writes the block and the source text there.
  void save();

 signals:
  // A line for the status row; tip, when not empty, says it in full.
  void status(const QString& text, const QString& tip);

 private:
  QWidget* window_;
  QPlainTextEdit* source_;
  Hooks hooks_;
};

}  // namespace calvane

#endif  // CALVANE_UI_BOOK_FILE_H_
