/*
 * Splits what is dropped or pasted into the box. Data carrying a local file becomes a fileDropped
 * signal; anything else goes to QPlainTextEdit's usual insertion.
 */
#include "ui/source_box.h"

#include <QMimeData>
#include <QUrl>

namespace calvane {
namespace {

// The first local file among the dropped addresses; empty for none.
QString firstLocalFile(const QMimeData* source) {
  if (source == nullptr || !source->hasUrls()) return QString();
  for (const QUrl& url : source->urls()) {
    // Non-file addresses such as web links are skipped; when only those were dropped, the base
    // class pastes them as text.
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return QString();
}

}  // namespace

bool SourceBox::canInsertFromMimeData(const QMimeData* source) const {
  return !firstLocalFile(source).isEmpty() ||
         QPlainTextEdit::canInsertFromMimeData(source);
}

void SourceBox::insertFromMimeData(const QMimeData* source) {
  const QString file = firstLocalFile(source);
  if (file.isEmpty()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  emit fileDropped(file);
}

}  // namespace calvane
