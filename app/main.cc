// calvane: the desktop program. No command-line arguments of its own; the
// settings files live beside the executable, or in the user's folder once
// installed (settings/install_layout.h).
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QString>

#include <unistd.h>

#include <utility>

#include "settings/settings_files.h"
#include "ui/main_window.h"
#include "ui/publisher.h"
#include "ui/qt_translations.h"
#include "webview/web_view.h"

int main(int argc, char** argv) {
  // The embedded browser is Chromium, which refuses to start as root while
  // its sandbox is on (the sandbox needs an unprivileged user). Only then,
  // and before the application object exists, is the sandbox turned off;
  // an ordinary user keeps it.
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The browser shares OpenGL contexts with the widgets; this has to be set
  // before the application object is made.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // The desktop entry's name lets the desktop match the window to its menu
  // entry and icon; the icon itself is built in, for a program that runs from
  // its build folder.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(
      calvane::kApplicationId.data(),
      static_cast<qsizetype>(calvane::kApplicationId.size())));
  QIcon icon;
  for (const char* size : {"48", "128", "256"}) {
    icon.addFile(QStringLiteral(":/icons/calvane-%1.png").arg(size));
  }
  QApplication::setWindowIcon(icon);
  calvane::installQtTranslations();
  // The settings live beside the executable (in the user's folder once
  // installed); the web view is the real embedded browser.
  calvane::MainWindowOptions options;
  options.programFolder = calvane::programDirectory();
  options.makeWebView = [](QWidget* window) {
    return calvane::createWebView(window);
  };
  options.navigatorFor = [](QWidget* view, const QUrl& offlinePage) {
    return calvane::navigatorFor(view, offlinePage);
  };
  calvane::MainWindow window(std::move(options));
  window.show();
  return app.exec();
}
