// Helpers shared by the window tests and the window benchmark.
#ifndef CALVANE_TESTS_UI_UI_TEST_UTIL_H_
#define CALVANE_TESTS_UI_UI_TEST_UTIL_H_

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QObject>
#include <QStackedWidget>
#include <QString>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "render/page_style.h"
#include "render/qt_text.h"
#include "ui/export_dialog.h"
#include "ui/main_window.h"

namespace calvane::testing {

// The control named name under parent; a missing one ends the test run.
template <typename T>
T* child(QObject* parent, const char* name) {
  T* found = parent->findChild<T*>(name);
  if (found == nullptr) qFatal("no control %s", name);
  return found;
}

// The border panel's box for symbol i of a border's text form (the order of
// BorderSet's fields); null when panel has none.
inline QLineEdit* symbolBox(const QObject* panel, int i) {
  static const char* const kFields[] = {
      "topLeft",    "top",    "topRight",    "left",    "divider",   "right",
      "bottomLeft", "bottom", "bottomRight", "topJoin", "bottomJoin"};
  return panel->findChild<QLineEdit*>(QStringLiteral("symbolBox_") +
                                      QLatin1StringView(kFields[i]));
}

// Runs action on the export dialog as soon as it is shown (it is modal, so
// this has to be queued before the click that opens it).
inline void onExportDialog(std::function<void(ExportDialog*)> action,
                           int triesLeft = 500) {
  QTimer::singleShot(10, [=] {
    if (auto* dialog =
            qobject_cast<ExportDialog*>(QApplication::activeModalWidget())) {
      action(dialog);
    } else if (triesLeft > 0) {
      onExportDialog(action, triesLeft - 1);
    } else {
      QFAIL("the export dialog never showed");
    }
  });
}

// Counts the paint events of the objects it is installed on as an event
// filter (installEventFilter); it lets every event through. Not thread-safe:
// use it on the GUI thread only.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Holds the window's conversions on their worker thread, so that a test can
// act while one runs: installed as MainWindowOptions::beforeConversionBlock,
// it lets blocks of source text through while open and makes the worker
// wait before the next block once shut. Thread-safe.
class ConversionGate {
 public:
  // The hook to install; the gate must outlive the window.
  std::function<void()> hook() {
    return [this] { pass(); };
  }
  // From now on lets blocks more blocks through, then holds the worker.
  void shut(int blocks = 0) {
    const std::lock_guard lock(mutex_);
    allowance_ = blocks;
  }
  // Lets every block through again, the one waiting first.
  void open() {
    {
      const std::lock_guard lock(mutex_);
      allowance_ = -1;
    }
    opened_.notify_all();
  }
  // Whether a worker waits at the gate.
  [[nodiscard]] bool holding() {
    const std::lock_guard lock(mutex_);
    return waiting_;
  }

 private:
  void pass() {
    std::unique_lock lock(mutex_);
    if (allowance_ > 0) {
      --allowance_;
      return;
    }
    waiting_ = allowance_ == 0;
    opened_.wait(lock, [this] { return allowance_ != 0; });
    waiting_ = false;
  }

  std::mutex mutex_;
  std::condition_variable opened_;
  int allowance_ = -1;  // -1: open
  bool waiting_ = false;
};

// Gives w the focus and types s into it one key at a time, as a keyboard or
// an input method would deliver it (a surrogate pair is one key).
inline void type(QWidget* w, const QString& s) {
  w->setFocus(Qt::MouseFocusReason);
  for (qsizetype i = 0; i < s.size();) {
    const qsizetype n = s[i].isHighSurrogate() ? 2 : 1;
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, s.mid(i, n),
                        Qt::NoModifier);
    i += n;
  }
}

// Chooses the page style named name ("grid", "book") in window's style
// tabs, which list pageStyles() in their order.
inline void chooseStyle(QWidget* window, std::string_view name) {
  int index = 0;
  while (index < static_cast<int>(pageStyles().size()) &&
         pageStyles()[static_cast<std::size_t>(index)].name != name)
    ++index;
  if (index == static_cast<int>(pageStyles().size()))
    qFatal("no page style %.*s", static_cast<int>(name.size()), name.data());
  child<QTabBar>(window, "styleTabs")->setCurrentIndex(index);
}

// Sets row name of the chosen style's panel to value as a user would: a
// field's text replaced by the value typed at once, a list's entry of that word
// (or label) chosen, a family typed into the font's list, a check box ticked
// for "true". An empty value empties the field or chooses the list's default.
inline void setLook(QWidget* window, const char* name, const QString& value) {
  QWidget* panel = child<QStackedWidget>(window, "lookPanels")->currentWidget();
  QWidget* control =
      child<QWidget>(panel, (QByteArray("option_") + name).constData());
  if (auto* check = qobject_cast<QCheckBox*>(control)) {
    check->setChecked(value == QLatin1String("true"));
  } else if (auto* list = qobject_cast<QComboBox*>(control);
             list != nullptr && !list->isEditable()) {
    int entry = value.isEmpty() ? 0 : list->findData(value);
    if (entry < 0) entry = list->findText(value);
    if (entry < 0) qFatal("no entry %s in %s", qPrintable(value), name);
    list->setCurrentIndex(entry);
    emit list->activated(entry);
  } else if (list != nullptr) {
    list->setEditText(value);
  } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    // At once, as an input method commits a word: one edit.
    if (value.isEmpty()) {
      QTest::keyClick(field, Qt::Key_Backspace);
    } else {
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, value,
                          Qt::NoModifier);
    }
  }
}

// The options of a window on the settings files in folder with a plain
// widget for the web view and a navigation that goes nowhere.
inline MainWindowOptions plainWindowOptions(const QString& folder) {
  MainWindowOptions options;
  options.programFolder = fromQString(folder).text;
  options.makeWebView = [](QWidget* window) {
    auto* view = new QWidget(window);
    view->setObjectName("webView");
    return view;
  };
  options.navigatorFor = [](QWidget*, const QUrl&) {
    return Navigate([](const QUrl&) {});
  };
  return options;
}

// A window of plainWindowOptions(folder); not shown, not started up.
inline std::unique_ptr<MainWindow> makePlainWindow(const QString& folder) {
  return std::make_unique<MainWindow>(plainWindowOptions(folder));
}

// makePlainWindow on settings in folder with the worked example's page
// shape (two columns of three characters) and border "默认1", shown and
// started up; nothing when the settings cannot be written.
inline std::unique_ptr<MainWindow> startWorkedExampleWindow(
    const QString& folder) {
  QFile main(QDir(folder).filePath(QString::fromUtf8("Calvane配置.ini")));
  if (!main.open(QIODevice::WriteOnly)) return nullptr;
  main.write(fromQString(QString::fromUtf8(
                             "[行列]\r\n行=2\r\n字=3\r\n[边框]\r\n所选=0\r\n"))
                 .text.bytes()
                 .c_str());
  main.close();
  auto window = makePlainWindow(folder);
  window->show();
  window->startUp();
  return window;
}

}  // namespace calvane::testing

#endif  // CALVANE_TESTS_UI_UI_TEST_UTIL_H_
