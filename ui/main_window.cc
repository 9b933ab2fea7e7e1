#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>
#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "convert/border_set.h"
#include "convert/conversion.h"
#include "settings/settings_files.h"
#include "text/numbers.h"
#include "ui/border_panel.h"
#include "ui/conversion_runner.h"
#include "ui/framed_text_box.h"
#include "ui/number_box.h"
#include "ui/offline_page.h"
#include "ui/page_preview.h"
#include "ui/publisher.h"
#include "ui/qt_text.h"
#include "ui/show_message.h"
#include "ui/site_link.h"
#include "ui/source_box.h"
#include "ui/split_handle.h"
#include "ui/text_files.h"
#include "version.h"

namespace calvane {
namespace {

// Texts of the window (GBK).
constexpr std::string_view kProgramTitle = kProgramNameAndVersion;
constexpr std::string_view kIdleStatus =
    "\xC7\xEB\xD4\xDA\xC9\xCF\xC3\xE6\xCA\xE4\xC8\xEB\xD2\xAA\xD7\xAA\xBB\xBB"
    "\xB5\xC4\xCE\xC4\xB1\xBE\xA1\xFC\xA1\xFC";  // 请在上面输入要转换的文本↑↑
constexpr std::string_view kConvertingStatus =
    "\xD5\xFD\xD4\xDA\xD7\xAA\xBB\xBB\xD6\xD0\xA1\xAD\xA1\xAD";  // 正在转换中……
// "已将" N "个字符换成〓": after a conversion that had to replace
// characters GBK cannot hold, when not even the first of them fits into the
// status line by name (showReplaced). Short enough to end before the
// buttons.
constexpr std::string_view kReplacedBefore = "\xD2\xD1\xBD\xAB";  // 已将
constexpr std::string_view kReplacedAfter =
    "\xB8\xF6\xD7\xD6\xB7\xFB\xBB\xBB\xB3\xC9\xA1\xFE";  // 个字符换成〓
constexpr std::string_view kSeconds = "\xC3\xEB";        // 秒
// 正在转换中，请等转换完成后再复制！
constexpr std::string_view kCopyWhileConverting =
    "\xD5\xFD\xD4\xDA\xD7\xAA\xBB\xBB\xD6\xD0\xA3\xAC\xC7\xEB\xB5\xC8"
    "\xD7\xAA\xBB\xBB\xCD\xEA\xB3\xC9\xBA\xF3\xD4\xD9\xB8\xB4\xD6\xC6"
    "\xA3\xA1";
// 正在转换中，请等转换完成后再保存！
constexpr std::string_view kSaveWhileConverting =
    "\xD5\xFD\xD4\xDA\xD7\xAA\xBB\xBB\xD6\xD0\xA3\xAC\xC7\xEB\xB5\xC8"
    "\xD7\xAA\xBB\xBB\xCD\xEA\xB3\xC9\xBA\xF3\xD4\xD9\xB1\xA3\xB4\xE6"
    "\xA3\xA1";
// 还没有可以保存的竖排文本，请先转换！
constexpr std::string_view kNothingToSave =
    "\xBB\xB9\xC3\xBB\xD3\xD0\xBF\xC9\xD2\xD4\xB1\xA3\xB4\xE6\xB5\xC4"
    "\xCA\xFA\xC5\xC5\xCE\xC4\xB1\xBE\xA3\xAC\xC7\xEB\xCF\xC8\xD7\xAA"
    "\xBB\xBB\xA3\xA1";
// 无法打开这个文件！
constexpr std::string_view kCannotOpen =
    "\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA\xD5\xE2\xB8\xF6\xCE\xC4\xBC\xFE"
    "\xA3\xA1";
// 这个文件不是UTF-8、UTF-16或GBK编码的文本文件，无法打开！
constexpr std::string_view kNotText =
    "\xD5\xE2\xB8\xF6\xCE\xC4\xBC\xFE\xB2\xBB\xCA\xC7UTF-8\xA1\xA2UTF-1"
    "6\xBB\xF2GBK\xB1\xE0\xC2\xEB\xB5\xC4\xCE\xC4\xB1\xBE\xCE\xC4\xBC"
    "\xFE\xA3\xAC\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA\xA3\xA1";
// 无法保存这个文件，请检查文件夹是否可以写入！
constexpr std::string_view kSaveFailed =
    "\xCE\xDE\xB7\xA8\xB1\xA3\xB4\xE6\xD5\xE2\xB8\xF6\xCE\xC4\xBC\xFE"
    "\xA3\xAC\xC7\xEB\xBC\xEC\xB2\xE9\xCE\xC4\xBC\xFE\xBC\xD0\xCA\xC7"
    "\xB7\xF1\xBF\xC9\xD2\xD4\xD0\xB4\xC8\xEB\xA3\xA1";
// 没有可以打开网址的浏览器！
// 已打开
constexpr std::string_view kOpened = "\xD2\xD1\xB4\xF2\xBF\xAA";
// 已保存到
constexpr std::string_view kSavedTo = "\xD2\xD1\xB1\xA3\xB4\xE6\xB5\xBD";
// ，其中
constexpr std::string_view kSavedReplacedBefore = "\xA3\xAC\xC6\xE4\xD6\xD0";
// 个字符GBK无法表示，已换成〓
constexpr std::string_view kSavedReplacedAfter =
    "\xB8\xF6\xD7\xD6\xB7\xFBGBK\xCE\xDE\xB7\xA8\xB1\xED\xCA\xBE\xA3"
    "\xAC\xD2\xD1\xBB\xBB\xB3\xC9\xA1\xFE";
// 已将“
constexpr std::string_view kReplacedNamedBefore = "\xD2\xD1\xBD\xAB\xA1\xB0";
// ”等
constexpr std::string_view kReplacedNamedMiddle = "\xA1\xB1\xB5\xC8";
// 个换成〓
constexpr std::string_view kReplacedNamedAfter =
    "\xB8\xF6\xBB\xBB\xB3\xC9\xA1\xFE";
// GBK无法表示、已换成〓的字符：
constexpr std::string_view kReplacedTip =
    "GBK\xCE\xDE\xB7\xA8\xB1\xED\xCA\xBE\xA1\xA2\xD2\xD1\xBB\xBB\xB3"
    "\xC9\xA1\xFE\xB5\xC4\xD7\xD6\xB7\xFB\xA3\xBA";
// 把上面的文本排成竖排（Ctrl+Enter）
constexpr std::string_view kConvertTip =
    "\xB0\xD1\xC9\xCF\xC3\xE6\xB5\xC4\xCE\xC4\xB1\xBE\xC5\xC5\xB3\xC9"
    "\xCA\xFA\xC5\xC5\xA3\xA8"
    "Ctrl+Enter\xA3\xA9";
// 把排好的竖排文本复制到剪贴板（Ctrl+Shift+C）
constexpr std::string_view kCopyTip =
    "\xB0\xD1\xC5\xC5\xBA\xC3\xB5\xC4\xCA\xFA\xC5\xC5\xCE\xC4\xB1\xBE"
    "\xB8\xB4\xD6\xC6\xB5\xBD\xBC\xF4\xCC\xF9\xB0\xE5\xA3\xA8"
    "Ctrl+Sh"
    "ift+C\xA3\xA9";
// 设计自己的边框（Ctrl+B）
constexpr std::string_view kCustomBorderTip =
    "\xC9\xE8\xBC\xC6\xD7\xD4\xBC\xBA\xB5\xC4\xB1\xDF\xBF\xF2\xA3\xA8"
    ""
    "Ctrl+B\xA3\xA9";
// 把竖排书页导出为文件（Ctrl+Shift+S）
constexpr std::string_view kExportTip =
    "\xB0\xD1\xCA\xFA\xC5\xC5\xCA\xE9\xD2\xB3\xB5\xBC\xB3\xF6\xCE\xAA"
    "\xCE\xC4\xBC\xFE\xA3\xA8"
    "Ctrl+Shift+S\xA3\xA9";
// 把竖排书页作为图片复制到剪贴板（Ctrl+Alt+C）
constexpr std::string_view kCopyPictureTip =
    "\xB0\xD1\xCA\xFA\xC5\xC5\xCA\xE9\xD2\xB3\xD7\xF7\xCE\xAA\xCD\xBC"
    "\xC6\xAC\xB8\xB4\xD6\xC6\xB5\xBD\xBC\xF4\xCC\xF9\xB0\xE5\xA3\xA8"
    "Ctrl+Alt+C\xA3\xA9";
constexpr std::string_view kConvertCaption =
    "\xB5\xE3\xBB\xF7\xD7\xAA\xBB\xBB";  // 点击转换
constexpr std::string_view kCopyCaption =
    "\xB8\xB4\xD6\xC6\xCE\xC4\xB1\xBE";  // 复制文本
constexpr std::string_view kCustomBorderCaption =
    "\xD7\xD4\xB6\xA8\xD2\xE5\xB1\xDF\xBF\xF2";  // 自定义边框
constexpr std::string_view kExportCaption =
    "\xB5\xBC\xB3\xF6\xA1\xAD";  // 导出…
constexpr std::string_view kCopyPictureCaption =
    "\xB8\xB4\xD6\xC6\xCD\xBC\xC6\xAC";  // 复制图片
constexpr std::string_view kTraditionalCaption =
    "\xD7\xAA\xCE\xAA\xB7\xB1\xCC\xE5\xD7\xD6";  // 转为繁体字
constexpr std::string_view kKinsokuCaption =
    "\xB1\xDC\xCD\xB7\xCE\xB2";  // 避头尾
// "句号、逗号、后引号等不放在竖行的开头，前引号、前括号不放在竖行的末尾"
constexpr std::string_view kKinsokuTip =
    "\xBE\xE4\xBA\xC5\xA1\xA2\xB6\xBA\xBA\xC5\xA1\xA2\xBA\xF3\xD2\xFD"
    "\xBA\xC5\xB5\xC8\xB2\xBB\xB7\xC5\xD4\xDA\xCA\xFA\xD0\xD0\xB5\xC4"
    "\xBF\xAA\xCD\xB7\xA3\xAC\xC7\xB0\xD2\xFD\xBA\xC5\xA1\xA2\xC7\xB0"
    "\xC0\xA8\xBA\xC5\xB2\xBB\xB7\xC5\xD4\xDA\xCA\xFA\xD0\xD0\xB5\xC4"
    "\xC4\xA9\xCE\xB2";
// "每页      竖行，每竖行      个字。 选择边框：             ": the page-shape
// boxes and the border list lie in its runs of blanks.
constexpr std::string_view kPrompt =
    "\xC3\xBF\xD2\xB3      \xCA\xFA\xD0\xD0\xA3\xAC\xC3\xBF\xCA\xFA\xD0\xD0"
    "      \xB8\xF6\xD7\xD6\xA1\xA3 \xD1\xA1\xD4\xF1\xB1\xDF\xBF\xF2\xA3\xBA"
    "             ";
constexpr std::string_view kTen = "10";
// The sample text: the title and the poet of 春江花月夜 (Zhang Ruoxu, Tang
// dynasty), then its first twelve lines as one long line, which wraps.
constexpr std::string_view kSampleText =
    "\xB4\xBA\xBD\xAD\xBB\xA8\xD4\xC2\xD2\xB9"  // 春江花月夜
    "\r\n"
    "\xD5\xC5\xC8\xF4\xD0\xE9"  // 张若虚
    "\r\n"
    // 春江潮水连海平，海上明月共潮生。滟滟随波千万里，何处春江无月明！
    "\xB4\xBA\xBD\xAD\xB3\xB1\xCB\xAE\xC1\xAC\xBA\xA3\xC6\xBD\xA3\xAC\xBA\xA3"
    "\xC9\xCF\xC3\xF7\xD4\xC2\xB9\xB2\xB3\xB1\xC9\xFA\xA1\xA3\xE4\xD9\xE4\xD9"
    "\xCB\xE6\xB2\xA8\xC7\xA7\xCD\xF2\xC0\xEF\xA3\xAC\xBA\xCE\xB4\xA6\xB4\xBA"
    "\xBD\xAD\xCE\xDE\xD4\xC2\xC3\xF7\xA3\xA1"
    // 江流宛转绕芳甸，月照花林皆似霰。空里流霜不觉飞，汀上白沙看不见。
    "\xBD\xAD\xC1\xF7\xCD\xF0\xD7\xAA\xC8\xC6\xB7\xBC\xB5\xE9\xA3\xAC\xD4\xC2"
    "\xD5\xD5\xBB\xA8\xC1\xD6\xBD\xD4\xCB\xC6\xF6\xB1\xA1\xA3\xBF\xD5\xC0\xEF"
    "\xC1\xF7\xCB\xAA\xB2\xBB\xBE\xF5\xB7\xC9\xA3\xAC\xCD\xA1\xC9\xCF\xB0\xD7"
    "\xC9\xB3\xBF\xB4\xB2\xBB\xBC\xFB\xA1\xA3"
    // 江天一色无纤尘，皎皎空中孤月轮。江畔何人初见月？江月何年初照人？
    "\xBD\xAD\xCC\xEC\xD2\xBB\xC9\xAB\xCE\xDE\xCF\xCB\xB3\xBE\xA3\xAC\xF0\xA8"
    "\xF0\xA8\xBF\xD5\xD6\xD0\xB9\xC2\xD4\xC2\xC2\xD6\xA1\xA3\xBD\xAD\xC5\xCF"
    "\xBA\xCE\xC8\xCB\xB3\xF5\xBC\xFB\xD4\xC2\xA3\xBF\xBD\xAD\xD4\xC2\xBA\xCE"
    "\xC4\xEA\xB3\xF5\xD5\xD5\xC8\xCB\xA3\xBF";

// Colours of the window.
constexpr QRgb kPale = qRgb(240, 248, 255);
constexpr QRgb kLightBlue = qRgb(193, 223, 255);
constexpr QRgb kDeepBlue = qRgb(89, 168, 255);
constexpr QRgb kStatusBlue = qRgb(0, 0, 255);

// The closed border list is 18 pixels tall; of the 160 it was made with,
// the rest holds about eight entries when it opens.
constexpr int kBorderListEntries = 8;

// The first few characters GBK cannot hold that the status line names; the
// tooltip names up to kReplacedInTip of them.
constexpr int kReplacedNamed = 3;
constexpr int kReplacedInTip = 40;
// Room kept between the status text and the first button.
constexpr int kStatusGap = 4;

using Band = GrowingLayout::Band;
using Grow = GrowingLayout::Grow;

// How often, and how long apart, a window to be maximised looks whether it
// is on the screen yet.
constexpr int kExposeTries = 100;
constexpr int kExposeRetryMs = 20;

// The result box at the start size, and the least height a split leaves it.
constexpr QRect kResultStart(16, 185, 788, 218);
constexpr int kLeastResultHeight = 60;

// How long after a change of a setting the pages are converted again.
constexpr int kFollowAfterMs = 400;

// A conversion that has run this long says in the status line how far it
// has got.
constexpr int kProgressAfterMs = 300;

QString q(std::string_view gbk) { return toQString(gbk); }

// Which stored page-shape texts the conversion would refuse; a value never
// stored is refused by nothing. Both are refused when each passes alone but
// together they make a page too large.
struct StoredShapeCheck {
  bool columnsRefused = false;
  bool charsRefused = false;
};
StoredShapeCheck checkStoredShape(const std::optional<QString>& columns,
                                  const std::optional<QString>& chars) {
  const GbkText columnsText = fromQString(columns.value_or(q(kTen))).text;
  const GbkText charsText = fromQString(chars.value_or(q(kTen))).text;
  StoredShapeCheck check;
  check.columnsRefused =
      std::holds_alternative<Refusal>(readPageShape(columnsText, kTen));
  check.charsRefused =
      std::holds_alternative<Refusal>(readPageShape(kTen, charsText));
  if (check.columnsRefused || check.charsRefused) return check;
  const PageShape shape =
      std::get<PageShape>(readPageShape(columnsText, charsText));
  if (pageTooLarge(shape, *parseBorderSet(builtInBorders().front().text))) {
    check.columnsRefused = columns.has_value();
    check.charsRefused = chars.has_value();
  }
  return check;
}

// A label that fills itself with a top-to-bottom shading through stops.
QLabel* makeShadedLabel(QWidget* parent, const char* name,
                        const QGradientStops& stops) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  QLinearGradient shading(0, 0, 0, 1);
  shading.setCoordinateMode(QGradient::ObjectMode);
  shading.setStops(stops);
  QPalette palette = label->palette();
  palette.setBrush(QPalette::Window, QBrush(shading));
  label->setPalette(palette);
  label->setAutoFillBackground(true);
  return label;
}

// The status line: shaded from pale to light blue downwards, its text blue
// over a white copy one pixel to the right and one lower, which looks
// engraved.
class EngravedLabel : public QLabel {
 public:
  explicit EngravedLabel(QWidget* parent) : QLabel(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QLinearGradient shading(0, 0, 0, height());
    shading.setColorAt(0, QColor(kPale));
    shading.setColorAt(1, QColor(kLightBlue));
    painter.fillRect(rect(), shading);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.setPen(Qt::white);
    painter.drawText(contentsRect().translated(1, 1), flags, text());
    painter.setPen(QColor(kStatusBlue));
    painter.drawText(contentsRect(), flags, text());
  }
};

void setPaleBackground(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, QColor(kPale));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void setWhiteBase(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, Qt::white);
  widget->setPalette(palette);
}

void setUpTextBox(QPlainTextEdit* box, const char* name, int fontPixels,
                  bool wrap) {
  box->setObjectName(name);
  box->setFont(pageFont(fontPixels));
  box->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth
                            : QPlainTextEdit::NoWrap);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff
                                         : Qt::ScrollBarAlwaysOn);
  box->setTabChangesFocus(true);
  setWhiteBase(box);
}

QPushButton* makeButton(QWidget* parent, const char* name,
                        std::string_view caption, std::string_view tip) {
  auto* button = new QPushButton(q(caption), parent);
  button->setObjectName(name);
  button->setToolTip(q(tip));
  return button;
}

// A character for the status line: itself, or its code when it shows
// nothing (a format character, a lone surrogate).
QString shownCharacter(const QString& c) {
  const char32_t code =
      c.size() == 2 ? QChar::surrogateToUcs4(c[0], c[1]) : c[0].unicode();
  if (QChar::isPrint(code) && !QChar::isSpace(code)) return c;
  return QStringLiteral("U+%1")
      .arg(static_cast<uint>(code), 4, 16, QChar(u'0'))
      .toUpper();
}

}  // namespace

MainWindow::MainWindow(MainWindowOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window),
      options_(std::move(options)),
      settings_(options_.programFolder),
      layout_(QSize(kOuterWidth, kOuterHeight)) {
  assert(options_.makeWebView && options_.navigatorFor);
  if (!options_.fileDialogs.askOpenPath ||
      !options_.fileDialogs.askSaveTarget) {
    const FileDialogs standard = standardFileDialogs();
    if (!options_.fileDialogs.askOpenPath)
      options_.fileDialogs.askOpenPath = standard.askOpenPath;
    if (!options_.fileDialogs.askSaveTarget)
      options_.fileDialogs.askSaveTarget = standard.askSaveTarget;
  }
  setObjectName("mainWindow");
  setWindowTitle(q(kProgramTitle));
  // Chinese Windows draws its controls in a 12-pixel font; the prompt's
  // runs of blanks are measured for a font whose blank is half as wide as a
  // Chinese character.
  setFont(pageFont(12));
  offlinePage_ =
      offlinePageUrl({settings_.mainSettingsFile(),
                      settings_.customBordersFile(), settings_.draftFile()});
  buildControls();
  addShortcuts();

  draftTimer_.setSingleShot(true);
  draftTimer_.setInterval(options_.draftIntervalMs);
  connect(&draftTimer_, &QTimer::timeout, this, &MainWindow::saveDraft);
  // Connected only now: the sample put in by buildControls is no edit.
  connect(sourceBox_, &QPlainTextEdit::textChanged, this,
          &MainWindow::noteSourceEdited);

  runner_ = std::make_unique<ConversionRunner>(options_.beforeConversionBlock);
  connect(runner_.get(), &ConversionRunner::pagesReady, this,
          [this](quint64 id, const QString& pages) { showPages(id, pages); });
  connect(runner_.get(), &ConversionRunner::progressed, this,
          &MainWindow::showProgress);
  connect(runner_.get(), &ConversionRunner::finished, this,
          &MainWindow::finishConversion);
  // The pages follow the settings: a change of the page shape, the border
  // or the traditional option converts again after a short pause (typing
  // "12" converts once).
  followTimer_.setSingleShot(true);
  followTimer_.setInterval(kFollowAfterMs);
  connect(&followTimer_, &QTimer::timeout, this, &MainWindow::followSettings);
  const auto follow = [this] { followTimer_.start(); };
  connect(columnsBox_, &QLineEdit::textChanged, this, follow);
  connect(charsBox_, &QLineEdit::textChanged, this, follow);
  connect(borderList_, &QComboBox::currentIndexChanged, this, follow);
  connect(traditionalCheck_, &QCheckBox::toggled, this, follow);
  connect(traditionalModeList_, &QComboBox::currentIndexChanged, this, follow);
  connect(kinsokuCheck_, &QCheckBox::toggled, this, follow);
  // A border replaced in the panel keeps its name and place in the list.
  connect(borderPanel_, &BorderPanel::bordersChanged, this, follow);
  progressTimer_.setSingleShot(true);
  progressTimer_.setInterval(kProgressAfterMs);
  connect(&progressTimer_, &QTimer::timeout, this,
          &MainWindow::showProgressNow);

  const WindowSettings::WebPanel web = settings_.webPanel();
  webSplit_ = web.split;
  webFolded_ = web.folded;
  placeWindow();
  placeControls();
  QMetaObject::invokeMethod(this, &MainWindow::startUp, Qt::QueuedConnection);
}

MainWindow::~MainWindow() {
  // A window destroyed without being closed still saves what the user set.
  closing_ = true;
  stopConversion();
  shutDown();
  // QWidget's destructor hides the controls, and a number box that loses
  // the focus rewrites its text: nothing may reach this window's members,
  // gone by then.
  for (QObject* control : std::initializer_list<QObject*>{
           columnsBox_, charsBox_, borderList_, traditionalCheck_,
           traditionalModeList_, borderPanel_})
    control->disconnect(this);
}

void MainWindow::place(QWidget* control, QRect startPlace, Band band,
                       Grow grow) {
  layout_.add(control, startPlace, band, grow);
  control->setGeometry(startPlace);
}

void MainWindow::buildControls() {
  // Created from back to front: a later sibling lies above an earlier one.
  backdropTop_ = new QLabel(this);
  backdropTop_->setObjectName("backdropTop");
  place(backdropTop_, {-6, -6, 840, 102}, Band::kSettingsRow, Grow::kWidth);
  setPaleBackground(backdropTop_);

  backdropLower_ = makeShadedLabel(this, "backdropLower",
                                   {{0.0, QColor(kPale)},
                                    {0.5, QColor(kLightBlue)},
                                    {1.0, QColor(kDeepBlue)}});
  place(backdropLower_, {-6, 85, 840, 500}, Band::kSettingsRow,
        Grow::kWidthAndAll);

  promptLabel_ = new QLabel(q(kPrompt), this);
  promptLabel_->setObjectName("promptLabel");
  place(promptLabel_, {16, 18, 266, 19}, Band::kSettingsRow);
  promptLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setPaleBackground(promptLabel_);
  {
    QPalette palette = promptLabel_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    promptLabel_->setPalette(palette);
  }

  sourceBox_ = new SourceBox(this);
  setUpTextBox(sourceBox_, "sourceBox", 12, /*wrap=*/true);
  place(sourceBox_, {16, 48, 788, 112}, Band::kSource, Grow::kBoth);
  // A text box makes every "\r\n" one line break; it gives its text back
  // with "\n" between the lines.
  sourceBox_->setPlainText(q(kSampleText));

  resultBox_ = new FramedTextBox(this);
  setUpTextBox(resultBox_, "resultBox", 14, /*wrap=*/false);
  place(resultBox_, kResultStart, Band::kResult, Grow::kBoth);

  columnsBox_ = new NumberBox(this);
  columnsBox_->setObjectName("columnsBox");
  place(columnsBox_, {44, 16, 28, 18}, Band::kSettingsRow);
  columnsBox_->setText(q(kTen));
  setWhiteBase(columnsBox_);

  charsBox_ = new NumberBox(this);
  charsBox_->setObjectName("charsBox");
  place(charsBox_, {151, 16, 28, 18}, Band::kSettingsRow);
  charsBox_->setText(q(kTen));
  setWhiteBase(charsBox_);

  traditionalCheck_ = new QCheckBox(q(kTraditionalCaption), this);
  traditionalCheck_->setObjectName("traditionalCheck");
  place(traditionalCheck_, {410, 16, 87, 18}, Band::kSettingsRow);
  setPaleBackground(traditionalCheck_);

  // Between the check box's caption and the site link.
  traditionalModeList_ = new QComboBox(this);
  traditionalModeList_->setObjectName("traditionalModeList");
  place(traditionalModeList_, {493, 15, 51, 20}, Band::kSettingsRow);
  for (const TraditionalMode way : kTraditionalWays) {
    traditionalModeList_->addItem(q(traditionalModeName(way)),
                                  static_cast<int>(way));
  }
  traditionalModeList_->setEnabled(false);
  setWhiteBase(traditionalModeList_);
  connect(traditionalCheck_, &QCheckBox::toggled, traditionalModeList_,
          &QWidget::setEnabled);

  borderList_ = new QComboBox(this);
  borderList_->setObjectName("borderList");
  place(borderList_, {289, 16, 106, 18}, Band::kSettingsRow);
  borderList_->setEditable(false);
  borderList_->setInsertPolicy(QComboBox::InsertAtBottom);
  borderList_->setMaxVisibleItems(kBorderListEntries);
  for (const NamedBorder& builtIn : builtInBorders())
    borderList_->addItem(q(builtIn.name));
  // Adding to an empty list selects its first entry; none is selected yet.
  borderList_->setCurrentIndex(-1);
  setWhiteBase(borderList_);

  statusLabel_ = new EngravedLabel(this);
  statusLabel_->setObjectName("statusLabel");
  place(statusLabel_, {18, 158, 788, 24}, Band::kStatusRow, Grow::kWidth);
  statusLabel_->setText(q(kIdleStatus));
  statusText_ = statusLabel_->text();

  convertButton_ =
      makeButton(this, "convertButton", kConvertCaption, kConvertTip);
  place(convertButton_, {192, 161, 64, 24}, Band::kStatusRow);
  copyButton_ = makeButton(this, "copyButton", kCopyCaption, kCopyTip);
  place(copyButton_, {256, 161, 64, 24}, Band::kStatusRow);
  customBorderButton_ = makeButton(this, "customBorderButton",
                                   kCustomBorderCaption, kCustomBorderTip);
  place(customBorderButton_, {320, 161, 76, 24}, Band::kStatusRow);
  exportButton_ = makeButton(this, "exportButton", kExportCaption, kExportTip);
  place(exportButton_, {396, 161, 64, 24}, Band::kStatusRow);
  copyPictureButton_ = makeButton(this, "copyPictureButton",
                                  kCopyPictureCaption, kCopyPictureTip);
  place(copyPictureButton_, {460, 161, 64, 24}, Band::kStatusRow);
  // Exports, pictures and prints take the pages copy would take: during a
  // conversion, the last completed ones.
  const auto shownPages = [this] {
    bool converting = false;
    return ShownPages{completedPages(&converting),
                      shownGrid_,
                      shownTraditional_,
                      shownSource_,
                      shownShape_,
                      shownMode_};
  };
  pageActions_ = new PageActions(this, shownPages);
  pageActions_->extendContextMenu(resultBox_);
  // The same pages as pictures, over the result box when its tab is chosen.
  preview_ = new PagePreview(shownPages, this);
  place(preview_, kResultStart, Band::kResult, Grow::kBoth);
  preview_->hide();
  resultTabs_ = new QTabBar(this);
  resultTabs_->setObjectName("resultTabs");
  resultTabs_->addTab(QStringLiteral("文本"));
  resultTabs_->addTab(QStringLiteral("预览"));
  resultTabs_->setDrawBase(false);
  place(resultTabs_, {528, 161, 104, 24}, Band::kStatusRow);
  connect(resultTabs_, &QTabBar::currentChanged, this, [this](int tab) {
    preview_->setVisible(tab == 1);
    (tab == 1 ? static_cast<QWidget*>(preview_) : resultBox_)->setFocus();
  });
  connect(resultBox_, &QPlainTextEdit::textChanged, preview_,
          &PagePreview::refreshSoon);
  connect(pageActions_, &PageActions::finished, preview_,
          &PagePreview::refreshSoon);

  // The panel is placed by itself (and by the user, who drags it).
  borderPanel_ = new BorderPanel(borderList_, this);

  auto* siteLink = new SiteLink(this);
  siteLink->setCaption(kPublisherCaption);
  siteLink->setAddress(kPublisherHost);
  siteLink_ = siteLink;
  layout_.add(siteLink_, siteLink_->geometry(), Band::kSettingsRow,
              Grow::kNone);
  // Between the way list and the site link's caption, in the free left
  // part of the link's box (wider than its centred caption), above it so
  // that it takes its own clicks.
  kinsokuCheck_ = new QCheckBox(q(kKinsokuCaption), this);
  kinsokuCheck_->setObjectName("kinsokuCheck");
  kinsokuCheck_->setToolTip(q(kKinsokuTip));
  place(kinsokuCheck_, {552, 16, 64, 18}, Band::kSettingsRow);
  setPaleBackground(kinsokuCheck_);

  webView_ = options_.makeWebView(this);
  assert(webView_ != nullptr && webView_->parentWidget() == this);
  layout_.add(webView_, webView_->geometry(), Band::kWeb, Grow::kBoth);
  webView_->raise();
  webStartTop_ = webView_->geometry().top();
  navigate_ = options_.navigatorFor(webView_, offlinePage_);
  // The bar the user drags to share the room between the pages and the web
  // view, over the web view's top edge.
  webSplitter_ = new SplitHandle(this);
  webSplitter_->setObjectName("webSplitter");
  webSplitter_->raise();
  connect(webSplitter_, &SplitHandle::dragStarted, this, [this] {
    dragStartSplit_ = shownSplit_;
    webFolded_ = false;
  });
  connect(webSplitter_, &SplitHandle::dragged, this, [this](int dy) {
    webSplit_ = dragStartSplit_ + dy;
    placeControls();
    // Dragged all the way down, the web view is put away.
    webFolded_ = shownSplit_ >= foldedSplit_;
    if (!webFolded_) webSplit_ = shownSplit_;
  });
  connect(webSplitter_, &SplitHandle::doubleClicked, this, [this] {
    webFolded_ = !webFolded_;
    if (!webFolded_ && webSplit_ >= foldedSplit_) webSplit_ = 0;
    placeControls();
  });
  // Esc closes the window from the web view too: the browser inside takes
  // the keys its page does not use for itself, so they never reach
  // keyPressEvent.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), webView_);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  connect(convertButton_, &QPushButton::clicked, this,
          &MainWindow::convertText);
  connect(copyButton_, &QPushButton::clicked, this, &MainWindow::copyResult);
  connect(customBorderButton_, &QPushButton::clicked, this,
          &MainWindow::openBorderPanel);
  connect(exportButton_, &QPushButton::clicked, pageActions_,
          &PageActions::exportPages);
  connect(copyPictureButton_, &QPushButton::clicked, pageActions_,
          &PageActions::copyPicture);
  connect(pageActions_, &PageActions::status, this,
          [this](const QString& text, const QString& tip) {
            setStatus(text, tip);
          });
  connect(sourceBox_, &SourceBox::fileDropped, this,
          &MainWindow::loadSourceFile);
  connect(siteLink, &SiteLink::openFailed, this,
          &MainWindow::reportSiteNotOpened);
  // The status line's whole text (a file's place, the site's address) can
  // be copied from its menu.
  auto* copyStatus = new QAction(QStringLiteral("复制这条消息"), statusLabel_);
  copyStatus->setObjectName("copyStatusAction");
  statusLabel_->addAction(copyStatus);
  statusLabel_->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(copyStatus, &QAction::triggered, this, [this] {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
      clipboard->setText(statusText_);
  });

  setTabOrder(columnsBox_, charsBox_);
  setTabOrder(charsBox_, borderList_);
  setTabOrder(borderList_, traditionalCheck_);
  setTabOrder(traditionalCheck_, traditionalModeList_);
  setTabOrder(traditionalModeList_, kinsokuCheck_);
  setTabOrder(kinsokuCheck_, sourceBox_);
  setTabOrder(sourceBox_, convertButton_);
  setTabOrder(convertButton_, copyButton_);
  setTabOrder(copyButton_, customBorderButton_);
  setTabOrder(customBorderButton_, exportButton_);
  setTabOrder(exportButton_, copyPictureButton_);
  setTabOrder(copyPictureButton_, resultBox_);
}

void MainWindow::addShortcuts() {
  // Window-wide: they work from every control, the border panel's too. None
  // is a key the text boxes take for themselves (Ctrl+E, say, moves to the
  // end of the line on X11), or it would not work from there.
  const auto shortcut = [this](QKeySequence keys, auto slot) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), &MainWindow::convertText);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), &MainWindow::convertText);
  shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
           &MainWindow::copyResult);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_O), &MainWindow::openTextFile);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &MainWindow::savePages);
  connect(new QShortcut(PageActions::kExportKeys, this), &QShortcut::activated,
          pageActions_, &PageActions::exportPages);
  connect(new QShortcut(PageActions::kCopyPictureKeys, this),
          &QShortcut::activated, pageActions_, &PageActions::copyPicture);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_B), &MainWindow::openBorderPanel);
}

void MainWindow::openBorderPanel() {
  borderPanel_->setOpenPlace(borderPanelPlace());
  borderPanel_->openBorderPanel();
}

QPoint MainWindow::borderPanelPlace() const {
  const QPoint usual = BorderPanel::kOpenPlace +
                       QPoint(0, layout_.offsetOf(Band::kResult, size()));
  const QSize panel = borderPanel_->size();
  constexpr int kGap = 8;
  // Where the pages shown end on the right (all lines are equally wide):
  // the end of the first line, in the window.
  int pagesRight = resultBox_->x();
  if (!resultBox_->document()->isEmpty()) {
    QTextCursor lineEnd(resultBox_->document());
    lineEnd.movePosition(QTextCursor::EndOfLine);
    pagesRight = resultBox_->viewport()
                     ->mapTo(this, resultBox_->cursorRect(lineEnd).topRight())
                     .x();
  }
  // Beside the pages, over the empty part of the result box.
  const int beside = std::max(usual.x(), pagesRight + kGap);
  if (beside + panel.width() <= resultBox_->geometry().right())
    return {beside, usual.y()};
  // Over the web view, when enough of it shows.
  if (webView_->isVisible() &&
      height() - webView_->y() >= panel.height() + kGap) {
    return {usual.x(), webView_->y() + kGap};
  }
  return usual;
}

void MainWindow::placeControls() {
  // The split's range at this size: up to a result box of the least height,
  // down to the web view folded away under the bar at the bottom edge.
  layout_.setSplit(0);
  const int resultHeight =
      kResultStart.height() + layout_.extraHeightOf(Band::kResult, size());
  const int webTop = webStartTop_ + layout_.offsetOf(Band::kWeb, size());
  foldedSplit_ = std::max(0, height() - SplitHandle::kHeight - webTop);
  const int leastSplit = std::min(0, kLeastResultHeight - resultHeight);
  shownSplit_ = webFolded_ ? foldedSplit_
                           : std::clamp(webSplit_, leastSplit, foldedSplit_);
  layout_.setSplit(shownSplit_);
  layout_.apply(size());
  webSplitter_->setGeometry(webView_->x(), webView_->y(), webView_->width(),
                            SplitHandle::kHeight);
  webView_->setVisible(!webFolded_);
  const int offset = layout_.offsetOf(Band::kResult, size());
  borderPanel_->setOpenPlace(BorderPanel::kOpenPlace + QPoint(0, offset));
  if (offset != resultOffset_ && borderPanel_->isVisible()) {
    // An open panel moves with the result box it lies over, and stays whole
    // inside the window.
    QPoint moved = borderPanel_->pos() + QPoint(0, offset - resultOffset_);
    moved.setY(std::clamp(moved.y(), 0,
                          std::max(0, height() - borderPanel_->height())));
    borderPanel_->move(moved);
  }
  resultOffset_ = offset;
}

void MainWindow::placeWindow() {
  const QSize start = layout_.startSize();
  setMinimumSize(start);
  if (const std::optional<WindowSettings::Placement> stored =
          settings_.placement()) {
    // Usable when a good part of it lies on one of today's screens; it is
    // made to fit that screen.
    for (QScreen* screen : QGuiApplication::screens()) {
      const QRect area = screen->availableGeometry();
      const QRect seen = area.intersected(stored->normal);
      if (seen.width() < 100 || seen.height() < 50) continue;
      QRect rect = stored->normal;
      rect.setSize(rect.size().expandedTo(start).boundedTo(
          area.size().expandedTo(start)));
      // Made smaller to fit, it may still stand out past the screen's
      // right or bottom edge: moved back in, its top left kept on it.
      rect.moveLeft(std::max(
          area.left(), std::min(rect.left(), area.right() + 1 - rect.width())));
      rect.moveTop(std::max(
          area.top(), std::min(rect.top(), area.bottom() + 1 - rect.height())));
      setGeometry(rect);
      maximiseWhenShown_ = stored->maximised;
      placementRestored_ = true;
      return;
    }
  }
  resize(start);
  centre();
}

void MainWindow::centre() {
  if (QScreen* screen = this->screen()) {
    QRect outer(QPoint(), frameGeometry().size());
    outer.moveCenter(screen->availableGeometry().center());
    move(outer.topLeft());  // a window's position is that of its frame
  }
}

void MainWindow::adaptToFrame() {
  // The frame the window system draws around the client area: none before
  // the window is shown, or on a platform without decorations; it becomes
  // known some time after the window is shown, when the window manager has
  // put its decorations around it. Each time it changes, the start size is
  // made to fit it, and a window still at its start size keeps the outer
  // size 826 x 583 and is centred again.
  const QSize frame = frameGeometry().size() - geometry().size();
  if (frame == appliedFrame_) return;
  appliedFrame_ = frame;
  const QSize oldStart = layout_.startSize();
  const QSize start = QSize(kOuterWidth, kOuterHeight) - frame;
  layout_.setStartSize(start);
  setMinimumSize(start);
  if (!placementRestored_ && !isMaximized() && !isFullScreen() &&
      size() == oldStart) {
    resize(start);
    centre();
  }
  placeControls();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (std::exchange(maximiseWhenShown_, false))
    maximiseOnceExposed(kExposeTries);
  adaptToFrame();
}

void MainWindow::maximiseOnceExposed(int triesLeft) {
  // Maximised before it is shown, the window is taken by some window
  // managers (openbox, say) at its normal size, and Qt then reports it so:
  // the wish is sent once the window is on the screen, as a click on the
  // maximise box would send it. Its normal size stays for restoring down.
  if (isMaximized() || isFullScreen() || !isVisible()) return;
  const QWindow* handle = windowHandle();
  if ((handle != nullptr && handle->isExposed()) || triesLeft <= 0) {
    setWindowState(windowState() | Qt::WindowMaximized);
    return;
  }
  QTimer::singleShot(kExposeRetryMs, this,
                     [this, triesLeft] { maximiseOnceExposed(triesLeft - 1); });
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeControls();
}

bool MainWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
    adaptToFrame();
  return handled;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  closing_ = true;
  stopConversion();  // nothing of it is shown any more
  shutDown();
  event->accept();
}

void MainWindow::startUp() {
  if (startedUp_ || closing_) return;  // once, and never for a closed window
  startedUp_ = true;

  // A value never stored leaves the window's own first value, so a first
  // start converts the sample. So does a stored one that the conversion
  // would refuse (empty, below 1, no number, a page too large): the start
  // is not greeted by a refusal of something the user did not just type;
  // the status line says what was reset once the start-up conversion ends.
  const std::optional<QString> columns = settings_.columnsText();
  const std::optional<QString> chars = settings_.charsText();
  QStringList reset;
  const auto restore = [&reset](NumberBox* box,
                                const std::optional<QString>& stored,
                                bool refused, const QString& what) {
    if (!stored) return;
    if (refused) {
      reset << what + u'\u201C' + *stored + u'\u201D';
    } else {
      box->setText(*stored);
    }
  };
  const StoredShapeCheck check = checkStoredShape(columns, chars);
  restore(columnsBox_, columns, check.columnsRefused, QStringLiteral("竖行数"));
  restore(charsBox_, chars, check.charsRefused, QStringLiteral("每竖行字数"));
  if (!reset.isEmpty()) {
    startUpNote_ = QStringLiteral("配置中的") + reset.join(u'\u3001') +
                   QStringLiteral("无法使用，已改为") + q(kTen);
  }

  settings_.writeBuiltInBorders();
  borderList_->addItems(settings_.customBorderNames());

  // No border selected ("-1", which an add in older versions saved) would
  // refuse the start-up conversion and every one after it until the user
  // picks a border: the first built-in is selected instead.
  int32_t selected = settings_.borderPosition();
  const int32_t last = borderList_->count() - 1;
  if (selected > last) selected = last;
  if (selected < 0) selected = 0;
  borderList_->setCurrentIndex(selected);

  traditionalCheck_->setChecked(settings_.traditional());
  traditionalModeList_->setCurrentIndex(traditionalModeList_->findData(
      static_cast<int>(settings_.traditionalWay())));
  kinsokuCheck_->setChecked(settings_.kinsoku());

  restoreDraft();
  showStartPage();
  convertText();
}

void MainWindow::restoreDraft() {
  const WindowSettings::DraftText draft = settings_.readDraft();
  switch (draft.state) {
    case Draft::State::kRead:
      if (!draft.text.isEmpty()) {
        const QSignalBlocker quiet(sourceBox_);  // no edit of the user's
        sourceBox_->setPlainText(draft.text);
      }
      break;
    case Draft::State::kUnreadable:
      // Left where it is: the sample shows, and nothing is written over the
      // file unless the user changes the text.
      draftWritable_ = false;
      break;
    case Draft::State::kMissing:
      break;
  }
}

void MainWindow::noteSourceEdited() {
  draftWritable_ = true;
  // Started by the first change after a save, not restarted by each: typing
  // without a pause still gets saved every few seconds.
  if (!draftTimer_.isActive()) draftTimer_.start();
}

void MainWindow::saveDraft() {
  if (!startedUp_ || !draftWritable_) return;
  (void)settings_.writeDraft(sourceBox_->toPlainText());
}

void MainWindow::showStartPage() {
  if (isPlaceholderHost(kPublisherHost)) {
    navigate_(offlinePage_);
    return;
  }
  PageRandom random = seedRandomFromTick();
  showRandomPage(navigate_, random);
}

void MainWindow::shutDown() {
  if (!startedUp_ || shutDown_) return;
  shutDown_ = true;
  draftTimer_.stop();
  settings_.save({columnsBox_->text(),
                  charsBox_->text(),
                  static_cast<int32_t>(borderList_->currentIndex()),
                  traditionalCheck_->isChecked(),
                  static_cast<TraditionalMode>(
                      traditionalModeList_->currentData().toInt()),
                  kinsokuCheck_->isChecked(),
                  {normalGeometry(), isMaximized()},
                  {webSplit_, webFolded_}});
  saveDraft();
}

TraditionalMode MainWindow::traditionalMode() const {
  if (!traditionalCheck_->isChecked()) return TraditionalMode::kOff;
  return static_cast<TraditionalMode>(
      traditionalModeList_->currentData().toInt());
}

QString MainWindow::completedPages(bool* converting) const {
  *converting = isConverting();
  return resultSettled_ ? resultBox_->toPlainText() : lastPages_;
}

void MainWindow::copyResult() {
  bool converting = false;
  const QString pages = completedPages(&converting);
  if (converting && pages.isEmpty()) {
    showMessage(kCopyWhileConverting);
    return;
  }
  // Lines end in "\n", the line end of this platform's programs, so a paste
  // anywhere gives the same pages.
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setText(pages);
}

void MainWindow::openTextFile() {
  const QString path = options_.fileDialogs.askOpenPath(this);
  if (!path.isEmpty()) loadSourceFile(path);
}

void MainWindow::loadSourceFile(const QString& path) {
  const std::variant<OpenedText, OpenProblem> read = readTextFile(path);
  if (const auto* problem = std::get_if<OpenProblem>(&read)) {
    refuse(*problem == OpenProblem::kCannotRead ? kCannotOpen : kNotText,
           sourceBox_);
    return;
  }
  const auto& opened = std::get<OpenedText>(read);
  // Through the cursor, so Ctrl+Z brings back what was there.
  QTextCursor all(sourceBox_->document());
  all.select(QTextCursor::Document);
  all.insertText(opened.text);
  sourceBox_->moveCursor(QTextCursor::Start);
  const QString name = QFileInfo(path).fileName();
  setStatus(q(kOpened) + u'\u201C' + name + u'\u201D' + u'\uFF08' +
                encodingName(opened.encoding) + u'\uFF09',
            QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
  focusControl(sourceBox_);
}

void MainWindow::savePages() {
  bool converting = false;
  const QString pages = completedPages(&converting);
  if (pages.isEmpty()) {
    showMessage(converting ? kSaveWhileConverting : kNothingToSave);
    return;
  }
  const std::optional<SaveTarget> target =
      options_.fileDialogs.askSaveTarget(this);
  if (!target) return;
  const SaveOutcome outcome =
      writePagesFile(target->path, pages, target->encoding);
  if (!outcome.saved) {
    showMessage(kSaveFailed);
    return;
  }
  QString status =
      q(kSavedTo) + u'\u201C' + QFileInfo(target->path).fileName() + u'\u201D';
  if (outcome.replaced > 0) {
    status += q(kSavedReplacedBefore) + QString::number(outcome.replaced) +
              q(kSavedReplacedAfter);
  }
  setStatus(status, status + u'\n' +
                        QDir::toNativeSeparators(
                            QFileInfo(target->path).absoluteFilePath()));
}

void MainWindow::setStatus(const QString& text, const QString& tip) {
  // The status text ends before the first button that lies on the line.
  const int room = convertButton_->x() - statusLabel_->x() - kStatusGap;
  const QString shown =
      statusLabel_->fontMetrics().elidedText(text, Qt::ElideRight, room);
  statusLabel_->setText(shown);
  statusLabel_->setToolTip(!tip.isEmpty()  ? tip
                           : shown != text ? text
                                           : QString());
  statusText_ = tip.isEmpty() ? text : tip;
}

void MainWindow::showReplaced(const QString& source, int64_t replaced) {
  const QStringList found = unencodableCharacters(source, kReplacedInTip);
  QStringList shown;
  for (const QString& c : found) shown << shownCharacter(c);
  const QString tip =
      q(kReplacedTip) + shown.join(u' ') +
      (found.size() == kReplacedInTip ? QStringLiteral(" …") : QString());
  const int room = convertButton_->x() - statusLabel_->x() - kStatusGap;
  const QFontMetrics metrics = statusLabel_->fontMetrics();
  // As many of the first few as fit, then how many there were.
  for (qsizetype named = std::min<qsizetype>(kReplacedNamed, shown.size());
       named > 0; --named) {
    const QString text = q(kReplacedNamedBefore) +
                         shown.mid(0, named).join(QString()) +
                         q(kReplacedNamedMiddle) + QString::number(replaced) +
                         q(kReplacedNamedAfter);
    if (metrics.horizontalAdvance(text) <= room) {
      setStatus(text, tip);
      return;
    }
  }
  setStatus(q(kReplacedBefore) + QString::number(replaced) + q(kReplacedAfter),
            tip);
}

void MainWindow::reportSiteNotOpened(const QUrl& site) {
  // The address in full, so that it can be copied (the status line's menu)
  // into a browser by hand.
  setStatus(QStringLiteral("没有可以打开网址的浏览器！网址：") +
            site.toString());
}

QWidget* MainWindow::controlFor(InputField field) const {
  switch (field) {
    case InputField::kColumns:
      return columnsBox_;
    case InputField::kChars:
      return charsBox_;
    case InputField::kSource:
      return sourceBox_;
    case InputField::kBorder:
      return borderList_;
    case InputField::kNone:
      break;
  }
  return nullptr;
}

void MainWindow::refuse(std::string_view message, QWidget* control) {
  showMessage(message);
  focusControl(control);
}

void MainWindow::showFirstPageStart() {
  // Column 1 of the first page is at the right edge of the first lines:
  // the cursor goes to the end of the first line, the view to the top
  // right.
  // A page is one block, its lines ended by line separators.
  QTextCursor cursor(resultBox_->document());
  const QString page = resultBox_->document()->firstBlock().text();
  const qsizetype lineEnd = page.indexOf(QChar::LineSeparator);
  cursor.setPosition(static_cast<int>(lineEnd < 0 ? page.size() : lineEnd));
  resultBox_->setTextCursor(cursor);
  resultBox_->verticalScrollBar()->setValue(0);
  QScrollBar* sideways = resultBox_->horizontalScrollBar();
  sideways->setValue(sideways->maximum());
}

void MainWindow::convertText() { runConversion(/*quiet=*/false); }

QString MainWindow::settingsKey() const {
  const int32_t position = borderList_->currentIndex();
  const GbkText borderText = borderTextForPosition(
      position, fromQString(borderList_->currentText()).text);
  return QStringList{columnsBox_->text(), charsBox_->text(),
                     toQString(borderText),
                     QString::number(static_cast<int>(traditionalMode())),
                     QString::number(kinsokuCheck_->isChecked())}
      .join(QChar(0x1F));
}

void MainWindow::followSettings() {
  // Only what changes the pages converts again: an added border not in
  // use, say, does not.
  if (!startedUp_ || closing_ || settingsKey() == convertedKey_) return;
  runConversion(/*quiet=*/true);
}

void MainWindow::runConversion(bool quiet) {
  QElapsedTimer clock;
  clock.start();
  followTimer_.stop();  // what is shown is converted now
  // A conversion the user did not ask for says why it cannot run in the
  // status line, without a message box or a move of the focus.
  const auto refuseNow = [this, quiet](std::string_view message,
                                       QWidget* control) {
    if (quiet) {
      setStatus(q(message));
    } else {
      refuse(message, control);
    }
  };

  // Every check runs here, before anything changes: a refused request
  // leaves the window as it was and supersedes nothing.
  const std::variant<PageShape, Refusal> shapeOrRefusal =
      readPageShape(fromQString(columnsBox_->text()).text,
                    fromQString(charsBox_->text()).text);
  if (const auto* refusal = std::get_if<Refusal>(&shapeOrRefusal)) {
    refuseNow(refusal->message, controlFor(refusal->field));
    return;
  }
  if (sourceBox_->document()->isEmpty()) {
    refuseNow(messages::kSourceEmpty, sourceBox_);
    return;
  }
  const PageShape shape = std::get<PageShape>(shapeOrRefusal);
  const int32_t position = borderList_->currentIndex();
  const GbkText borderText = borderTextForPosition(
      position, fromQString(borderList_->currentText()).text);
  std::variant<BorderSet, Refusal> borderOrRefusal =
      readBorderSet(position, borderText);
  if (const auto* refusal = std::get_if<Refusal>(&borderOrRefusal)) {
    refuseNow(refusal->message, borderList_);
    return;
  }
  const QString sourceText = sourceBox_->toPlainText();
  CarriedCharacters carried;
  QtToGbk source = fromQStringCarrying(sourceText, carried);
  const TraditionalMode traditional = traditionalMode();
  const BorderSet& border = std::get<BorderSet>(borderOrRefusal);
  const ColumnBreaks breaks = kinsokuCheck_->isChecked()
                                  ? ColumnBreaks::kAvoidMarks
                                  : ColumnBreaks::kAnywhere;
  if (checkPageTextSize(source.text, traditional, shape, border, KeepGoing(),
                        breaks) != ConversionResult::Outcome::kDone) {
    refuseNow(messages::kPagesTooLarge, columnsBox_);
    return;
  }
  convertedKey_ = settingsKey();

  // The converting state until the first pages come; the result box keeps
  // its text until then.
  setStatus(q(kConvertingStatus));
  resultBox_->hide();
  Conversion& c = conversion_;
  c.id = ++conversionsStarted_;
  c.clock = clock;
  c.grid = gridShape(shape, border);
  c.shape = shape;
  c.traditional = traditional;
  c.source = sourceText;
  c.replaced = source.replaced;
  c.pagesShown = false;
  c.progressShown = false;
  c.percent = 0;
  progressTimer_.start();
  runner_->convert({c.id, std::move(source.text), std::move(carried),
                    traditional, shape, border, breaks});
}

void MainWindow::showPages(quint64 id, const QString& pages) {
  if (id != conversion_.id) return;  // superseded or closed
  QTextDocument* document = resultBox_->document();
  if (!conversion_.pagesShown) {
    conversion_.pagesShown = true;
    // What the box held is what copy and save take until the conversion is
    // done (unless it held a superseded conversion's first pages, which
    // they never take).
    if (resultSettled_) {
      lastPages_ = resultBox_->toPlainText();
      resultSettled_ = false;
    }
    // Filling is no edit of the user's: it is not kept for undo.
    document->setUndoRedoEnabled(false);
    resultBox_->clear();
    QTextCursor(document).insertText(pages);
    resultBox_->show();
    showFirstPageStart();
    return;
  }
  QTextCursor end(document);
  end.movePosition(QTextCursor::End);
  end.insertText(pages);
}

void MainWindow::showProgress(quint64 id, int percent) {
  if (id != conversion_.id) return;
  conversion_.percent = percent;
  if (conversion_.progressShown) showProgressNow();
}

void MainWindow::showProgressNow() {
  // Only a conversion that takes more than a moment says how far it is.
  if (conversion_.id == 0) return;
  conversion_.progressShown = true;
  setStatus(q(kConvertingStatus) + QString::number(conversion_.percent) + u'%');
}

void MainWindow::finishConversion(quint64 id) {
  if (id != conversion_.id) return;
  const Conversion done = std::exchange(conversion_, Conversion());
  progressTimer_.stop();
  resultBox_->document()->setUndoRedoEnabled(true);
  shownGrid_ = done.grid;
  shownTraditional_ = done.traditional != TraditionalMode::kOff;
  shownSource_ = done.source;
  shownShape_ = done.shape;
  shownMode_ = done.traditional;
  resultSettled_ = true;
  lastPages_.clear();
  resultBox_->show();
  if (done.replaced > 0) {
    showReplaced(done.source, done.replaced);
  } else if (!startUpNote_.isEmpty()) {
    setStatus(startUpNote_);
  } else {
    setStatus(q(kIdleStatus));
  }
  startUpNote_.clear();
  const double seconds = static_cast<double>(done.clock.elapsed()) / 1000.0;
  setWindowTitle(q(numberToText(seconds)) + q(kSeconds));
  preview_->refresh();
}

void MainWindow::stopConversion() {
  runner_->cancel();
  conversion_ = Conversion();
  progressTimer_.stop();
  resultBox_->document()->setUndoRedoEnabled(true);
}

}  // namespace calvane
