/*
 * Builds the three file dialogs the main window calls, each a lambda around one of Qt's static
 * file dialogs. All three share one folder through a shared pointer, so a file chosen in any of
 * them makes every later dialog start in that file's folder. A cancelled dialog returns an empty
 * path and leaves the folder as it was. Each dialog runs while Chinese Qt texts are in force, and
 * the save dialog reads the encoding from the filter left selected.
 */
#include "ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>

#include "ui/qt_translations.h"

namespace calvane {
namespace {

const char* const kOpenTitle = "打开文本文件";
const char* const kOpenFilters = "文本文件 (*.txt);;所有文件 (*)";
const char* const kSaveTitle = "保存竖排文本";
const char* const kSaveName = "竖排.txt";
const char* const kUtf8Filter = "UTF-8 文本文件 (*.txt)";
const char* const kGb18030Filter = "GB18030 文本文件 (*.txt)";
const char* const kGbkFilter = "GBK 文本文件 (*.txt)";
const char* const kSaveBookTitle = "保存书稿（设置和文本）";

}  // namespace

FileDialogs standardFileDialogs() {
  // Both dialogs start where the user last opened or saved a file; at first
  // in the documents folder, or the home folder where there is none (a
  // folder that is missing would be taken for a file name).
  QString documents =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!QDir(documents).exists()) documents = QDir::homePath();
  // A shared pointer, so that every copy of the three lambdas held in the std::function members
  // sees and moves the same folder.
  auto folder = std::make_shared<QString>(documents);
  FileDialogs dialogs;
  dialogs.askOpenPath = [folder](QWidget* parent) {
    const ScopedChineseQtTexts chinese;
    const QString path =
        QFileDialog::getOpenFileName(parent, QString::fromUtf8(kOpenTitle),
                                     *folder, QString::fromUtf8(kOpenFilters));
    if (!path.isEmpty()) *folder = QFileInfo(path).absolutePath();
    return path;
  };
  dialogs.askSaveTarget =
      [folder](QWidget* parent) -> std::optional<SaveTarget> {
    const ScopedChineseQtTexts chinese;
    const QString utf8 = QString::fromUtf8(kUtf8Filter);
    const QString gb18030 = QString::fromUtf8(kGb18030Filter);
    // Starts on the UTF-8 filter, which the dialog preselects; Qt writes the filter the user
    // leaves selected back through the pointer.
    QString chosen = utf8;
    const QString path = QFileDialog::getSaveFileName(
        parent, QString::fromUtf8(kSaveTitle),
        QDir(*folder).filePath(QString::fromUtf8(kSaveName)),
        utf8 + QStringLiteral(";;") + gb18030 + QStringLiteral(";;") +
            QString::fromUtf8(kGbkFilter),
        &chosen);
    if (path.isEmpty()) return std::nullopt;
    *folder = QFileInfo(path).absolutePath();
    // An exact match on the filter's text picks UTF-8 or GB18030; anything else, which is the GBK
    // filter, gives GBK.
    return SaveTarget{path, chosen == utf8      ? PagesEncoding::kUtf8
                            : chosen == gb18030 ? PagesEncoding::kGb18030
                                                : PagesEncoding::kGbk};
  };
  // The suggested name is joined to the last folder, and the filters are the open dialog's, so a
  // book is offered as a .txt file.
  dialogs.whereToSaveBook = [folder](QWidget* parent, const QString& name) {
    const ScopedChineseQtTexts chinese;
    const QString path = QFileDialog::getSaveFileName(
        parent, QString::fromUtf8(kSaveBookTitle), QDir(*folder).filePath(name),
        QString::fromUtf8(kOpenFilters));
    if (!path.isEmpty()) *folder = QFileInfo(path).absolutePath();
    return path;
  };
  return dialogs;
}

}  // namespace calvane
