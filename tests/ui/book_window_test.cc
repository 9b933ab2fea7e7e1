// The window making books, as a user meets it: the style chosen in the
// window, the style's panel made from the option table, a bad value
// refused where it is typed while the last good leaf stays, each style
// keeping its own look (and what older versions stored), the preview of
// the book following the source box however the text arrives, a refusal
// that takes the user to its place, the text pages' note that they no
// longer match the source, and book files opened, saved and kept as the
// draft. Messages are recorded instead of shown.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <memory>
#include <optional>
#include <variant>

#include "convert/options/settings_block.h"
#include "render/page_style.h"
#include "render/qt_text.h"
#include "settings/ini_store.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/ui_test_util.h"
#include "ui/export_dialog.h"
#include "ui/export_settings.h"
#include "ui/look_settings.h"
#include "ui/main_window.h"
#include "ui/markup_menu.h"
#include "ui/option_panel.h"
#include "ui/page_preview.h"
#include "ui/show_message.h"

namespace calvane {
namespace {

using testing::child;
using testing::chooseStyle;
using testing::setLook;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kGrid = 0;
constexpr int kBook = 1;

// n characters without a line break.
QString characters(int n) {
  QString text;
  for (int i = 0; i < n; ++i) text += QChar(0x4E00 + i % 200);
  return text;
}

class BookWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    messages_.clear();
    savedSink_ = setMessageSink([this](const QString& m) { messages_ << m; });
  }

  void cleanup() {
    window_.reset();
    setMessageSink(savedSink_);
  }

  // Each style's panel holds a control for each row of the option table
  // the style takes, of the row's kind, and a word's list offers the
  // words the style takes: a row added to the table needs nothing more.
  void panelsFollowTheTable() {
    start();
    for (const PageStyleClass& style : pageStyles()) {
      auto* panel = window_->findChild<QWidget*>(QStringLiteral("lookPanel_") +
                                                 QLatin1String(style.name));
      QVERIFY(panel != nullptr);
      for (const OptionSpec& spec : optionTable()) {
        const QString name =
            QStringLiteral("option_") +
            QString::fromUtf8(spec.name.data(), qsizetype(spec.name.size()));
        auto* control = panel->findChild<QWidget*>(name);
        QCOMPARE(control != nullptr, isLookRow(spec, style));
        if (control == nullptr) continue;
        const char* kind =
            spec.kind == OptionKind::kSwitch ? "QCheckBox"
            : spec.kind == OptionKind::kWord || spec.kind == OptionKind::kFont
                ? "QComboBox"
                : "QLineEdit";
        QVERIFY2(control->inherits(kind), qPrintable(name));
        if (spec.kind != OptionKind::kWord) continue;
        auto* list = static_cast<QComboBox*>(control);
        QStringList words;
        for (int i = 1; i < list->count(); ++i)
          words << list->itemData(i).toString();
        QStringList taken;
        for (const OptionChoice& c : spec.choices) {
          if (c.style.empty() || c.style == style.name)
            taken << QString::fromUtf8(c.word.data(), qsizetype(c.word.size()));
        }
        QCOMPARE(words, taken);
      }
    }
  }

  // A bad value is refused where it is typed, with its reason; the look
  // and the leaf shown stay as they were until it is mended.
  void badValuesAreRefusedWhereTyped_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no columns") << "columns"
                                << "0" << u("竖行数不能小于1！");
    QTest::newRow("a half-leaf too wide")
        << "columns"
        << "101" << u("刻本每半叶最多100行、每行最多100字！");
    QTest::newRow("notes too large") << "note-size"
                                     << "1.5"
                                     << u("夹注字号“1.5”不对，请用 0.3 到 0.9 "
                                          "之间的数（正文字号的几分之几）");
    QTest::newRow("a colour by name")
        << "judou-colour"
        << "red" << u("颜色“red”不对，请用 #rrggbb 的形式，例如 #c00000");
    QTest::newRow("a font not installed")
        << "font" << u("没有的字体") << u("没有安装名为“没有的字体”的字体");
  }
  void badValuesAreRefusedWhereTyped() {
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    start();
    chooseStyle(window_.get(), "book");
    source()->setPlainText(characters(40));
    waitForLeaf();
    const QString before = writeSettingsBlock(lookOf(kBook)).c_str();
    const qint64 shown = picture()->pixmap().cacheKey();
    const int64_t painted = preview()->renderThread().paintedPages();
    const QByteArray name = row.toLatin1();

    setLook(window_.get(), name.constData(), typed);
    // The reason's first line: a font's refusal names the installed ones
    // after it.
    QCOMPARE(refusal(name)->text().section(u'\n', 0, 0), reason);
    QVERIFY(refusal(name)->isVisible());
    QCOMPARE(QString(writeSettingsBlock(lookOf(kBook)).c_str()), before);
    QTest::qWait(400);  // a refresh would have come by now
    QCOMPARE(preview()->renderThread().paintedPages(), painted);
    QCOMPARE(picture()->pixmap().cacheKey(), shown);

    setLook(window_.get(), name.constData(), QString());  // the default
    QVERIFY(!refusal(name)->isVisible());
  }

  // The seals' row takes several seals, parted by semicolons, each where
  // it says; the button beside it shows the first seal's picture; a file
  // that is no picture among them is refused and the seals stay.
  void sealsInThePanel() {
    QImage stamp(40, 40, QImage::Format_ARGB32);
    stamp.fill(QColor(0xc0, 0, 0));
    const QString seal = dir_->filePath(u("印.png"));
    QVERIFY(stamp.save(seal));
    writeFile(u("不是图.png"), "text");
    start();
    chooseStyle(window_.get(), "book");
    source()->setPlainText(characters(40));
    waitForLeaf();

    setLook(window_.get(), "seal", seal + u("; ") + seal + u("@last"));
    QVERIFY(!refusal("seal")->isVisible());
    const QString twoSeals =
        QString::fromStdString(writeSettingsBlock(lookOf(kBook)));
    QCOMPARE(twoSeals.count(u("seal: ")), 2);
    QVERIFY(twoSeals.contains(u("@last")));
    auto* button = child<QToolButton>(window_.get(), "swatch_seal");
    QVERIFY(!button->icon().isNull());

    setLook(window_.get(), "seal",
            seal + u("；") + dir_->filePath(u("不是图.png")));
    QVERIFY(refusal("seal")->isVisible());
    QVERIFY(refusal("seal")->text().contains(u("不是图.png")));
    QCOMPARE(QString::fromStdString(writeSettingsBlock(lookOf(kBook))),
             twoSeals);
  }

  // On a screen of 1280 × 720 device-independent pixels (2560 × 1440 at
  // 200 %, 1920 × 1080 at 150 %) the window making a book shows its whole
  // panel (scrolled within its room) and a preview taller than the web
  // view, and each export dialog fits with its buttons.
  void fitsAScreenOf1280By720() {
    const QSize screen(1280, 720);
    start();
    chooseStyle(window_.get(), "book");
    window_->resize(screen);
    QTest::qWait(50);
    QVERIFY(window_->minimumSizeHint().width() <= screen.width());
    QVERIFY(window_->minimumSizeHint().height() <= screen.height());
    auto* panel = child<QWidget>(window_.get(), "lookPanel_book");
    QVERIFY(panel->isVisible());
    const QRect inWindow(panel->mapTo(window_.get(), QPoint()), panel->size());
    QVERIFY2(QRect(QPoint(), screen).contains(inWindow),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(inWindow.x())
                            .arg(inWindow.y())
                            .arg(inWindow.width())
                            .arg(inWindow.height())));
    QVERIFY(preview()->height() >
            child<QWidget>(window_.get(), "webView")->height());
    for (const PictureFormat format :
         {PictureFormat::kPdf, PictureFormat::kPng, PictureFormat::kSvg}) {
      ExportDialog dialog(format, ExportSettings{}, window_.get());
      const QSize size = dialog.sizeHint().expandedTo(dialog.minimumSizeHint());
      QVERIFY(size.width() <= screen.width() &&
              size.height() <= screen.height());
    }
  }

  // A change of the book's look redraws the leaf shown at once; the book's
  // half-leaf is its own, 8 by 21 unless changed, whatever the text pages'
  // shape (two columns of three here).
  void theLeafFollowsThePanel() {
    start();
    chooseStyle(window_.get(), "book");
    QVERIFY(preview()->isVisible());  // the book is seen in the preview
    source()->setPlainText(characters(8 * 21 * 2 * 3));
    QTRY_COMPARE(place(), u("第 1 / 3 页"));
    QSignalSpy shown(preview(), &PagePreview::pageShown);
    setLook(window_.get(), "chars", u("7"));
    QTRY_COMPARE(place(), u("第 1 / 9 页"));
    QVERIFY(shown.count() >= 1);
    setLook(window_.get(), "leaf", u("half"));
    QTRY_COMPARE(place(), u("第 1 / 18 页"));
    QCOMPARE(child<QLineEdit>(window_.get(), "columnsBox")->text(), u("2"));
  }

  // Switching styles keeps each style's look; a restart brings back the
  // style chosen and both looks.
  void eachStyleKeepsItsLook() {
    start();
    setLook(window_.get(), "punctuation", u("centre"));
    chooseStyle(window_.get(), "book");
    setLook(window_.get(), "punctuation", u("judou"));
    setLook(window_.get(), "title", u("论语"));
    chooseStyle(window_.get(), "grid");
    QCOMPARE(lookOf(kGrid).punctuation.value_or(""), "centre");
    chooseStyle(window_.get(), "book");
    QCOMPARE(lookOf(kBook).punctuation.value_or(""), "judou");

    window_->close();
    start();
    QCOMPARE(child<QTabBar>(window_.get(), "styleTabs")->currentIndex(), kBook);
    QCOMPARE(lookOf(kBook).punctuation.value_or(""), "judou");
    QCOMPARE(lookOf(kBook).title.value_or(""), "论语");
    QCOMPARE(lookOf(kGrid).punctuation.value_or(""), "centre");
    QCOMPARE(field("title")->text(), u("论语"));
  }

  // What older versions stored is read into the book's look; a damaged
  // section gives the defaults and is named in the status line.
  void storedLooks_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("note");
    QTest::newRow("the export's look, which the book shared")
        << u("[导出]\n式样=book\n标点=judou\n字号=16\n"
             "[刻本]\n书名=论语\n界栏=假\n版框=sides\n")
        << u("font-size: 16\npunctuation: judou\ntitle: 论语\nframe: sides\n"
             "no-rules: true\n")
        << QString();
    QTest::newRow("a word the row does not take")
        << u("[导出]\n式样=book\n[刻本]\n书名=论语\n版框=triple\n") << QString()
        << u("配置中的“刻本”设置已损坏，已恢复默认设置");
    QTest::newRow("a half-leaf the book refuses")
        << u("[导出]\n式样=book\n[刻本]\n每半叶行数=0\n") << QString()
        << u("配置中的“刻本”设置已损坏，已恢复默认设置");
  }
  void storedLooks() {
    QFETCH(QString, ini);
    QFETCH(QString, block);
    QFETCH(QString, note);
    writeSettings(ini);
    start();
    const std::string written = writeSettingsBlock(lookOf(kBook));
    QCOMPARE(QString::fromStdString(written),
             block.isEmpty() ? QString() : u("---\n") + block + u("---\n"));
    if (!note.isEmpty()) QTRY_COMPARE(status(), note);
  }

  // The book's preview follows the source box however the text arrives,
  // a moment after the last change: typed (saying it is catching up, one
  // leaf drawn for many keys), pasted, opened and dropped.
  void thePreviewFollowsTheSource() {
    start();
    chooseStyle(window_.get(), "book");
    setLook(window_.get(), "columns", u("2"));
    setLook(window_.get(), "chars", u("3"));  // twelve characters a leaf
    source()->setPlainText(characters(12));
    QTRY_COMPARE(place(), u("第 1 / 1 页"));

    const int64_t painted = preview()->renderThread().paintedPages();
    QTextCursor end(source()->document());
    end.movePosition(QTextCursor::End);
    source()->setTextCursor(end);
    testing::type(source(), characters(12));
    QVERIFY(place().contains(u("正在更新")));
    QTRY_COMPARE(place(), u("第 1 / 2 页"));
    QVERIFY(preview()->renderThread().paintedPages() - painted <= 2);

    QApplication::clipboard()->setText(characters(12));
    source()->paste();
    QTRY_COMPARE(place(), u("第 1 / 3 页"));

    writeFile(u("书.txt"), characters(48).toUtf8());
    window_->loadSourceFile(dir_->filePath(u("书.txt")));
    QTRY_COMPARE(place(), u("第 1 / 4 页"));

    writeFile(u("拖.txt"), characters(60).toUtf8());
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(dir_->filePath(u("拖.txt")))});
    QWidget* viewport = source()->viewport();
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &dropped, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QTRY_COMPARE(place(), u("第 1 / 5 页"));
    QCOMPARE(messages_, QStringList());
  }

  // Where the text cannot be laid out the reason stands in place of the
  // leaf; a click on it selects its place in the source box.
  void aRefusalTakesTheUserToItsPlace_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("selected");
    QTest::newRow("an unclosed note")
        << u("一二\n三𤩪【四")
        << u("第2行第3字的“【”没有对应的“】”，请补上或删去！") << u("【");
    QTest::newRow("a bad settings block")
        << u("---\ntitle: 论语\ntitel: 孟子\n---\n正文")
        << u("第3行：未知的设置“titel”") << u("titel: 孟子");
  }
  void aRefusalTakesTheUserToItsPlace() {
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QFETCH(QString, selected);
    start();
    chooseStyle(window_.get(), "book");
    source()->setPlainText(text);
    QTRY_COMPARE(picture()->text(), reason);
    QVERIFY(picture()->pixmap().isNull());
    QCOMPARE(source()->toPlainText(), text);  // nothing taken out of it
    QTest::mouseClick(picture(), Qt::LeftButton);
    QCOMPARE(source()->textCursor().selectedText(), selected);
    QVERIFY(source()->hasFocus());
  }

  // In the text pages' style the preview draws the result box, edits
  // included, and says when it no longer matches the source text.
  void theTextPagesSayWhenTheyAreStale() {
    start();
    child<QTabBar>(window_.get(), "resultTabs")->setCurrentIndex(1);
    auto* note = child<QLabel>(preview(), "previewNote");
    QTRY_VERIFY(!picture()->pixmap().isNull());
    QVERIFY(!note->isVisible());
    testing::type(source(), u("添"));
    QTRY_VERIFY(note->isVisible());
    QCOMPARE(note->text(),
             u("结果框里的页面不是按上面的文本排的，请按“点击转换”"));
    QTest::mouseClick(child<QPushButton>(window_.get(), "convertButton"),
                      Qt::LeftButton);
    QTRY_VERIFY(!window_->isConverting());
    QTRY_VERIFY(!note->isVisible());
    // An edit of the result box is drawn and is no mismatch.
    const qint64 shown = picture()->pixmap().cacheKey();
    auto* result = child<QPlainTextEdit>(window_.get(), "resultBox");
    result->setPlainText(result->toPlainText().replace(u("添"), u("改")));
    QTRY_VERIFY(picture()->pixmap().cacheKey() != shown);
    QVERIFY(!note->isVisible());
  }

  // A book file opened puts its settings into the window and its text into
  // the source box; 保存书稿 writes them back as they were read.
  void aBookFileOpensAndSaves() {
    // In the order of the option table, as a block is written.
    const QString book =
        u("---\ncolumns: 2\nchars: 3\npunctuation: judou\nstyle: book\n"
          "title: 论\nauthor: 孔子弟子\njudou-colour: \"#c00000\"\n---\n"
          "# 学而\n子曰：学而时习之，不亦说乎？\n");
    writeFile(u("论语.txt"), book.toUtf8());
    start();
    window_->loadSourceFile(dir_->filePath(u("论语.txt")));
    QCOMPARE(messages_, QStringList());
    QCOMPARE(child<QTabBar>(window_.get(), "styleTabs")->currentIndex(), kBook);
    // One character: the centre column of three rows has room for one.
    QCOMPARE(field("title")->text(), u("论"));
    QCOMPARE(field("judou-colour")->text(), u("#c00000"));
    QCOMPARE(source()->toPlainText(),
             u("# 学而\n子曰：学而时习之，不亦说乎？\n"));
    QVERIFY(child<QLabel>(window_.get(), "statusLabel")
                ->text()
                .startsWith(u("已打开“论语.txt”")));
    QTRY_COMPARE(place(), u("第 1 / 2 页"));

    bookPath_ = dir_->filePath(u("存.txt"));
    QTest::keyClick(source(), Qt::Key_B,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(suggestedName_, u("论.txt"));
    QFile saved(bookPath_);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Line ends as the text pages' files have them.
    QCOMPARE(QString::fromUtf8(saved.readAll()),
             QString(book).replace(u("\n"), u("\r\n")));
    QCOMPARE(status(), u("已保存书稿到“存.txt”"));
  }

  // A bad block is refused with its line (the command line's message) and
  // changes nothing: the source box keeps the whole text to be mended.
  void aBadBlockChangesNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("an unknown name")
        << u("---\ntitel: 论语\n---\n正文") << u("第2行：未知的设置“titel”");
    QTest::newRow("a bad value")
        << u("---\nstyle: book\nnote-size: 2\n---\n正文")
        << u("第3行：夹注字号“2”不对，请用 0.3 到 0.9 "
             "之间的数（正文字号的几分之几）");
    QTest::newRow("not closed")
        << u("---\ntitle: 论语\n正文")
        << u("第1行：设置块没有用一行“---”结束（设置块最多 64 KiB）；"
             "文本不是以设置块开头的话，第一行不能是“---”");
    QTest::newRow("a font not installed")
        << u("---\nstyle: book\nfont: 没有的字体\n---\n正文")
        << u("没有安装名为“没有的字体”的字体");
  }
  void aBadBlockChangesNothing() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    writeFile(u("坏.txt"), text.toUtf8());
    start();
    window_->loadSourceFile(dir_->filePath(u("坏.txt")));
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].section(u'\n', 0, 0), message);
    QCOMPARE(source()->toPlainText(), text);
    QCOMPARE(child<QTabBar>(window_.get(), "styleTabs")->currentIndex(), kGrid);
    QCOMPARE(QString::fromStdString(writeSettingsBlock(lookOf(kBook))),
             QString());
  }

  // The marks on a selection of the source box, from its menu: each
  // entry writes its markup in one edit that Ctrl+Z takes back; a
  // comment's text is asked for, and a cancelled one writes nothing.
  void marksOnASelection_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");  // "-": the question cancelled
    QTest::addColumn<QString>("marked");
    QTest::newRow("书名线")
        << u("书名线") << QString() << u("子曰《学而》时习之");
    QTest::newRow("专名线")
        << u("专名线") << QString() << u("子曰〖专：学而〗时习之");
    QTest::newRow("着重") << u("着重") << QString()
                          << u("子曰〖点：学而〗时习之");
    QTest::newRow("侧批") << u("侧批…") << u("篇名")
                          << u("子曰学而〖批：篇名〗时习之");
    QTest::newRow("眉批, cancelled")
        << u("眉批…") << u("-") << u("子曰学而时习之");
  }
  void marksOnASelection() {
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(QString, marked);
    start();
    source()->setPlainText(u("子曰学而时习之"));
    QTextCursor cursor(source()->document());
    cursor.setPosition(2);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    source()->setTextCursor(cursor);
    QStringList asked;
    const MarkupMenu::TextAsker saved = MarkupMenu::setTextAsker(
        [&](QWidget*, const QString& label) -> std::optional<QString> {
          asked << label;
          if (typed == u("-")) return std::nullopt;
          return typed;
        });
    QMenu menu;
    source()->findChild<MarkupMenu*>()->addEntries(&menu);
    QStringList labels;
    for (const QAction* a : menu.actions()) labels << a->text();
    QCOMPARE(labels, (QStringList{u("书名线"), u("专名线"), u("圈点"),
                                  u("着重"), u("侧批…"), u("眉批…")}));
    menu.findChild<QAction*>(u("markup_") + entry)->trigger();
    MarkupMenu::setTextAsker(saved);
    QCOMPARE(source()->toPlainText(), marked);
    QCOMPARE(asked, entry.endsWith(u'…') ? QStringList{entry} : QStringList());
    if (marked == u("子曰学而时习之")) return;
    source()->undo();
    QCOMPARE(source()->toPlainText(), u("子曰学而时习之"));
  }

  // A book's draft keeps its settings, and a block typed or pasted into
  // the source box is read as an opened one is.
  void theDraftKeepsTheBook() {
    start();
    chooseStyle(window_.get(), "book");
    source()->setPlainText(
        u("---\nstyle: book\ntitle: 孟子\n---\n孟子见梁惠王"));
    QTRY_COMPARE(source()->toPlainText(), u("孟子见梁惠王"));
    QCOMPARE(field("title")->text(), u("孟子"));
    window_->close();
    QFile draft(dir_->filePath(u("草稿.txt")));
    QVERIFY(draft.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(draft.readAll()),
             u("---\nstyle: book\ntitle: 孟子\n---\n孟子见梁惠王"));

    // Another book's settings in the settings file: the draft's win.
    writeSettings(u("[刻本]\n书名=论语\n"));
    start();
    QCOMPARE(source()->toPlainText(), u("孟子见梁惠王"));
    QCOMPARE(field("title")->text(), u("孟子"));
    QCOMPARE(messages_, QStringList());
  }

 private:
  // A started, shown window on the scratch folder, the text pages two
  // columns of three characters unless the settings say otherwise.
  void start() {
    window_.reset();
    if (!QFile::exists(mainPath())) writeSettings(u("[行列]\n行=2\n字=3\n"));
    MainWindowOptions options = testing::plainWindowOptions(dir_->path());
    options.draftIntervalMs = 200;
    options.fileDialogs.whereToSaveBook = [this](QWidget*,
                                                 const QString& name) {
      suggestedName_ = name;
      return bookPath_;
    };
    window_ = std::make_unique<MainWindow>(std::move(options));
    window_->show();
    window_->startUp();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QTRY_VERIFY(!window_->isConverting());
  }

  QString mainPath() const { return dir_->filePath(u("Calvane配置.ini")); }
  // Writes the main settings file (GBK, CR LF), replacing what was there.
  void writeSettings(QString ini) {
    QFile file(mainPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(
        fromQString(ini.replace(u("\n"), u("\r\n"))).text.bytes()));
  }
  void writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(dir_->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // The look of the style at index, as its panel holds it.
  Options lookOf(int index) {
    auto* panels = child<QStackedWidget>(window_.get(), "lookPanels");
    return static_cast<const OptionPanel*>(panels->widget(index))->look();
  }
  QWidget* currentPanel() {
    return child<QStackedWidget>(window_.get(), "lookPanels")->currentWidget();
  }
  QLineEdit* field(const char* name) {
    return child<QLineEdit>(currentPanel(),
                            (QByteArray("option_") + name).constData());
  }
  QLabel* refusal(const QByteArray& name) {
    return child<QLabel>(currentPanel(), ("refusal_" + name).constData());
  }
  QPlainTextEdit* source() {
    return child<QPlainTextEdit>(window_.get(), "sourceBox");
  }
  PagePreview* preview() {
    return child<PagePreview>(window_.get(), "pagePreview");
  }
  QLabel* picture() { return child<QLabel>(preview(), "previewPicture"); }
  QString place() {
    return child<QLabel>(preview(), "previewPlaceLabel")->text();
  }
  QString status() {
    const auto* label = child<QLabel>(window_.get(), "statusLabel");
    return label->toolTip().isEmpty() ? label->text()
                                      : label->toolTip().section(u'\n', 0, 0);
  }
  void waitForLeaf() {
    QTRY_VERIFY(!picture()->pixmap().isNull() &&
                !place().contains(u("正在更新")));
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<MainWindow> window_;
  QStringList messages_;
  MessageSink savedSink_;
  QString bookPath_;
  QString suggestedName_;
};

}  // namespace
}  // namespace calvane

CALVANE_UI_TEST(book_window_test, calvane::BookWindowTest);
#include "book_window_test.moc"
