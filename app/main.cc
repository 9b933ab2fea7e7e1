// calvane: the desktop program. Of command-line arguments it knows
// --version, --help and a text or book file to open into the source box
// (`calvane FILE`, as a file manager's "Open with" gives it; of several, the
// first); the settings files live beside the executable, or in the user's
// folder once installed (settings/install_layout.h).
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QString>
#include <cstdio>
#include <string_view>
#include <utility>

#include "settings/settings_files.h"
#include "ui/main_window.h"
#include "ui/publisher.h"
#include "ui/qt_translations.h"
#include "version.h"
#include "webview/web_view.h"

int main(int argc, char** argv) {
  // Answered before any window or browser starts, so they work without a
  // display.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--version") {
      std::printf("calvane %.*s\n", static_cast<int>(calvane::kVersion.size()),
                  calvane::kVersion.data());
      return 0;
    }
    if (arg == "--help" || arg == "-h") {
      std::printf(
          "用法：calvane [--version] [--help] [文件]\n"
          "把横排的中文文本排成带边框的竖排页面、古籍刻本书页的桌面程序。\n"
          "文件：打开到上面的文本框的文本文件；以设置块开头的书稿，\n"
          "设置也一并读入。命令行转换请用 calvane-convert。\n");
      return 0;
    }
  }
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
  // Qt has taken its own options out of the arguments by now.
  for (const QString& arg : QCoreApplication::arguments().mid(1)) {
    if (arg.startsWith(u'-') && arg != QStringLiteral("-")) {
      std::fprintf(stderr, "calvane：未知的选项“%s”，请用 --help 查看用法\n",
                   qPrintable(arg));
      return 2;
    }
    if (options.startFile.isEmpty())
      options.startFile = QFileInfo(arg).absoluteFilePath();
  }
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
