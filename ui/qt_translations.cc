/*
 * Loads Qt's own qtbase translations from Qt's translations folder. installQtTranslations installs
 * one for a Chinese locale for the application's whole life. ScopedChineseQtTexts installs the
 * simplified Chinese one only while it lives, and only when no Qt translation is active.
 */
#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cassert>

namespace calvane {

bool installQtTranslations(const QLocale& locale) {
  assert(QCoreApplication::instance() != nullptr);
  if (locale.language() != QLocale::Chinese) return false;
  // Parented to the application so it lives as long as the application does; it is deleted here
  // only when loading or installing fails.
  auto* translator = new QTranslator(QCoreApplication::instance());
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  const auto load = [&](const QLocale& l) {
    return translator->load(l, QStringLiteral("qtbase"), QStringLiteral("_"),
                            folder);
  };
  // Qt ships zh_CN and zh_TW only: other Chinese locales (zh_SG, zh_HK,
  // zh_MO) take the one written in their script.
  const QLocale nearest(QLocale::Chinese,
                        locale.script() == QLocale::TraditionalChineseScript
                            ? QLocale::Taiwan
                            : QLocale::China);
  // The locale's own file is tried first; the nearest shipped one is loaded only if that fails.
  if (!(load(locale) || load(nearest)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

ScopedChineseQtTexts::ScopedChineseQtTexts() {
  assert(QCoreApplication::instance() != nullptr);
  // Qt's own button text tells whether a translation of Qt is in use.
  if (QCoreApplication::translate("QPlatformTheme", "Cancel") !=
      QLatin1String("Cancel")) {
    return;
  }
  // It has no parent: the destructor removes and deletes it. If the constructor returned early, it
  // stays null and the destructor does nothing.
  translator_ = new QTranslator;
  if (!translator_->load(QLocale(QLocale::Chinese, QLocale::China),
                         QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator_)) {
    delete translator_;
    translator_ = nullptr;
  }
}

ScopedChineseQtTexts::~ScopedChineseQtTexts() {
  if (translator_ == nullptr) return;
  QCoreApplication::removeTranslator(translator_);
  delete translator_;
}

}  // namespace calvane
