// DraftKeeper: keeps the source text as the draft beside the settings, so
// that what the user typed comes back at the next start and not even a
// crash loses more than a few seconds of it. The draft is saved a while
// after the first unsaved change (typing without a pause still gets saved
// that often) and when the window shuts down. The text is taken on the
// window's thread and written on a thread of its own, so that typing into
// a long text never waits for the disk.
//
// A draft that cannot be read is left as it is: until the user changes the
// text, nothing is written over it.
//
// The draft of a book keeps the book's settings too: a settings block in
// front of the text (ui/book_file.h), read back into the window when the
// draft is restored.
//
// A QObject child of the window; GUI thread only. The settings and the
// source box are the window's and outlive it.
#ifndef CALVANE_UI_DRAFT_KEEPER_H_
#define CALVANE_UI_DRAFT_KEEPER_H_

#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <functional>

#include "ui/box_text.h"
#include "ui/text_file_actions.h"
#include "ui/window_settings.h"

class QPlainTextEdit;

namespace calvane {

class DraftKeeper : public QObject {
  Q_OBJECT

 public:
  // Changes of source from now on are the user's: what the box holds now
  // (the sample) is not. sourceText gathers source's text. REQUIRES:
  // source and sourceText not null, both outliving this; intervalMs >= 0.
  DraftKeeper(const WindowSettings& settings, QPlainTextEdit* source,
              const BoxText* sourceText, int intervalMs, QObject* parent);
  ~DraftKeeper() override;

  // What is kept in front of the text (a settings block; empty: nothing),
  // and how a draft's text is read back: see TextFileActions::BodyOf.
  // Either may be empty.
  void setBlock(std::function<QString()> head, TextFileActions::BodyOf body) {
    head_ = std::move(head);
    body_ = std::move(body);
  }

  // Puts the draft in place of the sample when there is one to show, and
  // starts keeping the text. Runs at start-up; nothing is saved before.
  // Returns the refusal of the draft's settings block, whose text then
  // stays whole in the box; empty when there is none.
  QString restore();
  // Saves the text now, if it may be written, and waits until it is
  // written; no later save follows.
  void saveAndStop();

 private:
  void noteEdited();
  void save();

  const WindowSettings& settings_;
  QPlainTextEdit* source_;
  const BoxText* sourceText_;
  // Writes the drafts, one at a time, in the order they were saved, off
  // the window's thread: a long text takes a while to write.
  QThreadPool writer_;
  std::function<QString()> head_;
  TextFileActions::BodyOf body_;
  QTimer timer_;
  bool keeping_ = false;  // after restore
  bool writable_ = true;  // false while an unreadable draft is left be
};

}  // namespace calvane

#endif  // CALVANE_UI_DRAFT_KEEPER_H_
