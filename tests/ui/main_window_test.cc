// The main window driven as a user drives it: typing into its boxes,
// clicking its buttons, pressing Esc, with the settings files in a fresh
// temporary program folder per test. Messages are recorded instead of
// shown, the web view is a plain widget and its navigation a recorder.
#include "ui/main_window.h"

#include <iconv.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "convert/conversion.h"
#include "convert/normalise.h"
#include "convert/pages/border_set.h"
#include "render/qt_text.h"
#include "settings/ini_store.h"
#include "settings/settings_files.h"
#include "settings/traditional_setting.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/ui_test_util.h"
#include "text/gbk_codec.h"
#include "ui/number_box.h"
#include "ui/page_actions.h"
#include "ui/page_font.h"
#include "ui/qt_translations.h"
#include "ui/show_message.h"
#include "ui/site_link.h"
#include "ui/web_pages.h"
#include "version.h"

namespace calvane {
namespace {

using testing::type;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }
GbkText gbk(const QString& s) { return fromQString(s).text; }

const QString kMainFile = u("Calvane配置.ini");
const QString kCustomFile = u("自定义配置.ini");

// Texts as the user reads them.
const QString kIdle = u("请在上面输入要转换的文本↑↑");
const QString kConverting = u("正在转换中……");
const QString kColumnsBelowOne = u("竖行数不能小于1！");
const QString kCharsBelowOne = u("每竖行字数不能小于1！");
const QString kSourceEmpty = u("请在上面输入要转换的文本！");
const QString kNoBorder = u("请选择边框！");
const QString kBorderIncomplete = u("所选边框的设置不完整，请重新选择边框！");
const QString kTooLarge = u("页面太大，请减少竖行数或每竖行字数！");
const QStringList kBuiltInNames = {u("默认1"), u("默认2"), u("默认3")};

// The worked example of the layout: columns 2, characters 3, border 默认1,
// source 一二三四五 / 六.
const QString kExampleSource = u("一二三四五\n六");
const QString kExamplePages =
    u("╔═╤═╗\n║四│一║\n║五│二║\n║　│三║\n╚═╧═╝\n"
      "╔═╤═╗\n║　│六║\n║　│　║\n║　│　║\n╚═╧═╝\n");

// A custom border of two-ASCII-character symbols.
const char* const kDashBorder = "+- -- -+ || !! || +- -- -+ -+ -+";

const QRegularExpression kSecondsTitle(u("^\\d+(\\.\\d{1,3})?秒$"));

// The pages a conversion of source makes, as the result box shows them.
QString pagesOf(const QString& source, int columns, int chars,
                std::string_view borderText,
                TraditionalMode traditional = TraditionalMode::kOff,
                ColumnBreaks breaks = ColumnBreaks::kAnywhere) {
  const std::optional<BorderSet> border = parseBorderSet(borderText);
  if (!border) return QString();
  const ConversionResult result = convertToPages(
      fromQStringWithCrLf(source).text, traditional, PageShape{columns, chars},
      *border, [] { return true; }, breaks);
  QString text = toQString(result.pages);
  text.replace(u("\r\n"), u("\n"));
  return text;
}

std::string_view builtIn(int i) { return builtInBorders()[i].text; }

void writeGbkFile(const QString& path, const QString& content) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  const GbkText bytes = gbk(content);
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

QString readGbkFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  const QByteArray bytes = file.readAll();
  return toQString(std::string_view(bytes.constData(), bytes.size()));
}

QString focusedName() {
  const QWidget* w = QApplication::focusWidget();
  return w ? w->objectName() : QString();
}

QStringList entries(const QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
  return texts;
}

// The two phases of a running conversion a test can hold it in: before any
// page has come (the result box hidden), and with the first pages shown and
// more to come.
enum class Phase { kPlacing, kFilling };

// A source whose pages (2 columns of 3) take more than one block of the
// conversion (64 KiB of GBK), so that some come before others.
const QString kLongSource(40000, u'甲');

// Clicks the convert button of window and waits until the conversion is
// done (at once for a refused one).
void waitForConversion(MainWindow* window) {
  QTRY_VERIFY_WITH_TIMEOUT(!window->isConverting(), 30000);
}

// Starts window up (which converts the source text) and waits until the
// conversion is done.
void startUpAndWait(MainWindow* window) {
  window->startUp();
  waitForConversion(window);
}

void convertAndWait(MainWindow* window) {
  QTest::mouseClick(window->findChild<QPushButton*>("convertButton"),
                    Qt::LeftButton);
  waitForConversion(window);
}

// Starts a conversion of window with start (a click of the convert button,
// or startUp) and holds it at gate in phase; runs action there (which may
// destroy the window), lets the conversion go on and waits for it to end.
void duringConversion(MainWindow* window, testing::ConversionGate& gate,
                      Phase phase, const std::function<void()>& start,
                      const std::function<void()>& action) {
  const QPointer<MainWindow> watch(window);
  gate.shut(phase == Phase::kFilling ? 1 : 0);
  start();
  QTRY_VERIFY_WITH_TIMEOUT(gate.holding(), 30000);
  if (phase == Phase::kFilling) {
    const auto* box = window->findChild<QPlainTextEdit*>("resultBox");
    QTRY_VERIFY_WITH_TIMEOUT(box->isVisible() && !box->document()->isEmpty(),
                             30000);
  }
  QVERIFY(window->isConverting());
  action();
  gate.open();
  if (watch) QTRY_VERIFY_WITH_TIMEOUT(!watch->isConverting(), 30000);
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void windowFrameAndControls();
  void coloursAndEngravedStatus();
  void numberBoxTyping_data();
  void numberBoxTyping();
  void numberBoxPasteAndFocusOut();
  void wholeNumberText_data();
  void wholeNumberText();
  void checksRefuseAndFocus_data();
  void checksRefuseAndFocus();
  void conversionShowsPagesAndSeconds_data();
  void conversionShowsPagesAndSeconds();
  void widePagesScrollSidewaysFromTheTop();
  void replacedCharactersAreNamed_data();
  void replacedCharactersAreNamed();
  void charactersGbkCannotHoldAreKept();
  void refusalsAfterTheChecks_data();
  void refusalsAfterTheChecks();
  void convertingStateWhileItRuns();
  void pagesFollowTheSettings_data();
  void pagesFollowTheSettings();
  void settingsBeingTypedAreNotRefusedAloud();
  void firstPagesShowWhileTheRestComes();
  void nestedRequests_data();
  void nestedRequests();
  void closingDuringAConversion_data();
  void closingDuringAConversion();
  void destroyingDuringAConversion_data();
  void destroyingDuringAConversion();
  void escClosesLikeTheCloseBox_data();
  void escClosesLikeTheCloseBox();
  void copyPutsThePagesOnTheClipboard();
  void copyDuringTheFirstConversionSaysItRuns();
  void firstStartInAnEmptyFolder();
  void damagedPageShapeIsResetQuietly_data();
  void damagedPageShapeIsResetQuietly();
  void draftKeptAcrossARestart();
  void draftSavedWhileTheTextChanges();
  void unreadableDraftIsLeftAndTheSampleShown();
  void offlinePageWhileThePublisherIsAPlaceholder();
  void siteLinkWithoutABrowserSaysSo();
  void restoresTheLastRun();
  void restoredSelectionAndOption_data();
  void restoredSelectionAndOption();
  void settingsSavedAsUtf8AreReadAndRewrittenInGbk_data();
  void settingsSavedAsUtf8AreReadAndRewrittenInGbk();
  void shutDownSavesWhatTheUserSet();
  void kinsokuKeepsMarksOffColumnTopsAndIsRemembered();
  void everyLineOfEveryPageIsEquallyWide();
  void growsWithTheWindow();
  void webViewCanBeMadeSmallerOrFolded();
  void placementIsRemembered_data();
  void placementIsRemembered();
  void unusablePlacementIsNotTaken();
  void keysWorkFromEveryControl_data();
  void keysWorkFromEveryControl();
  void tooltipsNameTheKeys();
  void openingAFileInEachEncoding_data();
  void openingAFileInEachEncoding();
  void filesThatCannotBeOpened_data();
  void filesThatCannotBeOpened();
  void droppingAFileOpensIt();
  void savingThePages_data();
  void savingThePages();
  void savingWithNothingToSave();
  void ourDialogsSpeakChinese();

 private:
  // A window on the scratch folder (not started up yet).
  std::unique_ptr<MainWindow> makeWindow() {
    MainWindowOptions options;
    options.programFolder = gbk(dir_->path());
    options.makeWebView = [](QWidget* window) {
      auto* view = new QWidget(window);
      view->setObjectName("webView");
      view->setGeometry(8, 404, 808, 232);
      return view;
    };
    options.navigatorFor = [this](QWidget*, const QUrl&) {
      return [this](const QUrl& address) { navigations_ << address; };
    };
    options.beforeConversionBlock = gate_.hook();
    options.draftIntervalMs = 200;
    options.fileDialogs.askOpenPath = [this](QWidget*) {
      ++dialogsShown_;
      return openPath_;
    };
    options.fileDialogs.askSaveTarget =
        [this](QWidget*) -> std::optional<SaveTarget> {
      ++dialogsShown_;
      return saveTarget_;
    };
    return std::make_unique<MainWindow>(std::move(options));
  }
  // A started, shown and active window with the page shape 2 x 3, border
  // 默认1 and the worked example converted.
  std::unique_ptr<MainWindow> readyWindow() {
    writeGbkFile(mainPath(), u("[行列]\n行=2\n字=3\n[边框]\n所选=0\n"));
    auto window = makeWindow();
    window->show();
    startUpAndWait(window.get());
    if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
    source(window.get())->setPlainText(kExampleSource);
    convertAndWait(window.get());
    messages_.clear();
    return window;
  }

  // After a refused conversion of a readyWindow: only the message was
  // shown and the focus moved; the earlier pages, the status line and the
  // title are as they were.
  void expectRefusal(MainWindow* window, const QString& message,
                     const QString& focused, const QString& title) {
    QCOMPARE(messages_, QStringList{message});
    QTRY_COMPARE(focusedName(), focused);
    QCOMPARE(result(window)->toPlainText(), kExamplePages);
    QVERIFY(result(window)->isVisible());
    QCOMPARE(status(window)->text(), kIdle);
    QCOMPARE(window->windowTitle(), title);
  }

  template <typename T>
  static T* child(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(name);
    if (found == nullptr) qFatal("no control %s", name);
    return found;
  }
  static QPlainTextEdit* source(QWidget* w) {
    return child<QPlainTextEdit>(w, "sourceBox");
  }
  static QPlainTextEdit* result(QWidget* w) {
    return child<QPlainTextEdit>(w, "resultBox");
  }
  static NumberBox* columns(QWidget* w) {
    return child<NumberBox>(w, "columnsBox");
  }
  static NumberBox* chars(QWidget* w) {
    return child<NumberBox>(w, "charsBox");
  }
  static QComboBox* borders(QWidget* w) {
    return child<QComboBox>(w, "borderList");
  }
  static QCheckBox* traditional(QWidget* w) {
    return child<QCheckBox>(w, "traditionalCheck");
  }
  static QLabel* status(QWidget* w) { return child<QLabel>(w, "statusLabel"); }
  static QPushButton* button(QWidget* w, const char* name) {
    return child<QPushButton>(w, name);
  }

  QString mainPath() const { return QDir(dir_->path()).filePath(kMainFile); }
  QString customPath() const {
    return QDir(dir_->path()).filePath(kCustomFile);
  }
  // A value of the main settings file, read as the program reads it.
  QString stored(std::string_view section, std::string_view key) const {
    return toQString(readValue(gbk(mainPath()), section, key));
  }

  QString filePath(const QString& name) const {
    return QDir(dir_->path()).filePath(name);
  }
  void writeBytes(const QString& name, const QByteArray& bytes) const {
    QFile file(filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  QByteArray readBytes(const QString& name) const {
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  std::unique_ptr<QTemporaryDir> dir_;
  QStringList messages_;
  // Every window's conversions pass here; open but while a test holds one.
  testing::ConversionGate gate_;
  QList<QUrl> navigations_;
  MessageSink savedSink_;
  // What the fake file dialogs answer, and how often they were asked.
  QString openPath_;
  std::optional<SaveTarget> saveTarget_;
  int dialogsShown_ = 0;
};

void MainWindowTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  messages_.clear();
  navigations_.clear();
  openPath_.clear();
  saveTarget_.reset();
  dialogsShown_ = 0;
  savedSink_ = setMessageSink([this](const QString& m) { messages_ << m; });
}

void MainWindowTest::cleanup() {
  setMessageSink(savedSink_);
  dir_.reset();
}

void MainWindowTest::windowFrameAndControls() {
  auto window = makeWindow();
  QCOMPARE(window->windowTitle(), QString::fromLatin1(kProgramNameAndVersion));
  // No frame on this platform: the client area is the whole outer size. It
  // can grow (and be maximised), but not shrink below its start size.
  QCOMPARE(window->size(), QSize(826, 583));
  QCOMPARE(window->minimumSize(), QSize(826, 583));
  QVERIFY(window->maximumWidth() > 4000 && window->maximumHeight() > 4000);
  const Qt::WindowFlags flags = window->windowFlags();
  QVERIFY(flags & Qt::WindowMinimizeButtonHint);
  QVERIFY(flags & Qt::WindowMaximizeButtonHint);
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(flags & Qt::WindowSystemMenuHint);
  const QRect screen = window->screen()->availableGeometry();
  QCOMPARE(window->frameGeometry().center(), screen.center());

  struct Control {
    const char* name;
    const char* kind;
    QRect place;
  };
  // From back to front.
  const Control controls[] = {
      {"backdropTop", "QLabel", {-6, -6, 840, 102}},
      {"backdropLower", "QLabel", {-6, 85, 840, 500}},
      // The settings row: the prompt under the boxes that lie in its
      // blanks, the site link under "避头尾".
      {"promptLabel", "QLabel", {16, 18, 266, 19}},
      {"columnsBox", "calvane::NumberBox", {44, 16, 28, 18}},
      {"charsBox", "calvane::NumberBox", {151, 16, 28, 18}},
      {"traditionalCheck", "QCheckBox", {410, 16, 87, 18}},
      {"traditionalModeList", "QComboBox", {493, 15, 51, 20}},
      {"borderList", "QComboBox", {289, 16, 106, 18}},
      {"siteLink", "calvane::SiteLink", {544, 16, 256, 16}},
      {"kinsokuCheck", "QCheckBox", {552, 16, 64, 18}},
      {"sourceBox", "QPlainTextEdit", {16, 48, 788, 112}},
      // The status line under its buttons and the tabs.
      {"statusLabel", "QLabel", {18, 158, 788, 24}},
      {"convertButton", "QPushButton", {192, 161, 64, 24}},
      {"copyButton", "QPushButton", {256, 161, 64, 24}},
      {"customBorderButton", "QPushButton", {320, 161, 76, 24}},
      {"exportButton", "QPushButton", {396, 161, 64, 24}},
      {"copyPictureButton", "QPushButton", {460, 161, 64, 24}},
      {"resultBox", "QPlainTextEdit", {16, 185, 788, 218}},
      // Over the result box, shown when its tab is chosen: the preview and
      // the style's panel beside it.
      {"previewRoom", "QWidget", {16, 185, 788, 218}},
      {"resultTabs", "QTabBar", {528, 161, 104, 24}},
      // The page style, right of the tabs.
      {"styleLabel", "QLabel", {644, 163, 30, 20}},
      {"styleTabs", "QTabBar", {674, 161, 104, 24}},
      {"borderPanel", "calvane::BorderPanel", {396, 218, 348, 144}},
      {"webView", "QWidget", {8, 404, 808, 232}},
      // Over the web view's top edge: the bar that shares the room.
      {"webSplitter", "calvane::SplitHandle", {8, 404, 808, 6}},
  };
  QStringList order;
  for (QObject* o : window->children()) {
    if (o->isWidgetType() && !o->objectName().isEmpty())
      order << o->objectName();
  }
  QStringList expectedOrder;
  for (const Control& c : controls) {
    expectedOrder << c.name;
    QWidget* w = child<QWidget>(window.get(), c.name);
    QVERIFY2(w->inherits(c.kind), c.name);
    QCOMPARE(w->geometry(), c.place);
  }
  QCOMPARE(order, expectedOrder);
  QVERIFY(child<QWidget>(window.get(), "borderPanel")->isHidden());

  // Initial contents.
  QCOMPARE(columns(window.get())->text(), u("10"));
  QCOMPARE(chars(window.get())->text(), u("10"));
  QCOMPARE(entries(borders(window.get())), kBuiltInNames);
  QCOMPARE(borders(window.get())->currentIndex(), -1);
  QVERIFY(!borders(window.get())->isEditable());
  QCOMPARE(traditional(window.get())->text(), u("转为繁体字"));
  QVERIFY(!traditional(window.get())->isChecked());
  QCOMPARE(status(window.get())->text(), kIdle);
  QCOMPARE(button(window.get(), "convertButton")->text(), u("点击转换"));
  QCOMPARE(button(window.get(), "copyButton")->text(), u("复制文本"));
  QCOMPARE(button(window.get(), "customBorderButton")->text(), u("自定义边框"));
  QCOMPARE(child<QLabel>(window.get(), "promptLabel")->text(),
           u("每页      竖行，每竖行      个字。 选择边框：             "));
  QVERIFY(child<QLabel>(window.get(), "backdropTop")->text().isEmpty());
  QVERIFY(child<QLabel>(window.get(), "backdropLower")->text().isEmpty());
  QVERIFY(result(window.get())->toPlainText().isEmpty());
  // The sample: two short lines, then one long line that wraps.
  const QStringList sample = source(window.get())->toPlainText().split(u'\n');
  QCOMPARE(sample.size(), 3);
  QVERIFY(sample[0].size() < 10 && sample[1].size() < 10);
  const QFontMetrics sourceMetrics(source(window.get())->font());
  QVERIFY(sourceMetrics.horizontalAdvance(sample[2]) > 788);

  // Wrapping, scroll bars and fonts of the two text boxes.
  QPlainTextEdit* src = source(window.get());
  QPlainTextEdit* res = result(window.get());
  QCOMPARE(src->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QCOMPARE(src->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(src->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(res->lineWrapMode(), QPlainTextEdit::NoWrap);
  QCOMPARE(res->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(res->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QVERIFY(!src->isReadOnly() && !res->isReadOnly());
  QCOMPARE(src->font().pixelSize(), 12);
  QCOMPARE(res->font().pixelSize(), 14);
  QCOMPARE(QFontInfo(res->font()).family(), pageFont(14).family());
  QCOMPARE(QFontInfo(src->font()).family(), pageFont(12).family());
  QCOMPARE(columns(window.get())->maxBytes(), 2);
}

void MainWindowTest::coloursAndEngravedStatus() {
  auto window = makeWindow();
  const QImage image = window->grab().toImage();
  // The settings band: plain pale blue, behind the prompt as well.
  QCOMPARE(QColor(image.pixel(4, 4)), QColor(240, 248, 255));
  QCOMPARE(QColor(image.pixel(20, 20)), QColor(240, 248, 255));
  // The lower backdrop, seen in the left margin: pale at its top edge and
  // growing bluer downwards, through light blue at its middle.
  const auto red = [&](int y) { return QColor(image.pixel(4, y)).red(); };
  QVERIFY(qAbs(red(86) - 240) <= 2);
  QVERIFY(red(200) < red(120) && red(300) < red(200) && red(400) < red(300));
  const QColor middle(image.pixel(4, 335));  // the middle of 85..585
  QVERIFY(qAbs(middle.red() - 193) <= 2 && qAbs(middle.green() - 223) <= 2);
  for (int y : {120, 300, 400}) QCOMPARE(QColor(image.pixel(4, y)).blue(), 255);

  // The status line: shaded from pale at its top to light blue at its
  // bottom, its text blue over a white copy one pixel right and down.
  QLabel* label = status(window.get());
  const QImage line = label->grab().toImage();
  QVERIFY(qAbs(QColor(line.pixel(line.width() - 2, 0)).red() - 240) <= 3);
  QVERIFY(qAbs(QColor(line.pixel(line.width() - 2, line.height() - 1)).red() -
               193) <= 3);
  int blue = 0, whiteBelowRight = 0;
  for (int y = 0; y + 1 < line.height(); ++y) {
    for (int x = 0; x + 1 < line.width(); ++x) {
      if (QColor(line.pixel(x, y)) != QColor(0, 0, 255)) continue;
      ++blue;
      if (QColor(line.pixel(x + 1, y + 1)) == QColor(Qt::white))
        ++whiteBelowRight;
    }
  }
  QVERIFY(blue > 50);
  QVERIFY(whiteBelowRight > 10);
  // The text ends before the buttons that lie on the line.
  const QFontMetrics metrics(label->font());
  QVERIFY(label->x() + metrics.horizontalAdvance(kIdle) < 192);
  QVERIFY(label->x() + metrics.horizontalAdvance(u("已将1234567个字符换成〓")) <
          192);
}

void MainWindowTest::numberBoxTyping_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::newRow("letters are swallowed") << u("abc") << QString();
  QTest::newRow("two bytes at most") << u("123") << u("12");
  QTest::newRow("digits and minus pass") << u("a-x7") << u("-7");
  QTest::newRow("full-width digits are swallowed") << u("３４") << QString();
  QTest::newRow("Chinese is swallowed") << u("三5") << u("5");
  QTest::newRow("punctuation is swallowed") << u(".+, 9") << u("9");
}

void MainWindowTest::numberBoxTyping() {
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  auto window = makeWindow();
  window->show();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  NumberBox* box = columns(window.get());
  box->clear();
  type(box, typed);
  QCOMPARE(box->text(), shown);
  // Control keys work as usual.
  QTest::keyClick(box, Qt::Key_Backspace);
  QCOMPARE(box->text(), shown.left(shown.size() - 1));
}

void MainWindowTest::numberBoxPasteAndFocusOut() {
  auto window = makeWindow();
  window->show();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  NumberBox* box = chars(window.get());
  // Pasted text is not filtered, only held to two bytes...
  QApplication::clipboard()->setText(u("abc"));
  box->clear();
  box->setFocus();
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(box->text(), u("ab"));
  // ...until the box loses the focus.
  columns(window.get())->setFocus();
  QTRY_VERIFY(columns(window.get())->hasFocus());
  QCOMPARE(box->text(), QString());

  // What an input method commits is typed text: filtered like keys.
  columns(window.get())->clear();
  QInputMethodEvent commit;
  commit.setCommitString(u("三4-"));
  QApplication::sendEvent(columns(window.get()), &commit);
  QCOMPARE(columns(window.get())->text(), u("4-"));

  const struct {
    const char* before;
    const char* after;
  } cases[] = {{"07", "7"},  {"0", ""},          {"-", ""},  {"00", ""},
               {"-3", "-3"}, {"12345", "12345"}, {"3x", "3"}};
  for (const auto& c : cases) {
    box->setText(u(c.before));  // set by the program: any length
    QCOMPARE(box->text(), u(c.before));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    columns(window.get())->setFocus();
    QTRY_VERIFY(!box->hasFocus());
    QCOMPARE(box->text(), u(c.after));
  }
}

void MainWindowTest::wholeNumberText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("rewritten");
  QTest::newRow("empty") << QString() << QString();
  QTest::newRow("zero") << u("0") << QString();
  QTest::newRow("minus alone") << u("-") << QString();
  QTest::newRow("minus zero") << u("-0") << QString();
  QTest::newRow("leading zero") << u("05") << u("5");
  QTest::newRow("negative") << u("-3") << u("-3");
  QTest::newRow("plus sign") << u("+4") << u("4");
  QTest::newRow("leading blanks") << u(" \t 12") << u("12");
  QTest::newRow("digits then other") << u("12.9") << u("12");
  QTest::newRow("no digits") << u("ab") << QString();
  QTest::newRow("two signs") << u("--5") << QString();
  QTest::newRow("full-width digits are no digits") << u("３") << QString();
  QTest::newRow("largest") << u("2147483647") << u("2147483647");
  QTest::newRow("clamped above") << u("2147483648") << u("2147483647");
  QTest::newRow("smallest") << u("-2147483648") << u("-2147483648");
  QTest::newRow("clamped below")
      << u("-99999999999999999999999999") << u("-2147483648");
  QTest::newRow("far beyond 64 bits")
      << u("123456789012345678901234567890") << u("2147483647");
}

void MainWindowTest::wholeNumberText() {
  QFETCH(QString, text);
  QFETCH(QString, rewritten);
  QCOMPARE(toQString(calvane::wholeNumberText(gbk(text))), rewritten);
}

void MainWindowTest::checksRefuseAndFocus_data() {
  QTest::addColumn<QString>("columnsText");
  QTest::addColumn<QString>("charsText");
  QTest::addColumn<QString>("sourceText");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focused");
  const QString text = u("一二");
  QTest::newRow("columns empty")
      << u("") << u("3") << text << kColumnsBelowOne << u("columnsBox");
  QTest::newRow("columns no number")
      << u("x1") << u("3") << text << kColumnsBelowOne << u("columnsBox");
  QTest::newRow("columns below one")
      << u("0.5") << u("3") << text << kColumnsBelowOne << u("columnsBox");
  QTest::newRow("columns truncating to 0")
      << u("0.99999999") << u("3") << text << kColumnsBelowOne
      << u("columnsBox");
  QTest::newRow("chars below one")
      << u("2") << u("-1") << text << kCharsBelowOne << u("charsBox");
  QTest::newRow("both: only columns")
      << u("0") << u("0") << QString() << kColumnsBelowOne << u("columnsBox");
  QTest::newRow("source empty")
      << u("2") << u("3") << QString() << kSourceEmpty << u("sourceBox");
}

void MainWindowTest::checksRefuseAndFocus() {
  QFETCH(QString, columnsText);
  QFETCH(QString, charsText);
  QFETCH(QString, sourceText);
  QFETCH(QString, message);
  QFETCH(QString, focused);
  auto window = readyWindow();
  QVERIFY(window);
  const QString title = window->windowTitle();
  columns(window.get())->setText(columnsText);
  chars(window.get())->setText(charsText);
  source(window.get())->setPlainText(sourceText);
  convertAndWait(window.get());
  expectRefusal(window.get(), message, focused, title);
}

void MainWindowTest::conversionShowsPagesAndSeconds_data() {
  QTest::addColumn<QString>("columnsText");
  QTest::addColumn<int>("border");
  QTest::addColumn<bool>("isTraditional");
  QTest::addColumn<QString>("sourceText");
  QTest::addColumn<QString>("pages");
  QTest::newRow("worked example")
      << u("2") << 0 << false << kExampleSource << kExamplePages;
  // A text and the same text with a line break at its end: the same pages.
  QTest::newRow("final line break")
      << u("2") << 0 << false << kExampleSource + u("\n") << kExamplePages;
  QTest::newRow("columns truncated")
      << u("2.9") << 0 << false << kExampleSource << kExamplePages;
  QTest::newRow("border 2") << u("2") << 1 << false << kExampleSource
                            << pagesOf(kExampleSource, 2, 3, builtIn(1));
  QTest::newRow("border 3") << u("2") << 2 << false << kExampleSource
                            << pagesOf(kExampleSource, 2, 3, builtIn(2));
  QTest::newRow("custom border") << u("2") << 3 << false << kExampleSource
                                 << pagesOf(kExampleSource, 2, 3, kDashBorder);
  QTest::newRow("traditional, then the table")
      << u("2") << 0 << true << u("马(1)")
      << u("╔═╤═╗\n║︶│馬║\n║　│︵║\n║　│１║\n╚═╧═╝\n");
}

void MainWindowTest::conversionShowsPagesAndSeconds() {
  QFETCH(QString, columnsText);
  QFETCH(int, border);
  QFETCH(bool, isTraditional);
  QFETCH(QString, sourceText);
  QFETCH(QString, pages);
  writeGbkFile(customPath(), u("[点线]\n自定义=") + u(kDashBorder) + u("\n"));
  auto window = readyWindow();
  QVERIFY(window);
  QCOMPARE(entries(borders(window.get())).size(), 4);
  result(window.get())->setPlainText(u("earlier"));
  columns(window.get())->setText(columnsText);
  borders(window.get())->setCurrentIndex(border);
  traditional(window.get())->setChecked(isTraditional);
  source(window.get())->setPlainText(sourceText);
  window->setWindowTitle(u("before"));
  convertAndWait(window.get());
  QVERIFY(messages_.isEmpty());
  QCOMPARE(result(window.get())->toPlainText(), pages);
  QVERIFY(result(window.get())->isVisible());
  QCOMPARE(status(window.get())->text(), kIdle);
  QVERIFY2(kSecondsTitle.match(window->windowTitle()).hasMatch(),
           qPrintable(window->windowTitle()));
}

void MainWindowTest::widePagesScrollSidewaysFromTheTop() {
  auto window = readyWindow();
  QVERIFY(window);
  QPlainTextEdit* box = result(window.get());
  columns(window.get())->setText(u("60"));
  chars(window.get())->setText(u("10"));
  source(window.get())->setPlainText(kLongSource);
  convertAndWait(window.get());
  QVERIFY(messages_.isEmpty());
  // Lines never wrap: one line of the box is one line of a page. (A page is
  // one block of the box's document, its lines ended by line separators.)
  const QTextBlock first = box->document()->firstBlock();
  const QStringList pageLines = first.text().split(QChar::LineSeparator);
  QCOMPARE(pageLines.size(), 10 + 2);
  for (const QString& line : pageLines) QCOMPARE(line.size(), 2 * 60 + 1);
  QCOMPARE(first.layout()->lineCount(), 10 + 2);
  QVERIFY(box->horizontalScrollBar()->maximum() > 0);
  QVERIFY(box->verticalScrollBar()->maximum() > 0);
  // Reading starts at the right: a new result is shown from the start of
  // its first page, the top right corner where column 1 is, wherever the
  // user had scrolled; the cursor waits at the end of the first line.
  QScrollBar* sideways = box->horizontalScrollBar();
  QCOMPARE(sideways->value(), sideways->maximum());
  QCOMPARE(box->verticalScrollBar()->value(), 0);
  sideways->setValue(0);
  box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
  convertAndWait(window.get());
  QTRY_COMPARE(box->verticalScrollBar()->value(), 0);
  QCOMPARE(sideways->value(), sideways->maximum());
  QCOMPARE(box->textCursor().position(), 2 * 60 + 1);
  // The first column's top character (the second line's last but one) is
  // in view.
  QTextCursor columnOne(box->document());
  columnOne.setPosition(2 * (2 * 60 + 2) - 2);
  QVERIFY(box->viewport()->rect().contains(box->cursorRect(columnOne)));
}

void MainWindowTest::replacedCharactersAreNamed_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("status");
  QTest::addColumn<QString>("tip");
  // Every character is kept but a lone surrogate, which is none and has no
  // name.
  QTest::newRow("lone surrogate") << (u("甲") + QChar(0xD800) + u("乙"))
                                  << u("已将1个字符换成〓") << QString();
}

void MainWindowTest::replacedCharactersAreNamed() {
  QFETCH(QString, source);
  QFETCH(QString, status);
  QFETCH(QString, tip);
  auto window = readyWindow();
  QVERIFY(window);
  MainWindowTest::source(window.get())->setPlainText(source);
  convertAndWait(window.get());
  QVERIFY(messages_.isEmpty());
  QLabel* line = MainWindowTest::status(window.get());
  QCOMPARE(line->text(), status);
  QVERIFY2(line->toolTip().endsWith(tip), qPrintable(line->toolTip()));
  // The text ends before the buttons.
  QVERIFY(line->x() + line->fontMetrics().horizontalAdvance(line->text()) <
          192);
}

void MainWindowTest::charactersGbkCannotHoldAreKept() {
  // Characters GBK cannot hold are kept, each in its cell: an emoji, the
  // euro sign (shown half-width, so a space keeps its column), a rare
  // ideograph and a private-use character.
  auto window = readyWindow();
  QVERIFY(window);
  source(window.get())->setPlainText(u("一😀二€\n𤩪\uE000"));
  convertAndWait(window.get());
  const QString pages = pagesOf(u("一甲二乙\n丙丁"), 2, 3, builtIn(0))
                            .replace(u("甲"), u("😀"))
                            .replace(u("乙"), u("€ "))
                            .replace(u("丙"), u("𤩪"))
                            .replace(u("丁"), u("\uE000"));
  QCOMPARE(result(window.get())->toPlainText(), pages);
  QCOMPARE(status(window.get())->text(), kIdle);
  QApplication::clipboard()->setText(u("x"));
  QTest::mouseClick(button(window.get(), "copyButton"), Qt::LeftButton);
  QCOMPARE(QApplication::clipboard()->text(), pages);
  // Saved as GB18030 they are kept too.
  saveTarget_ = SaveTarget{filePath(u("竖排.txt")), PagesEncoding::kGb18030};
  window->savePages();
  QByteArray saved = readBytes(u("竖排.txt"));
  QByteArray utf8(saved.size() * 2, '\0');
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  char* in = saved.data();
  char* out = utf8.data();
  std::size_t inLeft = std::size_t(saved.size());
  std::size_t outLeft = std::size_t(utf8.size());
  QVERIFY(iconv(cd, &in, &inLeft, &out, &outLeft) != std::size_t(-1));
  iconv_close(cd);
  utf8.truncate(out - utf8.data());
  QCOMPARE(QString::fromUtf8(utf8), QString(pages).replace(u("\n"), u("\r\n")));
}

void MainWindowTest::refusalsAfterTheChecks_data() {
  QTest::addColumn<int>("border");
  QTest::addColumn<QString>("columnsText");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focused");
  QTest::newRow("no border selected")
      << -1 << u("2") << kNoBorder << u("borderList");
  QTest::newRow("custom border of three parts")
      << 3 << u("2") << kBorderIncomplete << u("borderList");
  QTest::newRow("custom border missing from the file")
      << 4 << u("2") << kBorderIncomplete << u("borderList");
  QTest::newRow("pages too large")
      << 0 << u("99999999") << kTooLarge << u("columnsBox");
  QTest::newRow("more cells than a page may have")
      << 0 << u("1") << kTooLarge << u("columnsBox");
  QTest::newRow("columns of 2^31 or more")
      << 0 << u("2147483648") << kTooLarge << u("columnsBox");
}

void MainWindowTest::refusalsAfterTheChecks() {
  QFETCH(int, border);
  QFETCH(QString, columnsText);
  QFETCH(QString, message);
  QFETCH(QString, focused);
  writeGbkFile(customPath(), u("[残]\n自定义=a b c\n[无]\n"));
  auto window = readyWindow();
  QVERIFY(window);
  QCOMPARE(entries(borders(window.get())).size(), 5);
  const QString title = window->windowTitle();
  borders(window.get())->setCurrentIndex(border);
  columns(window.get())->setText(columnsText);
  chars(window.get())->setText(u("99999999"));
  convertAndWait(window.get());
  expectRefusal(window.get(), message, focused, title);
  if (QTest::currentTestFailed()) return;
  // The window converts again as soon as the input is right.
  borders(window.get())->setCurrentIndex(0);
  columns(window.get())->setText(u("2"));
  chars(window.get())->setText(u("3"));
  source(window.get())->setPlainText(u("六"));
  convertAndWait(window.get());
  QCOMPARE(result(window.get())->toPlainText(),
           pagesOf(u("六"), 2, 3, builtIn(0)));
}

void MainWindowTest::pagesFollowTheSettings_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<int>("columns");  // of the pages expected
  QTest::addColumn<int>("chars");
  QTest::addColumn<int>("border");
  QTest::addColumn<bool>("traditional");
  QTest::newRow("columns typed") << u("columns") << 3 << 3 << 0 << false;
  QTest::newRow("characters typed") << u("chars") << 2 << 4 << 0 << false;
  QTest::newRow("border picked") << u("border") << 2 << 3 << 2 << false;
  QTest::newRow("traditional ticked")
      << u("traditional") << 2 << 3 << 0 << true;
}

// A change of a setting that makes the pages converts again by itself a
// moment later, as the convert button would, without a message.
void MainWindowTest::pagesFollowTheSettings() {
  QFETCH(QString, change);
  QFETCH(int, columns);
  QFETCH(int, chars);
  QFETCH(int, border);
  QFETCH(bool, traditional);
  auto window = readyWindow();
  QVERIFY(window);
  const QString text = u("汉字一二三四五\n六");
  source(window.get())->setPlainText(text);
  convertAndWait(window.get());
  const auto retype = [](QLineEdit* box, const QString& typed) {
    box->clear();
    type(box, typed);
  };
  if (change == u("columns"))
    retype(MainWindowTest::columns(window.get()), u("3"));
  if (change == u("chars")) retype(MainWindowTest::chars(window.get()), u("4"));
  if (change == u("border")) borders(window.get())->setCurrentIndex(border);
  if (change == u("traditional"))
    QTest::mouseClick(child<QCheckBox>(window.get(), "traditionalCheck"),
                      Qt::LeftButton);
  const QString expected = pagesOf(
      text, columns, chars, builtIn(border),
      traditional ? TraditionalMode::kCharacters : TraditionalMode::kOff);
  QTRY_COMPARE(result(window.get())->toPlainText(), expected);
  waitForConversion(window.get());
  QCOMPARE(messages_, QStringList());
}

// What the user is typing is not refused with a message box: the status
// line says why the pages stay as they are, and the focus stays.
void MainWindowTest::settingsBeingTypedAreNotRefusedAloud() {
  auto window = readyWindow();
  QVERIFY(window);
  const QString pages = result(window.get())->toPlainText();
  auto* box = columns(window.get());
  box->clear();
  type(box, u("0"));
  QTRY_COMPARE(status(window.get())->text(), kColumnsBelowOne);
  QCOMPARE(messages_, QStringList());
  QVERIFY(box->hasFocus());
  QCOMPARE(result(window.get())->toPlainText(), pages);
  // The convert button still says it aloud.
  convertAndWait(window.get());
  QCOMPARE(messages_, QStringList{kColumnsBelowOne});
}

void MainWindowTest::convertingStateWhileItRuns() {
  auto window = readyWindow();
  QVERIFY(window);
  window->setWindowTitle(u("before"));
  QApplication::clipboard()->setText(u("x"));
  QPushButton* convert = button(window.get(), "convertButton");
  duringConversion(
      window.get(), gate_, Phase::kPlacing,
      [&] { QTest::mouseClick(convert, Qt::LeftButton); },
      [&] {
        // The window answers while the worker converts.
        QCOMPARE(status(window.get())->text(), kConverting);
        QVERIFY(!result(window.get())->isVisible());
        QCOMPARE(window->windowTitle(), u("before"));
        // Copying now copies the pages of the last completed conversion, not
        // the half-built ones.
        QTest::mouseClick(button(window.get(), "copyButton"), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), kExamplePages);
        QVERIFY(messages_.isEmpty());
      });
  QVERIFY(!window->isConverting());
  QCOMPARE(result(window.get())->toPlainText(), kExamplePages);
  QVERIFY(result(window.get())->isVisible());
  QVERIFY(kSecondsTitle.match(window->windowTitle()).hasMatch());
}

void MainWindowTest::firstPagesShowWhileTheRestComes() {
  auto window = readyWindow();
  QVERIFY(window);
  source(window.get())->setPlainText(kLongSource);
  const QString want = pagesOf(kLongSource, 2, 3, builtIn(0));
  duringConversion(
      window.get(), gate_, Phase::kFilling, [&] { window->convertText(); },
      [&] {
        // Whole pages from the first, shown from the start of the first page,
        // while the status line still says the window is converting.
        const QString shown = result(window.get())->toPlainText();
        QVERIFY(shown.size() < want.size());
        QVERIFY(want.startsWith(shown));
        QCOMPARE(result(window.get())->verticalScrollBar()->value(), 0);
        QCOMPARE(status(window.get())->text(), kConverting);
      });
  QCOMPARE(result(window.get())->toPlainText(), want);
  QCOMPARE(status(window.get())->text(), kIdle);

  // A conversion that takes more than a moment says how far it has got:
  // here the first of two blocks, 65,536 of the 80,000 bytes.
  duringConversion(
      window.get(), gate_, Phase::kFilling, [&] { window->convertText(); },
      [&] {
        QTRY_COMPARE(status(window.get())->text(), kConverting + u("81%"));
      });
  QCOMPARE(status(window.get())->text(), kIdle);
}

void MainWindowTest::nestedRequests_data() {
  QTest::addColumn<bool>("filling");
  QTest::addColumn<QString>("change");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<QString>("shownSource");
  for (const auto& [filling, name] :
       {std::pair{false, "placing"}, std::pair{true, "filling"}}) {
    // A second press with new text supersedes the running conversion.
    QTest::addRow("%s: newer request", name)
        << filling << u("source") << QStringList{} << u("乙乙乙");
    // A refused request supersedes nothing: the running one finishes.
    QTest::addRow("%s: refused at the checks", name)
        << filling << u("columns") << QStringList{kColumnsBelowOne}
        << kLongSource;
    QTest::addRow("%s: refused at the border", name)
        << filling << u("border") << QStringList{kNoBorder} << kLongSource;
  }
}

void MainWindowTest::nestedRequests() {
  QFETCH(bool, filling);
  const Phase phase = filling ? Phase::kFilling : Phase::kPlacing;
  QFETCH(QString, change);
  QFETCH(QStringList, messages);
  QFETCH(QString, shownSource);
  auto window = readyWindow();
  QVERIFY(window);
  source(window.get())->setPlainText(kLongSource);
  QPushButton* convert = button(window.get(), "convertButton");
  duringConversion(
      window.get(), gate_, phase,
      [&] { QTest::mouseClick(convert, Qt::LeftButton); },
      [&] {
        if (change == u("source"))
          source(window.get())->setPlainText(u("乙乙乙"));
        if (change == u("columns")) columns(window.get())->setText(QString());
        if (change == u("border")) borders(window.get())->setCurrentIndex(-1);
        QTest::mouseClick(convert, Qt::LeftButton);
        QVERIFY(window->isConverting());
        if (change != u("source")) {
          QCOMPARE(status(window.get())->text(), kConverting);
          QCOMPARE(result(window.get())->isVisible(), filling);
        }
      });
  QCOMPARE(messages_, messages);
  QCOMPARE(result(window.get())->toPlainText(),
           pagesOf(shownSource, 2, 3, builtIn(0)));
  QVERIFY(result(window.get())->isVisible());
  QCOMPARE(status(window.get())->text(), kIdle);
  // Filling the box is no edit the user could undo.
  QVERIFY(!result(window.get())->document()->isUndoAvailable());
  QVERIFY(result(window.get())->document()->isUndoRedoEnabled());
}

void MainWindowTest::closingDuringAConversion_data() {
  QTest::addColumn<bool>("filling");
  QTest::newRow("placing") << false;
  QTest::newRow("filling") << true;
}

void MainWindowTest::closingDuringAConversion() {
  QFETCH(bool, filling);
  const Phase phase = filling ? Phase::kFilling : Phase::kPlacing;
  auto window = readyWindow();
  QVERIFY(window);
  source(window.get())->setPlainText(kLongSource);
  window->setWindowTitle(u("before"));
  const QString shownBefore = result(window.get())->toPlainText();
  duringConversion(
      window.get(), gate_, phase, [&] { window->convertText(); },
      [&] {
        columns(window.get())
            ->setText(u("5"));  // what the box holds at the close
        QTest::keyClick(source(window.get()), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QVERIFY(!window->isConverting());
      });
  // The conversion stopped and showed nothing more, and did not finish...
  QTest::qWait(50);
  const QString shown = result(window.get())->toPlainText();
  QVERIFY(filling ? shown.size() < pagesOf(kLongSource, 2, 3, builtIn(0)).size()
                  : shown == shownBefore);
  QCOMPARE(status(window.get())->text(), kConverting);
  QCOMPARE(window->windowTitle(), u("before"));
  // ...and the settings were saved, once.
  QCOMPARE(stored(keys::kShapeSection, keys::kColumnsKey), u("5"));
  columns(window.get())->setText(u("7"));
  window.reset();
  QCOMPARE(stored(keys::kShapeSection, keys::kColumnsKey), u("5"));
}

void MainWindowTest::destroyingDuringAConversion_data() {
  closingDuringAConversion_data();
}

void MainWindowTest::destroyingDuringAConversion() {
  QFETCH(bool, filling);
  const Phase phase = filling ? Phase::kFilling : Phase::kPlacing;
  auto owned = readyWindow();
  QVERIFY(owned);
  MainWindow* window = owned.release();
  const QPointer<MainWindow> watch(window);
  source(window)->setPlainText(kLongSource);
  columns(window)->setText(u("4"));
  duringConversion(
      window, gate_, phase, [window] { window->convertText(); },
      [&] {
        // The worker goes on while the window goes: its destruction stops the
        // conversion and waits for the worker.
        gate_.open();
        delete window;
      });
  QVERIFY(watch.isNull());
  QCOMPARE(stored(keys::kShapeSection, keys::kColumnsKey), u("4"));
}

void MainWindowTest::escClosesLikeTheCloseBox_data() {
  QTest::addColumn<QString>("focused");
  QTest::addColumn<bool>("viaCloseBox");
  QTest::newRow("close box") << u("sourceBox") << true;
  for (const char* name : {"sourceBox", "resultBox", "columnsBox", "charsBox",
                           "borderList", "traditionalCheck", "convertButton"})
    QTest::newRow(name) << u(name) << false;
}

void MainWindowTest::escClosesLikeTheCloseBox() {
  QFETCH(QString, focused);
  QFETCH(bool, viaCloseBox);
  auto window = readyWindow();
  QVERIFY(window);
  chars(window.get())->setText(u("8"));
  borders(window.get())->setCurrentIndex(2);
  QWidget* control = child<QWidget>(window.get(), qPrintable(focused));
  control->setFocus();
  QTRY_VERIFY(control->hasFocus());
  if (viaCloseBox) {
    QVERIFY(window->close());
  } else {
    QTest::keyClick(control, Qt::Key_Escape);
  }
  QVERIFY(!window->isVisible());
  QCOMPARE(stored(keys::kShapeSection, keys::kCharsKey), u("8"));
  QCOMPARE(stored(keys::kBorderSection, keys::kSelectedKey), u("2"));
}

void MainWindowTest::copyPutsThePagesOnTheClipboard() {
  auto window = readyWindow();
  QVERIFY(window);
  QApplication::clipboard()->setText(u("x"));
  QTest::mouseClick(button(window.get(), "copyButton"), Qt::LeftButton);
  QCOMPARE(QApplication::clipboard()->text(), kExamplePages);
  // What the user edited in the box is what is copied.
  result(window.get())->setPlainText(u("手改"));
  QTest::mouseClick(button(window.get(), "copyButton"), Qt::LeftButton);
  QCOMPARE(QApplication::clipboard()->text(), u("手改"));
  result(window.get())->clear();
  QTest::mouseClick(button(window.get(), "copyButton"), Qt::LeftButton);
  QCOMPARE(QApplication::clipboard()->text(), QString());
}

void MainWindowTest::copyDuringTheFirstConversionSaysItRuns() {
  writeGbkFile(mainPath(), u("[行列]\n行=2\n字=3\n[边框]\n所选=0\n"));
  auto window = makeWindow();
  window->show();
  source(window.get())->setPlainText(kLongSource);
  QApplication::clipboard()->setText(u("x"));
  duringConversion(
      window.get(), gate_, Phase::kPlacing, [&] { window->startUp(); },
      [&] {
        QTest::mouseClick(button(window.get(), "copyButton"), Qt::LeftButton);
      });
  QCOMPARE(messages_, QStringList{u("正在转换中，请等转换完成后再复制！")});
  QCOMPARE(QApplication::clipboard()->text(), u("x"));
}

void MainWindowTest::firstStartInAnEmptyFolder() {
  auto window = makeWindow();
  window->show();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  // startUp runs by itself once the event loop turns, and only once. With
  // nothing stored, every control keeps the window's own first value, and
  // the sample is converted: a finished example, and no message.
  QTRY_VERIFY(kSecondsTitle.match(window->windowTitle()).hasMatch());
  startUpAndWait(window.get());
  QVERIFY(messages_.isEmpty());
  QCOMPARE(columns(window.get())->text(), u("10"));
  QCOMPARE(chars(window.get())->text(), u("10"));
  QCOMPARE(entries(borders(window.get())), kBuiltInNames);
  QCOMPARE(borders(window.get())->currentIndex(), 0);
  QVERIFY(!traditional(window.get())->isChecked());
  QCOMPARE(result(window.get())->toPlainText(),
           pagesOf(source(window.get())->toPlainText(), 10, 10, builtIn(0)));
  QVERIFY(result(window.get())->isVisible());
  for (const NamedBorder& b : builtInBorders())
    QCOMPARE(stored(keys::kBuiltInSection, b.name), toQString(b.text));
  QVERIFY(!QFile::exists(customPath()));
  QCOMPARE(navigations_.size(), 1);

  // Closing writes what the window shows.
  window->close();
  const QString file = readGbkFile(mainPath());
  for (const char* line : {"行=10\r\n", "字=10\r\n", "所选=0\r\n", "选=假\r\n"})
    QVERIFY2(file.contains(u(line)), line);
}

// A key that is there with an empty value is what the user left: it stays
// empty (and the start-up conversion says so), unlike a key never stored.
void MainWindowTest::damagedPageShapeIsResetQuietly_data() {
  QTest::addColumn<QString>("settings");  // section 行列
  QTest::addColumn<QString>("columns");   // in the boxes after start-up
  QTest::addColumn<QString>("chars");
  QTest::addColumn<QString>("status");  // the whole text; empty: idle
  QTest::newRow("below 1 and no number")
      << u("行=-3\n字=abc") << u("10") << u("10")
      << u("配置中的竖行数“-3”、每竖行字数“abc”无法使用，已改为10");
  QTest::newRow("stored empty") << u("行=\n字=4") << u("10") << u("4")
                                << u("配置中的竖行数“”无法使用，已改为10");
  QTest::newRow("zero, one value stored")
      << u("字=0") << u("10") << u("10")
      << u("配置中的每竖行字数“0”无法使用，已改为10");
  QTest::newRow("a page too large")
      << u("行=99999\n字=99999") << u("10") << u("10")
      << u("配置中的竖行数“99999”、每竖行字数“99999”无法使用，已改为10");
  QTest::newRow("sound values stay")
      << u("行=3\n字=4") << u("3") << u("4") << QString();
}

// A stored page shape the conversion would refuse (a file edited by hand,
// or closed with an empty box) is replaced by the window's own first value:
// the start-up conversion goes ahead without a message, and the status line
// names what was reset.
void MainWindowTest::damagedPageShapeIsResetQuietly() {
  QFETCH(QString, settings);
  QFETCH(QString, columns);
  QFETCH(QString, chars);
  QFETCH(QString, status);
  writeGbkFile(mainPath(), u("[行列]\n") + settings + u("\n[边框]\n所选=0\n"));
  auto window = makeWindow();
  startUpAndWait(window.get());
  QCOMPARE(messages_, QStringList());
  QCOMPARE(MainWindowTest::columns(window.get())->text(), columns);
  QCOMPARE(MainWindowTest::chars(window.get())->text(), chars);
  QVERIFY(kSecondsTitle.match(window->windowTitle()).hasMatch());
  const QLabel* line = MainWindowTest::status(window.get());
  QCOMPARE(line->toolTip().isEmpty() ? line->text() : line->toolTip(),
           status.isEmpty() ? kIdle : status);
  // What the user types is refused as before.
  MainWindowTest::columns(window.get())->setText(u("-3"));
  convertAndWait(window.get());
  QCOMPARE(messages_, QStringList{kColumnsBelowOne});
}

// What was typed is there again after Esc and a new start, in place of
// the sample; the draft is UTF-8 beside the settings files.
void MainWindowTest::draftKeptAcrossARestart() {
  auto window = readyWindow();
  QVERIFY(window);
  const QString typed = u("床前明月光，\n疑是地上霜。😀");
  source(window.get())->clear();
  type(source(window.get()), typed.section(u'\n', 0, 0));
  QTest::keyClick(source(window.get()), Qt::Key_Return);
  type(source(window.get()), typed.section(u'\n', 1));
  QTest::keyClick(source(window.get()), Qt::Key_Escape);
  QVERIFY(!window->isVisible());
  QFile draft(QDir(dir_->path()).filePath(u("草稿.txt")));
  QVERIFY(draft.open(QIODevice::ReadOnly));
  QCOMPARE(QString::fromUtf8(draft.readAll()), typed);
  window.reset();

  auto again = makeWindow();
  startUpAndWait(again.get());
  QCOMPARE(source(again.get())->toPlainText(), typed);
  QCOMPARE(result(again.get())->toPlainText(),
           pagesOf(QString(typed).replace(u("😀"), u("甲")), 2, 3, builtIn(0))
               .replace(u("甲"), u("😀")));
  // An emptied source box leaves an empty draft, and the sample comes back.
  source(again.get())->clear();
  again.reset();
  auto third = makeWindow();
  const QString sample = source(third.get())->toPlainText();
  startUpAndWait(third.get());
  QCOMPARE(source(third.get())->toPlainText(), sample);
}

// A crash or a killed session loses at most the last few seconds.
void MainWindowTest::draftSavedWhileTheTextChanges() {
  auto window = readyWindow();
  QVERIFY(window);
  const QString draftPath = QDir(dir_->path()).filePath(u("草稿.txt"));
  type(source(window.get()), u("甲"));
  // Written on a thread of its own: the file may be there a moment before
  // its text is.
  const auto draft = [&draftPath] {
    QFile file(draftPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                          : QString();
  };
  QTRY_COMPARE_WITH_TIMEOUT(draft(), source(window.get())->toPlainText(),
                            10000);
}

void MainWindowTest::unreadableDraftIsLeftAndTheSampleShown() {
  const QString draftPath = QDir(dir_->path()).filePath(u("草稿.txt"));
  const QByteArray binary("\x00\x01\xFF\xFE\x00", 5);
  {
    QFile draft(draftPath);
    QVERIFY(draft.open(QIODevice::WriteOnly));
    draft.write(binary);
  }
  auto window = makeWindow();
  const QString sample = source(window.get())->toPlainText();
  startUpAndWait(window.get());
  QCOMPARE(source(window.get())->toPlainText(), sample);
  QVERIFY(messages_.isEmpty());
  window->close();
  QFile draft(draftPath);
  QVERIFY(draft.open(QIODevice::ReadOnly));
  QCOMPARE(draft.readAll(), binary);
}

// The publisher's host is the reserved placeholder: instead of a page that
// cannot load, the web view shows the guide that ships with the program.
void MainWindowTest::offlinePageWhileThePublisherIsAPlaceholder() {
  auto window = makeWindow();
  startUpAndWait(window.get());
  QCOMPARE(navigations_.size(), 1);
  const QUrl shown = navigations_[0];
  QCOMPARE(shown.scheme(), u("data"));
  const QByteArray payload = shown.toString(QUrl::FullyEncoded).toLatin1();
  const QString html = QString::fromUtf8(
      QByteArray::fromBase64(payload.mid(payload.indexOf(",") + 1)));
  QVERIFY2(html.contains(QString::fromLatin1(kProgramNameAndVersion)),
           qPrintable(html.left(200)));
  QVERIFY(html.contains(u("点击转换")));
  QVERIFY(html.contains(u("<kbd>Ctrl</kbd>+<kbd>O</kbd>")));
  QVERIFY(
      html.contains(QDir(dir_->path()).filePath(kMainFile).toHtmlEscaped()));
  QVERIFY(html.contains(
      QDir(dir_->path()).filePath(u("草稿.txt")).toHtmlEscaped()));
  QVERIFY(html.contains(u("#f0f8ff"), Qt::CaseInsensitive));
}

void MainWindowTest::siteLinkWithoutABrowserSaysSo() {
  auto window = readyWindow();
  QVERIFY(window);
  auto* link = child<SiteLink>(window.get(), "siteLink");
  link->setOpener([](const QUrl&) { return false; });
  QTest::mouseClick(link, Qt::LeftButton);
  // The address, whole in the tooltip, and copied from the status line's
  // menu to be opened by hand.
  const QString said =
      u("没有可以打开网址的浏览器！网址：http://") + toQString(link->address());
  QCOMPARE(status(window.get())->toolTip(), said);
  QVERIFY(messages_.isEmpty());
  QApplication::clipboard()->clear();
  auto* copy = child<QAction>(window.get(), "copyStatusAction");
  QVERIFY(status(window.get())->actions().contains(copy));
  copy->trigger();
  QCOMPARE(QApplication::clipboard()->text(), said);
}

void MainWindowTest::restoresTheLastRun() {
  // Built-ins edited by hand; a page shape longer than the boxes let one
  // type; custom borders in an order that is not sorted.
  writeGbkFile(mainPath(),
               u("[系统边框]\n默认1=a b\n默认3=\n[行列]\n行=100\n字=4\n"
                 "[边框]\n所选=3\n[文字]\n选=真\n"));
  writeGbkFile(customPath(), u("[乙]\n自定义=") + u(kDashBorder) +
                                 u("\n[甲]\n自定义=x\n[丙]\n自定义=y\n"));
  const QStringList kCustomNames = {u("乙"), u("甲"), u("丙")};
  auto window = makeWindow();
  startUpAndWait(window.get());
  QVERIFY(messages_.isEmpty());
  QCOMPARE(columns(window.get())->text(), u("100"));
  QCOMPARE(chars(window.get())->text(), u("4"));
  QCOMPARE(entries(borders(window.get())), kBuiltInNames + kCustomNames);
  QCOMPARE(borders(window.get())->currentIndex(), 3);
  QVERIFY(traditional(window.get())->isChecked());
  for (const NamedBorder& b : builtInBorders())
    QCOMPARE(stored(keys::kBuiltInSection, b.name), toQString(b.text));
  // The sample was converted with what was restored.
  QCOMPARE(result(window.get())->toPlainText(),
           pagesOf(source(window.get())->toPlainText(), 100, 4, kDashBorder,
                   TraditionalMode::kCharacters));
  QVERIFY(kSecondsTitle.match(window->windowTitle()).hasMatch());

  // The order holds after a restart.
  window.reset();
  auto again = makeWindow();
  startUpAndWait(again.get());
  QCOMPARE(entries(borders(again.get())), kBuiltInNames + kCustomNames);
}

void MainWindowTest::restoredSelectionAndOption_data() {
  QTest::addColumn<QString>("selected");
  QTest::addColumn<QString>("option");
  QTest::addColumn<int>("position");
  QTest::addColumn<bool>("ticked");
  // Five entries: the built-ins and two custom borders.
  QTest::newRow("whole number") << u("1") << u("真") << 1 << true;
  QTest::newRow("truncated") << u("2.9") << u("假") << 2 << false;
  QTest::newRow("no number") << u("abc") << QString() << 0 << false;
  QTest::newRow("missing") << QString() << u("1") << 0 << false;
  QTest::newRow("beyond the list") << u("7") << u("真真") << 4 << false;
  QTest::newRow("custom") << u("4") << u("TRUE") << 4 << false;
  // Nothing selected, as an add of older versions saved it: the first
  // built-in, and the start-up conversion shows pages.
  QTest::newRow("minus one") << u("-1") << u("真") << 0 << true;
  QTest::newRow("below minus one") << u("-5") << u("假") << 0 << false;
}

void MainWindowTest::restoredSelectionAndOption() {
  QFETCH(QString, selected);
  QFETCH(QString, option);
  QFETCH(int, position);
  QFETCH(bool, ticked);
  writeGbkFile(mainPath(), u("[行列]\n行=2\n字=3\n[边框]\n所选=") + selected +
                               u("\n[文字]\n选=") + option + u("\n"));
  writeGbkFile(customPath(), u("[甲]\n自定义=") + u(kDashBorder) +
                                 u("\n[乙]\n自定义=") + u(kDashBorder) +
                                 u("\n"));
  auto window = makeWindow();
  startUpAndWait(window.get());
  QCOMPARE(borders(window.get())->currentIndex(), position);
  QCOMPARE(traditional(window.get())->isChecked(), ticked);
  QCOMPARE(messages_, QStringList{});
}

void MainWindowTest::settingsSavedAsUtf8AreReadAndRewrittenInGbk_data() {
  QTest::addColumn<QByteArray>("mark");
  QTest::newRow("UTF-8") << QByteArray();
  QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF");
}

// A settings file an editor saved as UTF-8: the window starts with its
// values, and the next write leaves one file, all of it GBK.
void MainWindowTest::settingsSavedAsUtf8AreReadAndRewrittenInGbk() {
  QFETCH(QByteArray, mark);
  const QString text =
      u("[行列]\r\n行=7\r\n字=6\r\n[边框]\r\n所选=1\r\n"
        "[文字]\r\n选=真\r\n方式=台湾\r\n");
  {
    QFile file(mainPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(mark + text.toUtf8());
  }
  auto window = makeWindow();
  startUpAndWait(window.get());
  QCOMPARE(messages_, QStringList());
  QCOMPARE(columns(window.get())->text(), u("7"));
  QCOMPARE(chars(window.get())->text(), u("6"));
  QCOMPARE(borders(window.get())->currentIndex(), 1);
  QVERIFY(traditional(window.get())->isChecked());
  QCOMPARE(window->findChild<QComboBox*>("traditionalModeList")->currentText(),
           u("台湾"));
  QTest::keyClick(window.get(), Qt::Key_Escape);

  QFile file(mainPath());
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
  QVERIFY(isWellFormedGbk(std::string_view(bytes.constData(), bytes.size())));
  QVERIFY(!isUtf8(std::string_view(bytes.constData(), bytes.size())));
  QCOMPARE(stored(keys::kShapeSection, keys::kColumnsKey), u("7"));
  QCOMPARE(stored(keys::kTextSection, keys::kTraditionalKey), u("真"));
  QCOMPARE(stored(keys::kTextSection, keys::kTraditionalWayKey), u("台湾"));
  QVERIFY(readGbkFile(mainPath()).contains(u("默认1=")));
}

void MainWindowTest::shutDownSavesWhatTheUserSet() {
  auto window = readyWindow();
  QVERIFY(window);
  columns(window.get())->clear();
  type(columns(window.get()), u("7"));
  chars(window.get())->clear();
  borders(window.get())->setCurrentIndex(-1);
  QTest::mouseClick(traditional(window.get()), Qt::LeftButton);
  QVERIFY(traditional(window.get())->isChecked());
  QTest::keyClick(window.get(), Qt::Key_Escape);
  QCOMPARE(stored(keys::kShapeSection, keys::kColumnsKey), u("7"));
  QCOMPARE(stored(keys::kShapeSection, keys::kCharsKey), QString());
  QCOMPARE(stored(keys::kBorderSection, keys::kSelectedKey), u("-1"));
  QCOMPARE(stored(keys::kTextSection, keys::kTraditionalKey), u("真"));
  // A window that never started up has nothing of the user's to save.
  window.reset();
  QFile::remove(mainPath());
  makeWindow().reset();
  QVERIFY(!QFile::exists(mainPath()));
}

// "避头尾" stands with the page shape: restored ticked, it moves the
// character before a closing mark down with it; unticked, the pages are
// the plain ones again, and shut-down stores the choice.
void MainWindowTest::kinsokuKeepsMarksOffColumnTopsAndIsRemembered() {
  writeGbkFile(mainPath(),
               u("[行列]\n行=2\n字=3\n避头尾=真\n[边框]\n所选=0\n"));
  auto window = makeWindow();
  startUpAndWait(window.get());
  auto* check = child<QCheckBox>(window.get(), "kinsokuCheck");
  QVERIFY(check->isChecked());
  const QString text = u("一二三，四五");
  source(window.get())->setPlainText(text);
  convertAndWait(window.get());
  const QString kept =
      u("╔═╤═╗\n║三│一║\n║，│二║\n║四│　║\n╚═╧═╝\n"
        "╔═╤═╗\n║　│五║\n║　│　║\n║　│　║\n╚═╧═╝\n");
  QCOMPARE(result(window.get())->toPlainText(), kept);
  QCOMPARE(kept, pagesOf(text, 2, 3, builtIn(0), TraditionalMode::kOff,
                         ColumnBreaks::kAvoidMarks));

  check->setChecked(false);
  convertAndWait(window.get());
  QCOMPARE(result(window.get())->toPlainText(),
           pagesOf(text, 2, 3, builtIn(0)));
  QTest::keyClick(window.get(), Qt::Key_Escape);
  QCOMPARE(stored(keys::kShapeSection, keys::kKinsokuKey), u("假"));
  QCOMPARE(messages_, QStringList());
}

void MainWindowTest::everyLineOfEveryPageIsEquallyWide() {
  auto window = makeWindow();
  QPlainTextEdit* box = result(window.get());
  const QFontMetrics metrics = box->fontMetrics();
  // The font actually drawn is the one asked for, not a stand-in.
  QCOMPARE(QFontInfo(box->font()).family(), pageFont(14).family());

  // Every replacement the character table makes, and the two characters
  // the layout widens, on one page.
  QString replacements;
  for (const Substitution& row : substitutionTable()) {
    const QString r = toQString(row.replacement);
    if (!replacements.contains(r)) replacements += r;
  }
  replacements += u("＼＇〓　");
  QVERIFY(replacements.size() > 80);

  struct Page {
    const char* what;
    QString pages;
  };
  const Page pages[] = {
      {"默认1", pagesOf(kExampleSource, 2, 3, builtIn(0))},
      {"默认2", pagesOf(kExampleSource, 2, 3, builtIn(1))},
      {"默认3", pagesOf(kExampleSource, 2, 3, builtIn(2))},
      {"replacements", pagesOf(replacements, 12, 10, builtIn(0))},
      {"two-hyphen border", pagesOf(kExampleSource, 2, 3, kDashBorder)},
  };
  for (const Page& page : pages) {
    QStringList lines = page.pages.split(u'\n');
    QCOMPARE(lines.takeLast(), QString());
    QVERIFY(lines.size() >= 5);
    const int width = metrics.horizontalAdvance(lines[0]);
    for (const QString& line : lines) {
      QVERIFY2(metrics.horizontalAdvance(line) == width,
               qPrintable(QString::fromUtf8(page.what) + u(": ") + line));
    }
  }
}

// The source box and, most of it, the result box take the extra height,
// they and the web view the extra width; the settings row, the status
// line's buttons and the labels keep their sizes.
void MainWindowTest::growsWithTheWindow() {
  auto window = readyWindow();
  QVERIFY(window);
  // The start size: 826 x 583 with the frame this platform draws for a
  // shown window (a couple of pixels), never less.
  const QSize start = window->size();
  QCOMPARE(window->frameGeometry().size(), QSize(826, 583));
  window->resize(700, 400);
  QCOMPARE(window->size(), start);
  window->resize(start + QSize(400, 300));  // a quarter of 300 is 75
  struct Control {
    const char* name;
    QRect place;
  };
  const Control controls[] = {
      {"backdropTop", {-6, -6, 1240, 102}},
      {"backdropLower", {-6, 85, 1240, 800}},
      {"promptLabel", {16, 18, 266, 19}},
      {"columnsBox", {44, 16, 28, 18}},
      {"charsBox", {151, 16, 28, 18}},
      {"borderList", {289, 16, 106, 18}},
      {"traditionalCheck", {410, 16, 87, 18}},
      {"siteLink", {544, 16, 256, 16}},
      {"sourceBox", {16, 48, 1188, 112 + 75}},
      {"statusLabel", {18, 158 + 75, 1188, 24}},
      {"convertButton", {192, 161 + 75, 64, 24}},
      {"copyButton", {256, 161 + 75, 64, 24}},
      {"customBorderButton", {320, 161 + 75, 76, 24}},
      {"exportButton", {396, 161 + 75, 64, 24}},
      {"copyPictureButton", {460, 161 + 75, 64, 24}},
      {"resultBox", {16, 185 + 75, 1188, 218 + 225}},
      {"webView", {8, 404 + 300, 1208, 232}},
  };
  for (const Control& c : controls)
    QCOMPARE(child<QWidget>(window.get(), c.name)->geometry(), c.place);

  // The border panel opens over the result box, and an open panel moves
  // with it.
  QWidget* panel = child<QWidget>(window.get(), "borderPanel");
  QTest::mouseClick(button(window.get(), "customBorderButton"), Qt::LeftButton);
  QCOMPARE(panel->pos(), QPoint(396, 202 + 75));
  window->resize(start);
  QCOMPARE(panel->pos(), QPoint(396, 202));
  QCOMPARE(result(window.get())->geometry(), QRect(16, 185, 788, 218));

  // Maximised, it fills the screen the same way.
  window->showMaximized();
  QTRY_VERIFY(window->size().width() > 826);
  QCOMPARE(result(window.get())->width(),
           788 + window->width() - start.width());
}

// The bar between the pages and the web view moves the line between them
// and, double-clicked, folds the web view away; both are there again after
// a restart.
void MainWindowTest::webViewCanBeMadeSmallerOrFolded() {
  auto window = readyWindow();
  QVERIFY(window);
  window->resize(window->size() + QSize(0, 200));
  const auto parts = [](MainWindow* w) {
    return std::tuple{child<QWidget>(w, "webSplitter"),
                      child<QWidget>(w, "webView"), result(w)};
  };
  // Plain variables, not a structured binding: the lambda below sets them.
  QWidget* bar = nullptr;
  QWidget* web = nullptr;
  QPlainTextEdit* box = nullptr;
  std::tie(bar, web, box) = parts(window.get());
  const int boxHeight = box->height();
  const int webTop = web->y();
  QCOMPARE(bar->y(), webTop);
  // The bar moves under the mouse: each move is given from where the bar
  // is by then.
  const auto drag = [](QWidget* handle, int dy) {
    QWidget* w = handle->window();
    const QPoint at = handle->mapTo(w, QPoint(30, 3));
    const auto on = [&](int down) {
      return handle->mapFrom(w, at + QPoint(0, down));
    };
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(30, 3));
    QTest::mouseMove(handle, on(dy / 2));
    QTest::mouseMove(handle, on(dy));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, on(dy));
  };
  drag(bar, -100);
  QCOMPARE(box->height(), boxHeight - 100);
  QCOMPARE(web->y(), webTop - 100);
  QCOMPARE(bar->y(), web->y());
  // Not past the least height of the result box.
  drag(bar, -1000);
  QCOMPARE(box->height(), 60);
  drag(bar, boxHeight - 100 - 60);
  QCOMPARE(box->height(), boxHeight - 100);
  // Closed, and started again with what it saved.
  const auto restart = [&] {
    window->close();
    window = makeWindow();
    window->show();
    startUpAndWait(window.get());
    std::tie(bar, web, box) = parts(window.get());
  };
  restart();
  QCOMPARE(stored(keys::kWindowSection, gbk(u("分隔"))), u("-100"));
  QCOMPARE(box->height(), boxHeight - 100);
  QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(30, 3));
  QVERIFY(!web->isVisible());
  QCOMPARE(bar->geometry().bottom(), window->height() - 1);
  QVERIFY(box->geometry().bottom() < bar->y());
  QVERIFY(box->geometry().bottom() >= bar->y() - 2);
  restart();
  QCOMPARE(stored(keys::kWindowSection, gbk(u("网页收起"))), u("真"));
  QVERIFY(!web->isVisible());
  QCOMPARE(bar->geometry().bottom(), window->height() - 1);
  // Unfolded, the web view is back where it was before.
  QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(30, 3));
  QVERIFY(web->isVisible());
  QCOMPARE(box->height(), boxHeight - 100);
  // Dragged down to the bottom edge, it is folded too.
  drag(bar, 2000);
  QVERIFY(!web->isVisible());
  window->close();
  QCOMPARE(stored(keys::kWindowSection, gbk(u("网页收起"))), u("真"));
}

void MainWindowTest::placementIsRemembered_data() {
  QTest::addColumn<QRect>("closedAt");
  QTest::addColumn<bool>("maximised");
  QTest::newRow("moved and larger") << QRect(40, 30, 1000, 700) << false;
  QTest::newRow("maximised") << QRect(40, 30, 900, 600) << true;
  // No size: the least size, which the frame makes smaller than the start
  // size once the window is shown.
  QTest::newRow("at its least size") << QRect(40, 30, 0, 0) << false;
}

void MainWindowTest::placementIsRemembered() {
  QFETCH(QRect, closedAt);
  QFETCH(bool, maximised);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  if (!screen.contains(QRect(closedAt.topLeft(),
                             closedAt.size().expandedTo(QSize(826, 583)))))
    QSKIP("the screen is too small: run under CTest, which sets a large one");
  auto window = readyWindow();
  QVERIFY(window);
  if (closedAt.isEmpty()) closedAt.setSize(window->minimumSize());
  window->setGeometry(closedAt);
  if (maximised) {
    window->showMaximized();
    QTRY_VERIFY(window->isMaximized());
  }
  window->close();
  QCOMPARE(stored(keys::kWindowSection, keys::kWidthKey),
           QString::number(closedAt.width()));
  QCOMPARE(stored(keys::kWindowSection, keys::kMaximisedKey),
           maximised ? u("真") : u("假"));
  window.reset();

  auto again = makeWindow();
  again->show();
  // Maximised once it is on the screen (some window managers ignore a
  // window maximised before it is shown).
  QTRY_COMPARE(again->isMaximized(), maximised);
  QCOMPARE(again->normalGeometry(), closedAt);
  if (!maximised) QCOMPARE(again->geometry(), closedAt);
}

// A stored place that no screen shows (a monitor since unplugged) or a size
// below the start size is not taken.
void MainWindowTest::unusablePlacementIsNotTaken() {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  writeGbkFile(mainPath(), u("[窗口]\n左=-5000\n上=40\n宽=900\n高=600\n"));
  auto offScreen = makeWindow();
  QCOMPARE(offScreen->size(), QSize(826, 583));
  QCOMPARE(offScreen->frameGeometry().center(), screen.center());
  offScreen.reset();
  writeGbkFile(mainPath(), u("[窗口]\n左=10\n上=20\n宽=300\n高=abc\n"));
  auto damaged = makeWindow();
  QCOMPARE(damaged->size(), QSize(826, 583));
  damaged.reset();
  writeGbkFile(mainPath(), u("[窗口]\n左=10\n上=20\n宽=300\n高=200\n"));
  auto small = makeWindow();
  QCOMPARE(small->geometry(), QRect(10, 20, 826, 583));
  small.reset();
  // Too wide for the screen: made as wide as the screen and moved onto it.
  writeGbkFile(mainPath(), u("[窗口]\n左=%1\n上=%2\n宽=99999\n高=600\n")
                               .arg(screen.left() + 500)
                               .arg(screen.top() + 40));
  auto wide = makeWindow();
  QCOMPARE(wide->geometry(),
           QRect(screen.left(), screen.top() + 40, screen.width(), 600));
}

void MainWindowTest::keysWorkFromEveryControl_data() {
  QTest::addColumn<QString>("focused");
  QTest::addColumn<int>("key");
  for (const char* name : {"sourceBox", "resultBox", "columnsBox", "borderList",
                           "traditionalCheck", "copyButton"})
    QTest::addRow("Ctrl+Return in %s", name) << u(name) << int(Qt::Key_Return);
  QTest::newRow("Ctrl+Enter (keypad)") << u("sourceBox") << int(Qt::Key_Enter);
}

void MainWindowTest::keysWorkFromEveryControl() {
  QFETCH(QString, focused);
  QFETCH(int, key);
  auto window = readyWindow();
  QVERIFY(window);
  QWidget* control = child<QWidget>(window.get(), qPrintable(focused));
  const QString sourceBefore = source(window.get())->toPlainText();
  source(window.get())->setPlainText(u("甲乙"));
  control->setFocus();
  QTRY_VERIFY(control->hasFocus());
  QTest::keyClick(control, Qt::Key(key), Qt::ControlModifier);
  waitForConversion(window.get());
  QVERIFY(messages_.isEmpty());
  QCOMPARE(result(window.get())->toPlainText(),
           pagesOf(u("甲乙"), 2, 3, builtIn(0)));
  QCOMPARE(source(window.get())->toPlainText(), u("甲乙"));  // no new line
  Q_UNUSED(sourceBefore);

  // The other keys, from the same control.
  QApplication::clipboard()->setText(u("x"));
  QTest::keyClick(control, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(QApplication::clipboard()->text(),
           pagesOf(u("甲乙"), 2, 3, builtIn(0)));
  QTest::keyClick(control, Qt::Key_B, Qt::ControlModifier);
  QVERIFY(child<QWidget>(window.get(), "borderPanel")->isVisible());
  // ...and from inside the border panel.
  QWidget* symbol = child<QWidget>(window.get(), "symbolBox_top");
  symbol->setFocus();
  QTRY_VERIFY(symbol->hasFocus());
  source(window.get())->setPlainText(u("丙"));
  QTest::keyClick(symbol, Qt::Key_Return, Qt::ControlModifier);
  waitForConversion(window.get());
  QCOMPARE(result(window.get())->toPlainText(),
           pagesOf(u("丙"), 2, 3, builtIn(0)));
  QTest::keyClick(symbol, Qt::Key_O, Qt::ControlModifier);
  QTest::keyClick(symbol, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(dialogsShown_, 2);
  int exportsAsked = 0;
  const PageActions::FileChooser saved =
      PageActions::setFileChooser([&](QWidget*, const QString&) {
        ++exportsAsked;
        return QString();
      });
  QTest::keyClick(source(window.get()), Qt::Key_S,
                  Qt::ControlModifier | Qt::ShiftModifier);
  PageActions::setFileChooser(saved);
  QCOMPARE(exportsAsked, 1);

  // Ctrl+Tab turns to the preview and back, from wherever the focus is.
  QWidget* preview = child<QWidget>(window.get(), "pagePreview");
  control->setFocus();
  QTRY_VERIFY(control->hasFocus());
  QTest::keyClick(control, Qt::Key_Tab, Qt::ControlModifier);
  QVERIFY(preview->isVisible());
  QCOMPARE(child<QTabBar>(window.get(), "resultTabs")->currentIndex(), 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                  Qt::ControlModifier);
  QVERIFY(!preview->isVisible());
  QVERIFY(result(window.get())->hasFocus());
}

void MainWindowTest::tooltipsNameTheKeys() {
  auto window = makeWindow();
  const struct {
    const char* button;
    const char* key;
  } buttons[] = {{"convertButton", "Ctrl+Enter"},
                 {"copyButton", "Ctrl+Shift+C"},
                 {"customBorderButton", "Ctrl+B"},
                 {"exportButton", "Ctrl+Shift+S"},
                 {"copyPictureButton", "Ctrl+Alt+C"}};
  for (const auto& [name, key] : buttons) {
    const QString tip = button(window.get(), name)->toolTip();
    QVERIFY2(tip.contains(u(key)), qPrintable(tip));
  }
}

void MainWindowTest::openingAFileInEachEncoding_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("encoding");
  const QString text = u("春江潮水连海平\n海上明月共潮生😀");
  QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
  for (const QChar c : text) {
    utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  }
  QTest::newRow("UTF-8") << text.toUtf8() << u("UTF-8");
  QTest::newRow("UTF-8 with its mark")
      << "\xEF\xBB\xBF" + text.toUtf8() << u("UTF-8");
  QTest::newRow("UTF-16LE") << utf16le << u("UTF-16");
  QTest::newRow("UTF-16BE") << utf16be << u("UTF-16");
  // GBK cannot hold the last character; a GBK file has none.
  const QString gbkText = text.chopped(2);
  const GbkText gbkBytes = gbk(gbkText);
  QTest::newRow("GBK") << QByteArray(gbkBytes.data(),
                                     qsizetype(gbkBytes.size()))
                       << u("GBK");
  // GB18030 holds it: U+1F600 as 94 39 FC 36.
  QTest::newRow("GB18030") << QByteArray(gbkBytes.data(),
                                         qsizetype(gbkBytes.size())) +
                                  QByteArray("\x94\x39\xFC\x36")
                           << u("GB18030");
}

void MainWindowTest::openingAFileInEachEncoding() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, encoding);
  auto window = readyWindow();
  QVERIFY(window);
  writeBytes(u("横排.txt"), bytes);
  openPath_ = filePath(u("横排.txt"));
  QTest::keyClick(result(window.get()), Qt::Key_O, Qt::ControlModifier);
  QVERIFY(messages_.isEmpty());
  QString expected = u("春江潮水连海平\n海上明月共潮生😀");
  if (encoding == u("GBK")) expected.chop(2);
  QCOMPARE(source(window.get())->toPlainText(), expected);
  // As much of it as fits before the buttons.
  const QString shown = status(window.get())->text();
  const QString full = u("已打开“横排.txt”（") + encoding + u("）");
  QVERIFY2(shown == full ||
               (shown.endsWith(u'…') && full.startsWith(shown.chopped(1))),
           qPrintable(shown));
  QTRY_COMPARE(focusedName(), u("sourceBox"));
  // Opening is an edit that can be undone.
  source(window.get())->undo();
  QCOMPARE(source(window.get())->toPlainText(), kExampleSource);
  // A cancelled dialog changes nothing.
  openPath_.clear();
  QTest::keyClick(result(window.get()), Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(source(window.get())->toPlainText(), kExampleSource);
}

void MainWindowTest::filesThatCannotBeOpened_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("message");
  QTest::newRow("missing") << u("没有.txt") << u("无法打开这个文件！");
  QTest::newRow("a folder") << QString() << u("无法打开这个文件！");
  QTest::newRow("binary")
      << u("图.png")
      << u("这个文件不是UTF-8、UTF-16或GBK编码的文本文件，无法打开！");
}

void MainWindowTest::filesThatCannotBeOpened() {
  QFETCH(QString, name);
  QFETCH(QString, message);
  auto window = readyWindow();
  QVERIFY(window);
  writeBytes(u("图.png"), QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
  const QString statusBefore = status(window.get())->text();
  window->loadSourceFile(filePath(name));
  QCOMPARE(messages_, QStringList{message});
  QCOMPARE(source(window.get())->toPlainText(), kExampleSource);
  QCOMPARE(status(window.get())->text(), statusBefore);
}

void MainWindowTest::droppingAFileOpensIt() {
  auto window = readyWindow();
  QVERIFY(window);
  writeBytes(u("拖.txt"), u("拖进来的文字").toUtf8());
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(filePath(u("拖.txt")))});
  QWidget* viewport = source(window.get())->viewport();
  const QPoint at = viewport->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  QCOMPARE(source(window.get())->toPlainText(), u("拖进来的文字"));
  // Text dropped is still text.
  QMimeData plain;
  plain.setText(u("字"));
  QDropEvent dropText(QPointF(at), Qt::CopyAction, &plain, Qt::LeftButton,
                      Qt::NoModifier);
  QApplication::sendEvent(viewport, &dropText);
  QVERIFY(source(window.get())->toPlainText().contains(u("字")));
  QVERIFY(!source(window.get())->toPlainText().contains(u("file:")));
}

void MainWindowTest::savingThePages_data() {
  QTest::addColumn<int>("encoding");
  QTest::addColumn<bool>("duringAConversion");
  QTest::newRow("UTF-8") << int(PagesEncoding::kUtf8) << false;
  QTest::newRow("GBK") << int(PagesEncoding::kGbk) << false;
  QTest::newRow("during a conversion: the last pages")
      << int(PagesEncoding::kUtf8) << true;
}

void MainWindowTest::savingThePages() {
  QFETCH(int, encoding);
  QFETCH(bool, duringAConversion);
  auto window = readyWindow();
  QVERIFY(window);
  writeBytes(u("竖排.txt"), "old");
  saveTarget_ = SaveTarget{filePath(u("竖排.txt")), PagesEncoding(encoding)};
  QByteArray expected =
      QString(kExamplePages).replace(u("\n"), u("\r\n")).toUtf8();
  if (encoding == int(PagesEncoding::kGbk)) {
    const GbkText pages =
        gbk(QString(kExamplePages).replace(u("\n"), u("\r\n")));
    expected = QByteArray(pages.data(), qsizetype(pages.size()));
  }
  if (duringAConversion) {
    source(window.get())->setPlainText(kLongSource);
    duringConversion(
        window.get(), gate_, Phase::kFilling, [&] { window->convertText(); },
        [&] {
          QTest::keyClick(source(window.get()), Qt::Key_S, Qt::ControlModifier);
        });
  } else {
    QTest::keyClick(source(window.get()), Qt::Key_S, Qt::ControlModifier);
  }
  QVERIFY(messages_.isEmpty());
  QCOMPARE(readBytes(u("竖排.txt")), expected);
  if (!duringAConversion)
    QCOMPARE(status(window.get())->text(), u("已保存到“竖排.txt”"));

  // What GBK cannot hold (typed into the result box) is said.
  if (encoding == int(PagesEncoding::kGbk)) {
    result(window.get())->setPlainText(u("😀\n一"));
    window->savePages();
    QCOMPARE(readBytes(u("竖排.txt")),
             QByteArray::fromStdString(gbk(u("〓\r\n一")).bytes()));
    QVERIFY2(status(window.get())->toolTip().contains(u("1个字符GBK无法表示")),
             qPrintable(status(window.get())->toolTip()));
  }
  // A folder that cannot be written: said, and the old file stays.
  saveTarget_ = SaveTarget{filePath(u("没有/竖排.txt")), PagesEncoding::kUtf8};
  window->savePages();
  QCOMPARE(messages_,
           QStringList{u("无法保存这个文件，请检查文件夹是否可以写入！")});
}

void MainWindowTest::savingWithNothingToSave() {
  auto window = readyWindow();
  QVERIFY(window);
  result(window.get())->clear();
  saveTarget_ = SaveTarget{filePath(u("竖排.txt")), PagesEncoding::kUtf8};
  window->savePages();
  QCOMPARE(messages_, QStringList{u("还没有可以保存的竖排文本，请先转换！")});
  QCOMPARE(dialogsShown_, 0);
  QVERIFY(!QFile::exists(filePath(u("竖排.txt"))));
}

// Our own message and question boxes say OK and cancel in Chinese whatever
// the language; Qt's own texts do when the system's language is Chinese.
void MainWindowTest::ourDialogsSpeakChinese() {
  setMessageSink({});
  QStringList buttons;
  QString defaultButton;
  const auto answer = [&](const QString& press) {
    QTimer::singleShot(0, [&, press] {
      QWidget* box = QApplication::activeModalWidget();
      QVERIFY(box != nullptr);
      buttons.clear();
      for (QPushButton* b : box->findChildren<QPushButton*>()) {
        buttons << b->text();
        if (b->isDefault()) defaultButton = b->text();
      }
      for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->text() == press) b->click();
    });
  };
  answer(u("确定"));
  showMessage(gbk(u("好")));
  QCOMPARE(buttons, QStringList{u("确定")});
  answer(u("替换"));
  QVERIFY(askQuestion(gbk(u("替换吗？")), gbk(u("替换"))));
  buttons.sort();
  QCOMPARE(buttons, (QStringList{u("取消"), u("替换")}));
  QCOMPARE(defaultButton, u("取消"));  // Enter does nothing rash
  answer(u("取消"));
  QVERIFY(!askQuestion(gbk(u("替换吗？")), gbk(u("替换"))));

  QVERIFY(
      !installQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates)));
  QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
           u("Cancel"));
  // Our file dialogs speak Chinese for as long as they are open.
  {
    const ScopedChineseQtTexts chinese;
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
             u("取消"));
  }
  QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
           u("Cancel"));
  for (const QLocale& chinese :
       {QLocale(QLocale::Chinese, QLocale::China),
        QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript,
                QLocale::HongKong)}) {
    QVERIFY(installQtTranslations(chinese));
    QVERIFY(QCoreApplication::translate("QPlatformTheme", "Cancel") !=
            u("Cancel"));
    for (QTranslator* t :
         QCoreApplication::instance()->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  }
}

}  // namespace calvane

CALVANE_UI_TEST(main_window_test, calvane::MainWindowTest);
#include "main_window_test.moc"
