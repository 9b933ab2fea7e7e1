// The web view of the main window: an embedded browser (Qt WebEngine) in the
// lower part of the window that shows a page of the publisher's presence.
// It starts blank and shows nothing until it is told to navigate; from then
// on the user can follow links and scroll in it as in any browser window.
// The program never reads anything back from it and never waits for it. A
// page that cannot be loaded (no network, a host that does not resolve, an
// error from the server) is replaced by the program's own guide, so the view
// never shows the browser's English error page.
//
// A Qt widget: GUI thread only; owned by its parent.
#ifndef CALVANE_WEBVIEW_WEB_VIEW_H_
#define CALVANE_WEBVIEW_WEB_VIEW_H_

#include <QUrl>

#include "ui/web_pages.h"

class QWidget;

namespace calvane {

// Creates the blank web view (object name "webView") as a child of parent,
// at 8, 404 with size 808 x 232; the window's client area ends above its
// lower edge, so only the upper part shows.
[[nodiscard]] QWidget* createWebView(QWidget* parent);

// A Navigate that tells webView to load an address and returns at once. It
// does nothing once the view has been destroyed. From now on every load
// that fails in webView shows offlinePage instead (a load that is stopped,
// by a newer one say, is no failure).
// REQUIRES: webView was made by createWebView; offlinePage loads without a
// network (a "data:" or "qrc:" address).
[[nodiscard]] Navigate navigatorFor(QWidget* webView, const QUrl& offlinePage);

}  // namespace calvane

#endif  // CALVANE_WEBVIEW_WEB_VIEW_H_
