// Qt's own texts (the buttons and labels of the standard dialogs, the
// context menus of the text boxes) in Chinese when the system's language is
// Chinese, from Qt's translations as Debian's qt6-translations-l10n installs
// them (qtbase_zh_CN.qm, qtbase_zh_TW.qm under Qt's translations folder).
// Our own message boxes label their buttons in Chinese whatever the
// language (show_message.h).
//
// GUI thread only, after the application object exists.
#ifndef CALVANE_UI_QT_TRANSLATIONS_H_
#define CALVANE_UI_QT_TRANSLATIONS_H_

#include <QLocale>

namespace calvane {

// Installs Qt's translation for locale into the application when locale's
// language is Chinese and a translation for it is installed; true when one
// was installed. The translator lives as long as the application.
// REQUIRES: a QCoreApplication exists.
bool installQtTranslations(const QLocale& locale = QLocale::system());

}  // namespace calvane

#endif  // CALVANE_UI_QT_TRANSLATIONS_H_
