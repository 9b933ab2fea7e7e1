// Qt's own texts (the buttons and labels of the standard dialogs, the
// context menus of the text boxes) in Chinese when the system's language is
// Chinese, from Qt's translations as Debian's qt6-translations-l10n installs
// them (qtbase_zh_CN.qm, qtbase_zh_TW.qm under Qt's translations folder).
// Our own message boxes label their buttons in Chinese whatever the
// language (show_message.h), and our own file dialogs show Qt's texts in
// Chinese whatever the language (ScopedChineseQtTexts).
//
// GUI thread only, after the application object exists.
#ifndef CALVANE_UI_QT_TRANSLATIONS_H_
#define CALVANE_UI_QT_TRANSLATIONS_H_

#include <QLocale>

class QTranslator;

namespace calvane {

// Installs Qt's translation for locale into the application when locale's
// language is Chinese and a translation for it is installed; true when one
// was installed. The translator lives as long as the application.
// REQUIRES: a QCoreApplication exists.
bool installQtTranslations(const QLocale& locale = QLocale::system());

// While alive, Qt's own texts are in simplified Chinese, when Qt's Chinese
// translation is installed and no translation of Qt is in use already (one
// installed by installQtTranslations is left as it is). For the life of a
// dialog of ours, so that a dialog of a Chinese program speaks Chinese.
class ScopedChineseQtTexts {
 public:
  ScopedChineseQtTexts();
  ~ScopedChineseQtTexts();
  ScopedChineseQtTexts(const ScopedChineseQtTexts&) = delete;
  ScopedChineseQtTexts& operator=(const ScopedChineseQtTexts&) = delete;

 private:
  QTranslator* translator_ = nullptr;
};

}  // namespace calvane

#endif  // CALVANE_UI_QT_TRANSLATIONS_H_
