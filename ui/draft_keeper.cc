#include "ui/draft_keeper.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <cassert>

namespace calvane {

DraftKeeper::DraftKeeper(const WindowSettings& settings, QPlainTextEdit* source,
                         const BoxText* sourceText, int intervalMs,
                         QObject* parent)
    : QObject(parent),
      settings_(settings),
      source_(source),
      sourceText_(sourceText) {
  assert(source_ != nullptr && sourceText_ != nullptr && intervalMs >= 0);
  writer_.setMaxThreadCount(1);
  timer_.setSingleShot(true);
  timer_.setInterval(intervalMs);
  connect(&timer_, &QTimer::timeout, this, &DraftKeeper::save);
  connect(source_, &QPlainTextEdit::textChanged, this,
          &DraftKeeper::noteEdited);
}

QString DraftKeeper::restore() {
  keeping_ = true;
  const WindowSettings::DraftText draft = settings_.readDraft();
  QString problem;
  switch (draft.state) {
    case Draft::State::kRead:
      if (!draft.text.isEmpty()) {
        const std::optional<QString> body =
            body_ ? body_(draft.text, QString(), &problem)
                  : std::optional<QString>(draft.text);
        const QSignalBlocker quiet(source_);  // no edit of the user's
        source_->setPlainText(body.value_or(draft.text));
      }
      break;
    case Draft::State::kUnreadable:
      // The sample shows, and nothing is written over the file unless the
      // user changes the text.
      writable_ = false;
      break;
    case Draft::State::kMissing:
      break;
  }
  return problem;
}

void DraftKeeper::noteEdited() {
  writable_ = true;
  // Started by the first change after a save, not restarted by each.
  if (!timer_.isActive()) timer_.start();
}

DraftKeeper::~DraftKeeper() { writer_.waitForDone(); }

void DraftKeeper::save() {
  if (!keeping_ || !writable_) return;
  // Shared, not copied: the writer reads its own reference.
  const QString text = (head_ ? head_() : QString()) + sourceText_->text();
  const WindowSettings* settings = &settings_;
  writer_.start([settings, text] { (void)settings->writeDraft(text); });
}

void DraftKeeper::saveAndStop() {
  timer_.stop();
  save();
  keeping_ = false;
  writer_.waitForDone();
}

}  // namespace calvane
