// A border designed in the editor panel of the real main window, stored, and
// then used by a conversion in that window.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <memory>

#include "convert/conversion.h"
#include "convert/pages/border_set.h"
#include "render/qt_text.h"
#include "settings/ini_store.h"
#include "settings/settings_files.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/ui_test_util.h"
#include "ui/border_panel.h"
#include "ui/main_window.h"
#include "ui/show_message.h"

namespace calvane {
namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

class BorderPanelWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void customBorderUsedByAConversion();
  void escClosesThePanelNotTheWindow();
  void panelOpensBesideThePages();
  void pagesFollowTheBorderInUse();
  void symbolBoxesSayWhatTheyAreFor();

 private:
  template <typename T>
  T* control(const char* name) const {
    T* w = window_->findChild<T*>(name);
    if (w == nullptr) qFatal("no control %s", name);
    return w;
  }
  static void type(QWidget* w, const QString& s) {
    w->setFocus(Qt::MouseFocusReason);
    for (const QChar c : s)
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c),
                          Qt::NoModifier);
  }
  void convertAndWait() {
    QTest::mouseClick(control<QPushButton>("convertButton"), Qt::LeftButton);
    QTRY_VERIFY(!window_->isConverting());
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<MainWindow> window_;
  QStringList messages_;
  QStringList questions_;
  bool answer_ = true;
};

void BorderPanelWindowTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  setMessageSink([this](const QString& m) { messages_ << m; });
  setQuestionSink([this](const QString& q) {
    questions_ << q;
    return answer_;
  });
  // A page shape of two columns of five characters and "默认2" picked, as
  // an earlier run would have left them.
  const GbkText folder = fromQString(dir_->path()).text;
  fixSettingsPaths(folder);
  QVERIFY(writeValue(mainSettingsPath(), keys::kShapeSection, keys::kColumnsKey,
                     "2"));
  QVERIFY(writeValue(mainSettingsPath(), keys::kShapeSection, keys::kCharsKey,
                     "5"));
  QVERIFY(writeValue(mainSettingsPath(), keys::kBorderSection,
                     keys::kSelectedKey, "1"));
  MainWindowOptions options;
  options.programFolder = folder;
  options.makeWebView = [](QWidget* window) {
    auto* view = new QWidget(window);
    view->setObjectName("webView");
    return view;
  };
  options.navigatorFor = [](QWidget*, const QUrl&) {
    return Navigate([](const QUrl&) {});
  };
  window_ = std::make_unique<MainWindow>(std::move(options));
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  // Start-up converts the sample text.
  QTRY_VERIFY(!control<QPlainTextEdit>("resultBox")->toPlainText().isEmpty());
  QTRY_VERIFY(!window_->isConverting());
  QVERIFY(messages_.isEmpty());
}

void BorderPanelWindowTest::cleanup() {
  window_.reset();
  setMessageSink({});
  setQuestionSink({});
  dir_.reset();
  messages_.clear();
  questions_.clear();
  answer_ = true;
}

void BorderPanelWindowTest::customBorderUsedByAConversion() {
  auto* panel = control<BorderPanel>("borderPanel");
  auto* borderList = control<QComboBox>("borderList");
  auto* resultBox = control<QPlainTextEdit>("resultBox");
  QVERIFY(panel->isHidden());
  QTest::mouseClick(control<QPushButton>("customBorderButton"), Qt::LeftButton);
  QVERIFY(panel->isVisible());
  QCOMPARE(panel->pos(), QPoint(396, 202));

  // A heavy frame with stars in its corners and ASCII joins.
  const struct {
    const char* box;
    QString symbol;
  } symbols[] = {
      {"symbolBox_topLeft", u("★")},     {"symbolBox_top", u("━")},
      {"symbolBox_topRight", u("★")},    {"symbolBox_left", u("┃")},
      {"symbolBox_divider", "||"},       {"symbolBox_right", u("┃")},
      {"symbolBox_bottomLeft", u("★")},  {"symbolBox_bottom", u("━")},
      {"symbolBox_bottomRight", u("★")}, {"symbolBox_topJoin", "=="},
      {"symbolBox_bottomJoin", "=="},
  };
  for (const auto& [box, symbol] : symbols)
    type(panel->findChild<QLineEdit*>(box), symbol);
  type(panel->findChild<QComboBox*>("customNameBox"), u("星框"));
  QTest::mouseClick(panel->findChild<QPushButton*>("addButton"),
                    Qt::LeftButton);
  QCOMPARE(messages_, QStringList{u("添加成功！")});
  QCOMPARE(borderList->count(), 4);
  QCOMPARE(borderList->itemText(3), u("星框"));
  // The border that was picked ("默认2") still is, so the next conversion
  // goes ahead with it.
  QCOMPARE(borderList->currentIndex(), 1);
  QTest::mouseClick(panel->findChild<QPushButton*>("closePanelButton"),
                    Qt::LeftButton);
  QVERIFY(panel->isHidden());

  auto* sourceBox = control<QPlainTextEdit>("sourceBox");
  sourceBox->setPlainText(u("春眠不觉晓\n处处闻啼鸟"));
  messages_.clear();
  convertAndWait();
  QVERIFY(messages_.isEmpty());
  QCOMPARE(resultBox->toPlainText().split('\n').value(0), u("┏━┯━┓"));

  borderList->setCurrentIndex(3);
  messages_.clear();
  convertAndWait();
  QVERIFY(messages_.isEmpty());
  const QStringList lines = resultBox->toPlainText().split('\n');
  QCOMPARE(lines.value(0), u("★━==━★"));
  QCOMPARE(lines.value(1), u("┃处||春┃"));
  QCOMPARE(lines.value(6), u("★━==━★"));

  // Exactly the pages the conversion makes with the stored set.
  const GbkText stored = readValue(
      customBordersPath(), fromQString(u("星框")).text, keys::kCustomKey);
  const std::optional<BorderSet> set = parseBorderSet(stored);
  QVERIFY(set.has_value());
  const ConversionResult expected = convertToPages(
      fromQStringWithCrLf(sourceBox->toPlainText()).text, TraditionalMode::kOff,
      PageShape{2, 5}, *set, [] { return true; });
  QCOMPARE(resultBox->toPlainText(),
           toQString(expected.pages).replace("\r\n", "\n"));
}

// Esc in the panel closes the panel and keeps the window; a design not yet
// stored is asked about first. Esc elsewhere still closes the window.
void BorderPanelWindowTest::escClosesThePanelNotTheWindow() {
  auto* panel = control<BorderPanel>("borderPanel");
  auto* topLeft = panel->findChild<QLineEdit*>("symbolBox_topLeft");
  auto* name = panel->findChild<QComboBox*>("customNameBox");
  const auto openWithCtrlB = [&] {
    QTest::keyClick(control<QPlainTextEdit>("sourceBox"), Qt::Key_B,
                    Qt::ControlModifier);
    QVERIFY(panel->isVisible());
  };

  // Nothing typed: Esc right after Ctrl+B, where the keys go, closes the
  // panel at once: Ctrl+B put the focus in its first box.
  openWithCtrlB();
  QCOMPARE(QApplication::focusWidget(), topLeft);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QVERIFY(panel->isHidden());
  QVERIFY(window_->isVisible());
  QVERIFY(questions_.isEmpty());

  // A symbol typed: asked; "cancel" keeps the panel and the symbol, from
  // whichever control of the panel has the focus.
  openWithCtrlB();
  type(topLeft, u("卍"));
  answer_ = false;
  for (QWidget* focused :
       {static_cast<QWidget*>(topLeft), static_cast<QWidget*>(name),
        static_cast<QWidget*>(
            panel->findChild<QPlainTextEdit*>("previewBox"))}) {
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Escape);
  }
  QCOMPARE(questions_.size(), 3);
  QVERIFY(questions_[0].contains(u("关闭")));
  QVERIFY(panel->isVisible());
  QCOMPARE(topLeft->text(), u("卍"));
  answer_ = true;
  QTest::keyClick(topLeft, Qt::Key_Escape);
  QCOMPARE(questions_.size(), 4);
  QVERIFY(panel->isHidden());
  QVERIFY(window_->isVisible());
  QVERIFY(messages_.isEmpty());

  // The symbols of a stored border under its own name: nothing to lose.
  QVERIFY(writeValue(customBordersPath(), fromQString(u("星框")).text,
                     keys::kCustomKey, builtInBorders()[1].text));
  openWithCtrlB();
  const std::optional<BorderSet> set = parseBorderSet(builtInBorders()[1].text);
  for (std::size_t i = 0; i < BorderSet::kSymbolCount; ++i) {
    testing::symbolBox(panel, static_cast<int>(i))
        ->setText(toQString(set->symbol(i)));
  }
  name->setEditText(u("星框"));
  QTest::keyClick(name, Qt::Key_Escape);
  QCOMPARE(questions_.size(), 4);
  QVERIFY(panel->isHidden());

  // Esc outside the panel closes the window, open panel or not.
  openWithCtrlB();
  QTest::keyClick(control<QPlainTextEdit>("sourceBox"), Qt::Key_Escape);
  QVERIFY(!window_->isVisible());
}

// The panel opens where it covers none of the pages shown: beside narrow
// pages, over the web view when the pages fill the result box.
void BorderPanelWindowTest::panelOpensBesideThePages() {
  auto* panel = control<BorderPanel>("borderPanel");
  auto* resultBox = control<QPlainTextEdit>("resultBox");
  const auto pagesShown = [&] {
    QTextCursor lineEnd(resultBox->document());
    lineEnd.movePosition(QTextCursor::EndOfLine);
    const QRect viewport(resultBox->viewport()->mapTo(window_.get(), QPoint()),
                         resultBox->viewport()->size());
    QRect pages = viewport;
    pages.setRight(std::min(
        viewport.right(),
        resultBox->viewport()
            ->mapTo(window_.get(), resultBox->cursorRect(lineEnd).topRight())
            .x()));
    return pages;
  };
  for (const char* columns : {"8", "30"}) {
    QTest::mouseClick(control<QPushButton>("closePanelButton"), Qt::LeftButton);
    control<QLineEdit>("columnsBox")->setText(QString::fromLatin1(columns));
    convertAndWait();
    QTest::keyClick(control<QPlainTextEdit>("sourceBox"), Qt::Key_B,
                    Qt::ControlModifier);
    QVERIFY(panel->isVisible());
    QVERIFY2(!panel->geometry().intersects(pagesShown()), columns);
    QVERIFY(window_->rect().contains(panel->geometry()));
  }
}

// Replacing the symbols of the border in use, or deleting it (the first
// built-in takes its place), converts the pages again by itself.
void BorderPanelWindowTest::pagesFollowTheBorderInUse() {
  auto* panel = control<BorderPanel>("borderPanel");
  auto* borderList = control<QComboBox>("borderList");
  auto* name = panel->findChild<QComboBox*>("customNameBox");
  const auto firstLine = [&] {
    return control<QPlainTextEdit>("resultBox")
        ->toPlainText()
        .section(u'\n', 0, 0);
  };
  // Stores the symbols (the text form of a set) under 星框.
  const auto store = [&](const QString& symbols) {
    const QStringList parts = symbols.split(u' ');
    for (int i = 0; i < 11; ++i) {
      testing::symbolBox(panel, i)->setText(parts[i]);
    }
    name->setEditText(u("星框"));
    QTest::mouseClick(panel->findChild<QPushButton*>("addButton"),
                      Qt::LeftButton);
  };
  QTest::mouseClick(control<QPushButton>("customBorderButton"), Qt::LeftButton);
  store(u("★ ━ ★ ┃ || ┃ ★ ━ ★ == =="));
  borderList->setCurrentIndex(3);
  QTRY_COMPARE(firstLine(), u("★━==━★"));

  store(u("◆ ━ ◆ ┃ || ┃ ◆ ━ ◆ == =="));
  QCOMPARE(questions_.size(), 1);  // replace it?
  QCOMPARE(borderList->currentIndex(), 3);
  QTRY_COMPARE(firstLine(), u("◆━==━◆"));

  name->setCurrentIndex(0);
  QTest::mouseClick(panel->findChild<QPushButton*>("deleteButton"),
                    Qt::LeftButton);
  QCOMPARE(borderList->currentIndex(), 0);
  QTRY_COMPARE(firstLine(), u("╔═╤═╗"));
  QCOMPARE(messages_,
           QStringList({u("添加成功！"), u("替换成功！"), u("删除成功！")}));
}

void BorderPanelWindowTest::symbolBoxesSayWhatTheyAreFor() {
  auto* panel = control<BorderPanel>("borderPanel");
  const struct {
    const char* box;
    const char* name;
  } expected[] = {{"symbolBox_topLeft", "左上角"},
                  {"symbolBox_top", "上边"},
                  {"symbolBox_divider", "竖行之间的分隔线"},
                  {"symbolBox_bottomRight", "右下角"},
                  {"symbolBox_bottomJoin", "下连接（下边与分隔线相接处）"}};
  for (const auto& [box, name] : expected) {
    QCOMPARE(panel->findChild<QLineEdit*>(box)->toolTip(), u(name));
    QCOMPARE(panel->findChild<QLineEdit*>(box)->accessibleName(), u(name));
  }
  const auto boxes = panel->findChildren<QLineEdit*>(
      QRegularExpression(QStringLiteral("^symbolBox_")));
  QCOMPARE(boxes.size(), 11);
  for (const QLineEdit* box : boxes) QVERIFY(!box->toolTip().isEmpty());
}

}  // namespace calvane

CALVANE_UI_TEST(border_panel_window_test, calvane::BorderPanelWindowTest);
#include "border_panel_window_test.moc"
