// The page the web view shows when the publisher's page cannot be loaded,
// and always while the publisher's host is a placeholder: a short guide to
// the program in Chinese (what each control does, the shortcuts, where the
// settings and the draft are kept, the version), styled in the window's
// pale blues. Its text ships inside the program as a Qt resource.
//
// Pure functions of their arguments and the resource; thread-safe.
#ifndef CALVANE_UI_OFFLINE_PAGE_H_
#define CALVANE_UI_OFFLINE_PAGE_H_

#include <QString>
#include <QUrl>

namespace calvane {

// The files the guide names, as the user would type them.
struct OfflinePagePlaces {
  QString mainSettingsFile;
  QString customBordersFile;
  QString draftFile;
};

// The guide as an HTML document (UTF-8 when encoded).
[[nodiscard]] QString offlinePageHtml(const OfflinePagePlaces& places);

// The guide as an address a web view can load on its own: a "data:" URL
// holding the whole document.
[[nodiscard]] QUrl offlinePageUrl(const OfflinePagePlaces& places);

}  // namespace calvane

#endif  // CALVANE_UI_OFFLINE_PAGE_H_
