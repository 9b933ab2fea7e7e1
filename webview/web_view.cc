#include "webview/web_view.h"

#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cassert>

namespace calvane {

QWidget* createWebView(QWidget* parent) {
  // No start address: a fresh view stays blank until load() is called. Its
  // page uses Qt's default profile, which keeps cookies, cache and history
  // in memory only, so no run leaves anything behind for the next.
  auto* view = new QWebEngineView(parent);
  view->setObjectName(QStringLiteral("webView"));
  view->setGeometry(8, 404, 808, 232);
  return view;
}

Navigate navigatorFor(QWidget* webView, const QUrl& offlinePage) {
  auto* view = qobject_cast<QWebEngineView*>(webView);
  assert(view != nullptr);
  QObject::connect(
      view->page(), &QWebEnginePage::loadingChanged, view,
      [view, offlinePage](const QWebEngineLoadingInfo& info) {
        // The guide itself never fails to load; the check only guards
        // against a loop should it ever do so.
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
            info.url() != offlinePage) {
          view->load(offlinePage);
        }
      });
  return [guarded = QPointer<QWebEngineView>(view)](const QUrl& address) {
    // A plain top-level load: no flags, frame, post data or extra headers.
    if (guarded) guarded->load(address);
  };
}

}  // namespace calvane
