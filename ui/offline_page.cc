/*
 * Builds the offline guide from the HTML resource built into the program by filling its
 * placeholders, and also wraps the guide as a self-contained data URL.
 */
#include "ui/offline_page.h"

#include <QFile>
#include <cassert>

#include "version.h"

namespace calvane {

QString offlinePageHtml(const OfflinePagePlaces& places) {
  QFile resource(QStringLiteral(":/calvane/offline_page.html"));
  const bool opened = resource.open(QIODevice::ReadOnly);
  assert(opened && "the guide is built into the program");
  (void)opened;
  QString html = QString::fromUtf8(resource.readAll());
  html.replace(QStringLiteral("{{program}}"),
               QString::fromLatin1(kProgramNameAndVersion));
  // The paths are HTML-escaped, so a folder name holding "<" or "&" cannot break the markup.
  html.replace(QStringLiteral("{{main_settings}}"),
               places.mainSettingsFile.toHtmlEscaped());
  html.replace(QStringLiteral("{{custom_borders}}"),
               places.customBordersFile.toHtmlEscaped());
  html.replace(QStringLiteral("{{draft}}"), places.draftFile.toHtmlEscaped());
  return html;
}

QUrl offlinePageUrl(const OfflinePagePlaces& places) {
  // Base64 keeps characters such as "#" and "%" in the document from being read as URL syntax.
  return QUrl(QStringLiteral("data:text/html;charset=utf-8;base64,") +
              QString::fromLatin1(offlinePageHtml(places).toUtf8().toBase64()));
}

}  // namespace calvane
