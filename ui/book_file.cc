/*
 * Moves settings between a text's leading settings block and the window, using only the three
 * hooks to reach the window's state. readBlock parses the block with readSettingsBlock, hands its
 * settings to hooks_.apply, and returns the text after the block. takeBlock runs readBlock on the
 * source box and deletes only the block's characters. save picks a file name from the title, asks
 * for the path, writes the block plus the source text as UTF-8, and reports the result through
 * status.
 */
#include "ui/book_file.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cassert>
#include <string>
#include <utility>
#include <variant>

#include "convert/options/settings_block.h"
#include "ui/show_message.h"
#include "ui/text_files.h"

namespace calvane {
namespace {

constexpr const char* kSavedBook = "已保存书稿到";
constexpr std::u8string_view kSaveFailed =
    u8"无法保存书稿，请检查文件夹是否可以写入！";
constexpr const char* kDefaultName = "书稿.txt";

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

BookFile::BookFile(QWidget* window, QPlainTextEdit* source, Hooks hooks)
    : QObject(window),
      window_(window),
      source_(source),
      hooks_(std::move(hooks)) {
  assert(window_ != nullptr && source_ != nullptr && hooks_.settings &&
         hooks_.apply && hooks_.askPath);
}

QString BookFile::block() const {
  return text(writeSettingsBlock(hooks_.settings()));
}

std::optional<QString> BookFile::readBlock(const QString& whole,
                                           const QString& folder,
                                           QString* problem) {
  // Only a text whose first line is "---" can open a block: the rest of a
  // long text is not looked at.
  if (!whole.startsWith(QStringLiteral("---"))) return whole;
  const std::string utf8 = whole.toStdString();
  std::variant<SettingsBlock, SettingsBlockProblem> read =
      readSettingsBlock(utf8, folder.toStdString());
  if (const auto* bad = std::get_if<SettingsBlockProblem>(&read)) {
    *problem = text(bad->message);
    return std::nullopt;
  }
  const auto& block = std::get<SettingsBlock>(read);
  // A bodyStart of 0 means the block strips nothing, so the text comes back whole and no settings
  // are applied.
  if (block.bodyStart == 0) return whole;
  if (std::optional<std::string> why =
          hooks_.apply(withSettings(Options(), block.settings))) {
    *problem = text(*why);
    return std::nullopt;
  }
  // bodyStart is a byte offset into the UTF-8 copy, so the cut happens there before converting
  // back; a 12-byte block leaves bytes 12 onward.
  return QString::fromUtf8(
      utf8.data() + block.bodyStart,
      static_cast<qsizetype>(utf8.size() - block.bodyStart));
}

QString BookFile::takeBlock(const QString& folder) {
  QTextDocument* document = source_->document();
  // Checking only the first line avoids copying a long document when it cannot open a block.
  if (document->firstBlock().text() != QStringLiteral("---")) return {};
  const QString whole = source_->toPlainText();
  QString problem;
  const std::optional<QString> body = readBlock(whole, folder, &problem);
  // Equal sizes mean no block was stripped; problem is empty unless readBlock refused.
  if (!body || body->size() == whole.size()) return problem;
  // Through the cursor, so Ctrl+Z brings the block back.
  QTextCursor cursor(document);
  // The body is the tail of whole, so the size difference is the block's length; the cursor starts
  // at 0, so only the block is selected.
  cursor.setPosition(static_cast<int>(whole.size() - body->size()),
                     QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  return {};
}

void BookFile::save() {
  const Options settings = hooks_.settings();
  const QString title =
      settings.title ? text(*settings.title).trimmed() : QString();
  // A title that names no file ("a/b") gives the usual name.
  const QString name = title.isEmpty() || title.contains(u'/')
                           ? QString::fromUtf8(kDefaultName)
                           : title + QStringLiteral(".txt");
  const QString path = hooks_.askPath(window_, name);
  if (path.isEmpty()) return;
  // The block goes first, so reopening the file lets readBlock find it.
  const QString book =
      text(writeSettingsBlock(settings)) + source_->toPlainText();
  if (!writePagesFile(path, book, PagesEncoding::kUtf8).saved) {
    showMessage(kSaveFailed);
    return;
  }
  const QString said = QString::fromUtf8(kSavedBook) + u'\u201C' +
                       QFileInfo(path).fileName() + u'\u201D';
  // The short line names only the file; the tip gives the full path with native separators.
  emit status(said,
              said + u'\n' +
                  QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

}  // namespace calvane
