// The list beside the traditional check box that chooses the way of the
// conversion (逐字, 按词, 台湾, 香港): what each way does to the pages, and
// that the way is restored from and saved to the main settings file. The
// settings files live in a fresh temporary program folder per test.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "render/qt_text.h"
#include "settings/ini_store.h"
#include "settings/settings_files.h"
#include "settings/traditional_setting.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/ui_test_util.h"
#include "ui/main_window.h"
#include "ui/show_message.h"

namespace calvane {
namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

class TraditionalModeListTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    messages_.clear();
    savedSink_ = setMessageSink([this](const QString& m) { messages_ << m; });
  }
  void cleanup() {
    setMessageSink(savedSink_);
    dir_.reset();
  }

  void eachWayConverts_data();
  void eachWayConverts();
  void restoresAndSavesTheWay_data();
  void restoresAndSavesTheWay();

 private:
  QString mainPath() const { return dir_->filePath(u("Calvane配置.ini")); }

  // A started window whose main settings file held `text` section "文字"
  // lines (besides a page shape of 1 column of 4 and border 默认1).
  std::unique_ptr<MainWindow> startedWindow(const QString& text) {
    QFile file(mainPath());
    if (!file.open(QIODevice::WriteOnly)) return nullptr;
    const GbkText content =
        fromQString(u("[行列]\n行=1\n字=4\n[边框]\n所选=0\n[文字]\n") + text)
            .text;
    file.write(content.data(), static_cast<qint64>(content.size()));
    file.close();
    MainWindowOptions options = testing::plainWindowOptions(dir_->path());
    auto window = std::make_unique<MainWindow>(std::move(options));
    window->startUp();
    return window;
  }

  static QComboBox* list(QWidget* w) {
    return w->findChild<QComboBox*>("traditionalModeList");
  }
  static QCheckBox* check(QWidget* w) {
    return w->findChild<QCheckBox*>("traditionalCheck");
  }
  // The characters of the one column the window shows for source.
  static QString converted(QWidget* w, const QString& source) {
    w->findChild<QPlainTextEdit*>("sourceBox")->setPlainText(source);
    QTest::mouseClick(w->findChild<QPushButton*>("convertButton"),
                      Qt::LeftButton);
    auto* window = qobject_cast<MainWindow*>(w);
    if (!QTest::qWaitFor([window] { return !window->isConverting(); }, 30000))
      return QString();  // never finished: no column
    QString column;
    for (const QString& line : w->findChild<QPlainTextEdit*>("resultBox")
                                   ->toPlainText()
                                   .split(u'\n')) {
      if (line.size() == 3 && line[0] == u'║') column += line[1];
    }
    return column;
  }

  std::unique_ptr<QTemporaryDir> dir_;
  QStringList messages_;
  MessageSink savedSink_;
};

void TraditionalModeListTest::eachWayConverts_data() {
  QTest::addColumn<bool>("ticked");
  QTest::addColumn<QString>("way");
  QTest::addColumn<QString>("pages");
  // 头发面条 in each way: the character table writes 頭發面條.
  QTest::newRow("unticked") << false << u("按词") << u("头发面条");
  QTest::newRow("逐字") << true << u("逐字") << u("頭發面條");
  QTest::newRow("按词") << true << u("按词") << u("頭髮麪條");
  QTest::newRow("台湾") << true << u("台湾") << u("頭髮麵條");
  QTest::newRow("香港") << true << u("香港") << u("頭髮麪條");
}

void TraditionalModeListTest::eachWayConverts() {
  QFETCH(bool, ticked);
  QFETCH(QString, way);
  QFETCH(QString, pages);
  auto window = startedWindow(u("选=假\n"));
  QVERIFY(window);
  QComboBox* ways = list(window.get());
  QCOMPARE(ways->count(), 4);
  QVERIFY(!ways->isEnabled());  // usable only while the box is ticked
  QTest::mouseClick(check(window.get()), Qt::LeftButton);
  QVERIFY(ways->isEnabled());
  // Chosen from the keyboard, as a user would.
  ways->setFocus();
  QTest::keyClick(ways, Qt::Key_Home);
  while (ways->currentText() != way && ways->currentIndex() < 3) {
    QTest::keyClick(ways, Qt::Key_Down);
  }
  QCOMPARE(ways->currentText(), way);
  if (!ticked) {
    QTest::mouseClick(check(window.get()), Qt::LeftButton);
    QVERIFY(!ways->isEnabled());
  }
  QCOMPARE(window->traditionalMode(),
           ticked ? parseTraditionalModeName(fromQString(way).text.bytes())
                        .value_or(TraditionalMode::kOff)
                  : TraditionalMode::kOff);
  QCOMPARE(converted(window.get(), u("头发面条")), pages);
  QVERIFY(messages_.isEmpty());
}

void TraditionalModeListTest::restoresAndSavesTheWay_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("chosen");
  QTest::newRow("按词") << u("选=真\n方式=按词\n") << u("按词") << u("香港");
  QTest::newRow("香港, box unticked")
      << u("选=假\n方式=香港\n") << u("香港") << u("台湾");
  QTest::newRow("none stored") << u("选=真\n") << u("逐字") << u("按词");
  QTest::newRow("a name of no way")
      << u("选=真\n方式=繁体\n") << u("逐字") << u("逐字");
}

void TraditionalModeListTest::restoresAndSavesTheWay() {
  QFETCH(QString, stored);
  QFETCH(QString, shown);
  QFETCH(QString, chosen);
  auto window = startedWindow(stored);
  QVERIFY(window);
  QCOMPARE(list(window.get())->currentText(), shown);
  QCOMPARE(list(window.get())->isEnabled(), check(window.get())->isChecked());
  list(window.get())->setCurrentText(chosen);
  QTest::keyClick(window.get(), Qt::Key_Escape);  // closes and saves
  const std::string path = fromQString(mainPath()).text.bytes();
  QCOMPARE(
      toQString(readValue(path, keys::kTextSection, keys::kTraditionalWayKey)),
      chosen);
  // The check box keeps its own key; a closed window's way is what a
  // conversion elsewhere (export, the next start) reads.
  const TraditionalMode way =
      *parseTraditionalModeName(fromQString(chosen).text.bytes());
  QCOMPARE(readTraditionalMode(path),
           stored.contains(u("选=真")) ? way : TraditionalMode::kOff);
}

}  // namespace calvane

CALVANE_UI_TEST(traditional_mode_list_test, calvane::TraditionalModeListTest);
#include "traditional_mode_list_test.moc"
