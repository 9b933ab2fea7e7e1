#include "ui/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>

#include "convert/conversion.h"
#include "render/qt_text.h"
#include "render/read_render_options.h"
#include "settings/settings_files.h"
#include "text/numbers.h"
#include "ui/book_file.h"
#include "ui/border_panel.h"
#include "ui/draft_keeper.h"
#include "ui/export_settings.h"
#include "ui/look_settings.h"
#include "ui/markup_menu.h"
#include "ui/number_box.h"
#include "ui/offline_page.h"
#include "ui/option_panel.h"
#include "ui/page_actions.h"
#include "ui/page_font.h"
#include "ui/page_preview.h"
#include "ui/publisher.h"
#include "ui/result_pane.h"
#include "ui/settings_row.h"
#include "ui/show_message.h"
#include "ui/site_link.h"
#include "ui/source_box.h"
#include "ui/status_line.h"
#include "ui/text_file_actions.h"
#include "ui/web_panel.h"
#include "ui/window_look.h"
#include "ui/window_placement.h"
#include "ui/window_texts.h"
#include "version.h"

namespace calvane {
namespace {

namespace texts = window_texts;
using Band = GrowingLayout::Band;
using Grow = GrowingLayout::Grow;

// How often, and how long apart, a window to be maximised looks whether it
// is on the screen yet.
constexpr int kExposeTries = 100;
constexpr int kExposeRetryMs = 20;

// How long after a change of a setting the pages are converted again.
constexpr int kFollowAfterMs = 400;
// How long after the last change of the source text the window looks at
// it again: a pause in typing.
constexpr int kFollowSourceAfterMs = 300;

}  // namespace

MainWindow::MainWindow(MainWindowOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window),
      options_(std::move(options)),
      settings_(options_.programFolder),
      layout_(QSize(kOuterWidth, kOuterHeight)) {
  assert(options_.makeWebView && options_.navigatorFor);
  setObjectName("mainWindow");
  setWindowTitle(toQString(kProgramNameAndVersion));
  // Chinese Windows draws its controls in a 12-pixel font; the prompt's
  // runs of blanks are measured for a font whose blank is half as wide as a
  // Chinese character.
  setFont(pageFont(12));
  offlinePage_ =
      offlinePageUrl({settings_.mainSettingsFile(),
                      settings_.customBordersFile(), settings_.draftFile()});
  buildControls();
  connectControls();
  addShortcuts();
  placeWindow();
  placeControls();
  QMetaObject::invokeMethod(this, &MainWindow::startUp, Qt::QueuedConnection);
}

MainWindow::~MainWindow() {
  // A window destroyed without being closed still saves what the user set.
  closing_ = true;
  resultPane_->stop();
  shutDown();
  // QWidget's destructor hides the controls, and a number box that loses
  // the focus rewrites its text: nothing may reach this window's members,
  // gone by then.
  for (QObject* room : std::initializer_list<QObject*>{
           settingsRow_, borderPanel_, resultPane_, textFiles_, webPanel_})
    room->disconnect(this);
}

void MainWindow::buildControls() {
  // Made from back to front: a later sibling lies above an earlier one.
  auto* backdropTop = new QLabel(this);
  backdropTop->setObjectName("backdropTop");
  layout_.put(backdropTop, {-6, -6, 840, 102}, Band::kSettingsRow,
              Grow::kWidth);
  window_look::setPaleBackground(backdropTop);
  using window_look::kDeepBlue, window_look::kLightBlue, window_look::kPale;
  QLabel* backdropLower =
      window_look::makeShadedLabel(this, "backdropLower",
                                   {{0.0, QColor(kPale)},
                                    {0.5, QColor(kLightBlue)},
                                    {1.0, QColor(kDeepBlue)}});
  layout_.put(backdropLower, {-6, 85, 840, 500}, Band::kSettingsRow,
              Grow::kWidthAndAll);

  settingsRow_ = new SettingsRow(this, layout_);

  sourceBox_ = new SourceBox(this);
  window_look::setUpTextBox(sourceBox_, "sourceBox", 12, /*wrap=*/true);
  layout_.put(sourceBox_, {16, 48, 788, 112}, Band::kSource, Grow::kBoth);
  // A text box makes every "\r\n" one line break; it gives its text back
  // with "\n" between the lines.
  sourceBox_->setPlainText(toQString(texts::kSampleText));
  // Made only now: the sample is no edit of the user's.
  sourceText_ = std::make_unique<BoxText>(sourceBox_);
  // A book's marks on a selection, in the box's right-click menu.
  new MarkupMenu(sourceBox_);
  draft_ = new DraftKeeper(settings_, sourceBox_, sourceText_.get(),
                           options_.draftIntervalMs, this);

  statusLine_ = new StatusLine(this);
  layout_.put(statusLine_, {18, 158, 788, 24}, Band::kStatusRow, Grow::kWidth);
  const auto button = [this](const char* name, std::u8string_view caption,
                             std::u8string_view tip, QRect place) {
    QPushButton* made = window_look::makeButton(this, name, caption, tip);
    layout_.put(made, place, Band::kStatusRow);
    return made;
  };
  convertButton_ = button("convertButton", texts::kConvertCaption,
                          texts::kConvertTip, {192, 161, 64, 24});
  copyButton_ = button("copyButton", texts::kCopyCaption, texts::kCopyTip,
                       {256, 161, 64, 24});
  customBorderButton_ =
      button("customBorderButton", texts::kCustomBorderCaption,
             texts::kCustomBorderTip, {320, 161, 76, 24});
  exportButton_ = button("exportButton", texts::kExportCaption,
                         texts::kExportTip, {396, 161, 64, 24});
  copyPictureButton_ = button("copyPictureButton", texts::kCopyPictureCaption,
                              texts::kCopyPictureTip, {460, 161, 64, 24});
  statusLine_->endBefore(convertButton_);

  resultPane_ = new ResultPane(this, layout_, {528, 161, 104, 24},
                               options_.beforeConversionBlock);
  resultPane_->setDress([this](ShownPages& shown) { dressShownPages(shown); });
  textFiles_ = new TextFileActions(
      this, options_.fileDialogs, sourceBox_, [this](bool* converting) {
        return resultPane_->completedPages(converting);
      });

  // The page style, right of the tabs, and each style's look beside the
  // preview.
  auto* styleLabel = new QLabel(toQString(texts::kStyleLabel), this);
  styleLabel->setObjectName("styleLabel");
  layout_.put(styleLabel, {644, 163, 30, 20}, Band::kStatusRow);
  // Tabs, so that the book is one click away.
  styleTabs_ = new QTabBar(this);
  styleTabs_->setObjectName("styleTabs");
  styleTabs_->setToolTip(toQString(texts::kStyleTip));
  styleTabs_->setDrawBase(false);
  layout_.put(styleTabs_, {674, 161, 104, 24}, Band::kStatusRow);
  styleLabel->setBuddy(styleTabs_);
  lookPanels_ = new QStackedWidget(this);
  lookPanels_->setObjectName("lookPanels");
  for (const PageStyleClass& style : pageStyles()) {
    styleTabs_->addTab(QString::fromUtf8(style.label));
    auto* panel = new OptionPanel(style, lookPanels_);
    panels_.push_back(panel);
    lookPanels_->addWidget(panel);
  }
  resultPane_->putBesidePreview(lookPanels_);

  FileDialogs dialogs = options_.fileDialogs;
  if (!dialogs.whereToSaveBook)
    dialogs.whereToSaveBook = standardFileDialogs().whereToSaveBook;
  bookFile_ =
      new BookFile(this, sourceBox_,
                   {[this] { return bookSettings(); },
                    [this](const Options& o) { return applyBookSettings(o); },
                    dialogs.whereToSaveBook});
  const TextFileActions::BodyOf bodyOf =
      [this](const QString& text, const QString& folder, QString* problem) {
        return bookFile_->readBlock(text, folder, problem);
      };
  textFiles_->setBodyOf(bodyOf);
  draft_->setBlock(
      [this] {
        // A book's draft keeps its settings; the text pages' keep theirs in
        // the settings file alone.
        return isTextPagesStyle(chosenStyle()) ? QString() : bookFile_->block();
      },
      bodyOf);
  for (OptionPanel* panel : panels_) {
    auto* buttons = new QWidget(panel);
    auto* down = new QVBoxLayout(buttons);
    down->setContentsMargins(0, 0, 0, 0);
    QPushButton* open =
        window_look::makeButton(buttons, "openBookButton",
                                texts::kOpenBookCaption, texts::kOpenBookTip);
    QPushButton* save =
        window_look::makeButton(buttons, "saveBookButton",
                                texts::kSaveBookCaption, texts::kSaveBookTip);
    down->addWidget(open);
    down->addWidget(save);
    connect(open, &QPushButton::clicked, this, &MainWindow::openTextFile);
    connect(save, &QPushButton::clicked, bookFile_, &BookFile::save);
    panel->addFooter(buttons);
  }

  // The panel is placed by itself (and by the user, who drags it).
  borderPanel_ = new BorderPanel(settingsRow_->borderList(), this);
  webPanel_ =
      new WebPanel(this, layout_, options_.makeWebView, options_.navigatorFor,
                   offlinePage_, settings_.webPanel());

  setTabOrder(settingsRow_->columnsBox(), settingsRow_->charsBox());
  setTabOrder(settingsRow_->charsBox(), settingsRow_->borderList());
  setTabOrder(settingsRow_->borderList(), settingsRow_->traditionalCheck());
  setTabOrder(settingsRow_->traditionalCheck(),
              settingsRow_->traditionalModeList());
  setTabOrder(settingsRow_->traditionalModeList(),
              settingsRow_->kinsokuCheck());
  setTabOrder(settingsRow_->kinsokuCheck(), sourceBox_);
  setTabOrder(sourceBox_, convertButton_);
  setTabOrder(convertButton_, copyButton_);
  setTabOrder(copyButton_, customBorderButton_);
  setTabOrder(customBorderButton_, exportButton_);
  setTabOrder(exportButton_, copyPictureButton_);
  setTabOrder(copyPictureButton_, resultPane_->resultBox());
  setTabOrder(resultPane_->resultBox(), styleTabs_);
}

void MainWindow::connectControls() {
  PageActions* pictures = resultPane_->pageActions();
  connect(convertButton_, &QPushButton::clicked, this,
          &MainWindow::convertText);
  connect(copyButton_, &QPushButton::clicked, this, &MainWindow::copyResult);
  connect(customBorderButton_, &QPushButton::clicked, this,
          &MainWindow::openBorderPanel);
  connect(exportButton_, &QPushButton::clicked, pictures,
          &PageActions::exportPages);
  connect(copyPictureButton_, &QPushButton::clicked, pictures,
          &PageActions::copyPicture);
  connect(sourceBox_, &SourceBox::fileDropped, textFiles_,
          &TextFileActions::load);
  connect(settingsRow_->siteLink(), &SiteLink::openFailed, this,
          &MainWindow::reportSiteNotOpened);
  connect(webPanel_, &WebPanel::moved, this, &MainWindow::placeControls);

  const auto say = [this](const QString& text, const QString& tip) {
    statusLine_->say(text, tip);
  };
  connect(pictures, &PageActions::status, this, say);
  connect(textFiles_, &TextFileActions::status, this, say);
  connect(bookFile_, &BookFile::status, this, say);

  // The style and its look: the preview follows each change at once.
  connect(styleTabs_, &QTabBar::currentChanged, this, &MainWindow::chooseStyle);
  PagePreview* preview = resultPane_->preview();
  for (OptionPanel* panel : panels_) {
    connect(panel, &OptionPanel::changed, preview, &PagePreview::refresh);
  }
  connect(preview, &PagePreview::messageClicked, this,
          &MainWindow::selectPlaceOf);
  // The source text: a moment after the last key, never at each.
  sourceTimer_.setSingleShot(true);
  sourceTimer_.setInterval(kFollowSourceAfterMs);
  connect(&sourceTimer_, &QTimer::timeout, this, &MainWindow::followSource);
  const auto sourceChanged = [this] {
    sourceTimer_.start();
    if (lookPanel()->drawn().shape) resultPane_->preview()->expectChange();
  };
  connect(sourceBox_, &QPlainTextEdit::textChanged, this, sourceChanged);
  connect(settingsRow_, &SettingsRow::changed, this, sourceChanged);
  connect(resultPane_, &ResultPane::progressed, this, [this](int percent) {
    statusLine_->say(toQString(texts::kConvertingStatus) +
                     QString::number(percent) + u'%');
  });
  connect(resultPane_, &ResultPane::finished, this,
          [this](const ResultPane::Done& done) {
            showFinished(done.sourceText, done.replaced, done.milliseconds);
          });

  // The pages follow the settings: a change of the page shape, the border
  // or the traditional option converts again after a short pause (typing
  // "12" converts once).
  followTimer_.setSingleShot(true);
  followTimer_.setInterval(kFollowAfterMs);
  connect(&followTimer_, &QTimer::timeout, this, &MainWindow::followSettings);
  const auto follow = [this] { followTimer_.start(); };
  connect(settingsRow_, &SettingsRow::changed, this, follow);
  // A border replaced in the panel keeps its name and place in the list.
  connect(borderPanel_, &BorderPanel::bordersChanged, this, follow);
}

void MainWindow::addShortcuts() {
  // Window-wide: they work from every control, the border panel's too. None
  // is a key the text boxes take for themselves (Ctrl+E, say, moves to the
  // end of the line on X11), or it would not work from there.
  const auto shortcut = [this](QKeySequence keys, auto* receiver, auto slot) {
    connect(new QShortcut(keys, this), &QShortcut::activated, receiver, slot);
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this,
           &MainWindow::convertText);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this,
           &MainWindow::convertText);
  shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this,
           &MainWindow::copyResult);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this, &MainWindow::openTextFile);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this, &MainWindow::savePages);
  PageActions* pictures = resultPane_->pageActions();
  shortcut(PageActions::kExportKeys, pictures, &PageActions::exportPages);
  shortcut(PageActions::kCopyPictureKeys, pictures, &PageActions::copyPicture);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_B), this,
           &MainWindow::openBorderPanel);
  shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), bookFile_,
           &BookFile::save);
  // Between the text and the preview, either way (there are two tabs).
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), resultPane_,
           &ResultPane::switchView);
  shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), resultPane_,
           &ResultPane::switchView);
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
  const QPlainTextEdit* box = resultPane_->resultBox();
  int pagesRight = box->x();
  if (!box->document()->isEmpty()) {
    QTextCursor lineEnd(box->document());
    lineEnd.movePosition(QTextCursor::EndOfLine);
    pagesRight =
        box->viewport()->mapTo(this, box->cursorRect(lineEnd).topRight()).x();
  }
  // Beside the pages, over the empty part of the result box.
  const int beside = std::max(usual.x(), pagesRight + kGap);
  if (beside + panel.width() <= box->geometry().right())
    return {beside, usual.y()};
  // Over the web view, when enough of it shows.
  const QWidget* web = webPanel_->view();
  if (web->isVisible() && height() - web->y() >= panel.height() + kGap) {
    return {usual.x(), web->y() + kGap};
  }
  return usual;
}

void MainWindow::placeControls() {
  webPanel_->shareRoom(size(), ResultPane::kStartPlace.height(),
                       ResultPane::kLeastHeight);
  layout_.apply(size());
  webPanel_->placeBar();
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
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
      areas << screen->availableGeometry();
    if (const std::optional<QRect> place =
            restoredPlace(stored->normal, areas, start)) {
      setGeometry(*place);
      // Its size as stored, which the least size may have made larger: the
      // least size shrinks by the frame once that is known (adaptToFrame).
      restoredSize_ = restoredPlace(stored->normal, areas, QSize())->size();
      maximiseWhenShown_ = stored->maximised;
      placementRestored_ = true;
      return;
    }
  }
  resize(start);
  centre();
}

void MainWindow::centre() {
  // A window's position is that of its frame.
  if (const QScreen* screen = this->screen())
    move(centredPlace(frameGeometry().size(), screen->availableGeometry()));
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
  const bool normal = !isMaximized() && !isFullScreen();
  if (!placementRestored_ && normal && size() == oldStart) {
    resize(start);
    centre();
  } else if (placementRestored_ && normal &&
             size() == restoredSize_.expandedTo(oldStart)) {
    // A window closed at its least size comes back at that size, not
    // larger by the frame.
    resize(restoredSize_.expandedTo(start));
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
  resultPane_->stop();  // nothing of it is shown any more
  shutDown();
  event->accept();
}

void MainWindow::startUp() {
  if (startedUp_ || closing_) return;  // once, and never for a closed window
  startedUp_ = true;
  settings_.writeBuiltInBorders();
  // The status line says what was reset once the start-up conversion ends.
  QStringList notes;
  notes << settingsRow_->restore(settings_);
  for (OptionPanel* panel : panels_) {
    StoredLook stored = readLook(mainSettingsPath(), panel->style());
    (void)panel->setLook(stored.look);
    notes << stored.note;
  }
  const PageStyleClass& chosen = readChosenStyle(mainSettingsPath());
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    if (panels_[i]->style().name == chosen.name)
      styleTabs_->setCurrentIndex(static_cast<int>(i));
  }
  notes << draft_->restore();
  if (!options_.startFile.isEmpty()) {
    // Opened after the draft, so Ctrl+Z brings the draft back.
    textFiles_->load(options_.startFile);
    notes << statusLine_->wholeText();
  }
  notes.removeAll(QString());
  startUpNote_ = notes.join(u'\uFF1B');
  showStartPage();
  convertText();
}

void MainWindow::showStartPage() {
  if (isPlaceholderHost(kPublisherHost)) {
    webPanel_->navigate()(offlinePage_);
    return;
  }
  PageRandom random = seedRandomFromTick();
  showRandomPage(webPanel_->navigate(), random);
}

void MainWindow::shutDown() {
  if (!startedUp_ || shutDown_) return;
  shutDown_ = true;
  WindowSettings::Saved saved{};
  settingsRow_->saveInto(saved);
  for (const OptionPanel* panel : panels_)
    writeLook(mainSettingsPath(), panel->style(), panel->look());
  writeChosenStyle(mainSettingsPath(), chosenStyle());
  saved.placement = {normalGeometry(), isMaximized()};
  saved.web = webPanel_->share();
  settings_.save(saved);
  draft_->saveAndStop();
}

bool MainWindow::isConverting() const { return resultPane_->isConverting(); }

TraditionalMode MainWindow::traditionalMode() const {
  return settingsRow_->traditionalMode();
}

const PageStyleClass& MainWindow::chosenStyle() const {
  return lookPanel()->style();
}

OptionPanel* MainWindow::lookPanel() const {
  return panels_[static_cast<std::size_t>(
      std::max(0, lookPanels_->currentIndex()))];
}

void MainWindow::chooseStyle(int index) {
  if (index < 0) return;
  lookPanels_->setCurrentIndex(index);
  // A style that lays the text out itself is seen in the preview only.
  if (lookPanel()->drawn().shape) resultPane_->showPreview();
  followSource();
}

void MainWindow::dressShownPages(ShownPages& shown) const {
  const OptionPanel* panel = lookPanel();
  shown.options = withExportSettings(panel->drawn().options, panel->look(),
                                     readExportSettings(mainSettingsPath()));
  if (!panel->drawn().shape) return;
  shown.source = sourceText_->text();
  shown.shape = *panel->drawn().shape;
  shown.mode = settingsRow_->traditionalMode();
  shown.traditional = shown.mode != TraditionalMode::kOff;
}

Options MainWindow::bookSettings() const {
  Options o = lookPanel()->look();
  const bool textPages = isTextPagesStyle(chosenStyle());
  if (!textPages) o.style = std::string(chosenStyle().name);
  settingsRow_->writeInto(o, textPages);
  return o;
}

std::optional<std::string> MainWindow::applyBookSettings(const Options& o) {
  const std::string_view name = styleName(o);
  std::size_t index = 0;
  while (index < panels_.size() && panels_[index]->style().name != name)
    ++index;
  if (index == panels_.size()) {
    // The pictures' reading of the options names the styles there are.
    const auto read = readRenderOptions(o);
    if (const auto* why = std::get_if<std::string>(&read)) return *why;
    return std::string("未知的页面式样");
  }
  const bool textPages = isTextPagesStyle(panels_[index]->style());
  if (textPages && settingsRow_->lacksBorderOf(o))
    return "没有名为" + quoted(*o.border) + "的边框";
  if (std::optional<std::string> why = panels_[index]->setLook(o)) return why;
  settingsRow_->readFrom(o, textPages);
  styleTabs_->setCurrentIndex(static_cast<int>(index));
  return std::nullopt;
}

void MainWindow::followSource() {
  sourceTimer_.stop();
  PagePreview* preview = resultPane_->preview();
  const bool laysOutSource = lookPanel()->drawn().shape.has_value();
  const QString problem = bookFile_->takeBlock();
  if (!problem.isEmpty()) statusLine_->say(problem);
  preview->setRefusal(laysOutSource ? problem : QString());
  // The text pages are the source text's as it was converted.
  const bool stale = !laysOutSource && !resultPane_->isConverting() &&
                     sourceText_->text() != resultPane_->shownSource();
  preview->setNote(stale ? toQString(texts::kStalePagesNote) : QString());
  if (laysOutSource) preview->refresh();
}

void MainWindow::selectPlaceOf(const QString& message) {
  const std::optional<TextPlace> place = placeInText(message);
  if (!place) return;
  const QTextBlock line =
      sourceBox_->document()->findBlockByNumber(place->line - 1);
  if (!line.isValid()) return;
  QTextCursor cursor(line);
  if (place->character <= 0) {
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  } else {
    // Characters as the refusal counts them: a surrogate pair is one.
    const QString text = line.text();
    qsizetype at = 0;
    for (int n = 1; n < place->character && at < text.size(); ++n)
      at += text[at].isHighSurrogate() ? 2 : 1;
    if (at >= text.size()) return;
    cursor.setPosition(line.position() + static_cast<int>(at));
    cursor.setPosition(
        line.position() +
            static_cast<int>(at + (text[at].isHighSurrogate() ? 2 : 1)),
        QTextCursor::KeepAnchor);
  }
  sourceBox_->setTextCursor(cursor);
  sourceBox_->ensureCursorVisible();
  sourceBox_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::copyResult() { resultPane_->copyPages(); }

void MainWindow::openTextFile() { textFiles_->open(); }

void MainWindow::loadSourceFile(const QString& path) { textFiles_->load(path); }

void MainWindow::savePages() { textFiles_->save(); }

void MainWindow::reportSiteNotOpened(const QUrl& site) {
  // The address in full, so that it can be copied (the status line's menu)
  // into a browser by hand.
  statusLine_->say(toQString(texts::kNoBrowser) + site.toString());
}

void MainWindow::refuse(std::string_view message, QWidget* control) {
  showMessage(message);
  focusControl(control);
}

void MainWindow::convertText() { runConversion(/*quiet=*/false); }

void MainWindow::followSettings() {
  // Only what changes the pages converts again: an added border not in
  // use, say, does not.
  if (!startedUp_ || closing_ || settingsRow_->key() == convertedKey_) return;
  runConversion(/*quiet=*/true);
}

void MainWindow::runConversion(bool quiet) {
  ResultPane::Job job;
  job.clock.start();
  followTimer_.stop();  // what is shown is converted now
  // A conversion the user did not ask for says why it cannot run in the
  // status line, without a message box or a move of the focus.
  const auto refuseNow = [this, quiet](std::string_view message,
                                       QWidget* control) {
    if (quiet) {
      statusLine_->say(toQString(message));
    } else {
      refuse(message, control);
    }
  };

  // Every check runs here, before anything changes: a refused request
  // leaves the window as it was and supersedes nothing.
  std::variant<PageShape, Refusal> shape = settingsRow_->pageShape();
  if (const auto* refusal = std::get_if<Refusal>(&shape)) {
    refuseNow(refusal->message, refusal->field == InputField::kSource
                                    ? sourceBox_
                                    : settingsRow_->controlFor(refusal->field));
    return;
  }
  if (sourceBox_->document()->isEmpty()) {
    refuseNow(messages::kSourceEmpty, sourceBox_);
    return;
  }
  std::variant<BorderSet, Refusal> border = settingsRow_->border();
  if (const auto* refusal = std::get_if<Refusal>(&border)) {
    refuseNow(refusal->message, settingsRow_->borderList());
    return;
  }
  job.shape = std::get<PageShape>(shape);
  job.border = std::move(std::get<BorderSet>(border));
  job.sourceText = sourceText_->text();
  QtToGbk source = fromQStringCarrying(job.sourceText, job.carried);
  job.source = std::move(source.text);
  job.replaced = source.replaced;
  job.traditional = settingsRow_->traditionalMode();
  job.breaks = settingsRow_->breaks();
  if (checkPageTextSize(job.source, job.traditional, job.shape, job.border,
                        KeepGoing(),
                        job.breaks) != ConversionResult::Outcome::kDone) {
    refuseNow(messages::kPagesTooLarge, settingsRow_->columnsBox());
    return;
  }
  convertedKey_ = settingsRow_->key();
  // The converting state until the first pages come.
  statusLine_->say(toQString(texts::kConvertingStatus));
  resultPane_->convert(std::move(job));
}

void MainWindow::showFinished(const QString& sourceText, int64_t replaced,
                              int64_t milliseconds) {
  if (replaced > 0) {
    statusLine_->sayReplaced(sourceText, replaced);
  } else if (!startUpNote_.isEmpty()) {
    statusLine_->say(startUpNote_);
  } else {
    statusLine_->say(toQString(texts::kIdleStatus));
  }
  startUpNote_.clear();
  followSource();  // the note of pages that no longer match, if any
  const double seconds = static_cast<double>(milliseconds) / 1000.0;
  setWindowTitle(toQString(numberToText(seconds)) + toQString(texts::kSeconds));
}

}  // namespace calvane
