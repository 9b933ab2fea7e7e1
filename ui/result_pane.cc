#include "ui/result_pane.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <utility>

#include "render/qt_text.h"
#include "ui/conversion_runner.h"
#include "ui/framed_text_box.h"
#include "ui/page_preview.h"
#include "ui/show_message.h"
#include "ui/window_look.h"
#include "ui/window_texts.h"

namespace calvane {
namespace {

namespace texts = window_texts;
using Band = GrowingLayout::Band;

// A conversion that has run this long says in the status line how far it
// has got.
constexpr int kProgressAfterMs = 300;

constexpr int kTextTab = 0;
constexpr int kPreviewTab = 1;

}  // namespace

ResultPane::ResultPane(QWidget* window, GrowingLayout& layout, QRect tabsPlace,
                       std::function<void()> beforeEachBlock)
    : QObject(window),
      runner_(std::make_unique<ConversionRunner>(std::move(beforeEachBlock))) {
  resultBox_ = new FramedTextBox(window);
  window_look::setUpTextBox(resultBox_, "resultBox", 14, /*wrap=*/false);
  resultText_ = std::make_unique<BoxText>(resultBox_);
  layout.put(resultBox_, kStartPlace, Band::kResult,
             GrowingLayout::Grow::kBoth);

  // Exports, pictures and prints take the pages copy would take.
  const auto shown = [this] { return shownPages(); };
  pageActions_ = new PageActions(window, shown);
  pageActions_->extendContextMenu(resultBox_);
  // The same pages as pictures, over the result box when its tab is chosen,
  // with room for a panel on its right.
  previewRoom_ = new QWidget(window);
  previewRoom_->setObjectName("previewRoom");
  previewRoom_->setAutoFillBackground(true);
  preview_ = new PagePreview(shown, previewRoom_);
  auto* across = new QHBoxLayout(previewRoom_);
  across->setContentsMargins(0, 0, 0, 0);
  across->setSpacing(2);
  across->addWidget(preview_, 1);
  layout.put(previewRoom_, kStartPlace, Band::kResult,
             GrowingLayout::Grow::kBoth);
  previewRoom_->hide();

  tabs_ = new QTabBar(window);
  tabs_->setObjectName("resultTabs");
  tabs_->addTab(toQString(texts::kTextTab));
  tabs_->addTab(toQString(texts::kPreviewTab));
  tabs_->setTabToolTip(kTextTab, toQString(texts::kTextTabTip));
  tabs_->setTabToolTip(kPreviewTab, toQString(texts::kPreviewTabTip));
  tabs_->setDrawBase(false);
  layout.put(tabs_, tabsPlace, Band::kStatusRow);
  connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
    previewRoom_->setVisible(tab == kPreviewTab);
    (tab == kPreviewTab ? static_cast<QWidget*>(preview_) : resultBox_)
        ->setFocus();
  });
  connect(resultBox_, &QPlainTextEdit::textChanged, preview_,
          &PagePreview::refreshSoon);
  connect(pageActions_, &PageActions::finished, preview_,
          &PagePreview::refreshSoon);

  connect(runner_.get(), &ConversionRunner::pagesReady, this,
          [this](quint64 id, const QString& pages) { takePages(id, pages); });
  connect(runner_.get(), &ConversionRunner::progressed, this,
          &ResultPane::takeProgress);
  connect(runner_.get(), &ConversionRunner::finished, this,
          &ResultPane::finish);
  progressTimer_.setSingleShot(true);
  progressTimer_.setInterval(kProgressAfterMs);
  connect(&progressTimer_, &QTimer::timeout, this, &ResultPane::showProgress);
}

// The runner cancels the running conversion and waits for its thread.
ResultPane::~ResultPane() = default;

void ResultPane::convert(Job job) {
  Running& r = running_;
  r.id = ++started_;
  r.clock = job.clock;
  r.grid = gridShape(job.shape, job.border);
  r.shape = job.shape;
  r.traditional = job.traditional;
  r.sourceText = std::move(job.sourceText);
  r.replaced = job.replaced;
  r.pagesShown = false;
  r.progressShown = false;
  r.percent = 0;
  // The box keeps its text, hidden, until the first pages come.
  resultBox_->hide();
  progressTimer_.start();
  runner_->convert({r.id, std::move(job.source), std::move(job.carried),
                    job.traditional, job.shape, std::move(job.border),
                    job.breaks});
}

void ResultPane::stop() {
  runner_->cancel();
  running_ = Running();
  progressTimer_.stop();
  resultBox_->document()->setUndoRedoEnabled(true);
}

QString ResultPane::completedPages(bool* converting) const {
  *converting = isConverting();
  return settled_ ? resultText_->text() : lastPages_;
}

ShownPages ResultPane::shownPages() const {
  bool converting = false;
  ShownPages shown{completedPages(&converting),
                   shownGrid_,
                   shownMode_ != TraditionalMode::kOff,
                   shownSource_,
                   shownShape_,
                   shownMode_,
                   RenderOptions()};
  if (dress_) dress_(shown);
  return shown;
}

void ResultPane::putBesidePreview(QWidget* panel) {
  panel->setParent(previewRoom_);
  previewRoom_->layout()->addWidget(panel);
}

bool ResultPane::previewShown() const {
  return tabs_->currentIndex() == kPreviewTab;
}

void ResultPane::showPreview() { tabs_->setCurrentIndex(kPreviewTab); }

void ResultPane::copyPages() {
  bool converting = false;
  const QString pages = completedPages(&converting);
  if (converting && pages.isEmpty()) {
    showMessage(texts::kCopyWhileConverting);
    return;
  }
  // Lines end in "\n", the line end of this platform's programs, so a paste
  // anywhere gives the same pages.
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setText(pages);
}

void ResultPane::switchView() {
  tabs_->setCurrentIndex(tabs_->currentIndex() == kPreviewTab ? kTextTab
                                                              : kPreviewTab);
}

void ResultPane::takePages(quint64 id, const QString& pages) {
  if (id != running_.id) return;  // superseded or stopped
  QTextDocument* document = resultBox_->document();
  if (!running_.pagesShown) {
    running_.pagesShown = true;
    // What the box held is what copy and save take until the conversion is
    // done (unless it held a superseded conversion's first pages, which
    // they never take).
    if (settled_) {
      lastPages_ = resultText_->text();
      settled_ = false;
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

void ResultPane::takeProgress(quint64 id, int percent) {
  if (id != running_.id) return;
  running_.percent = percent;
  if (running_.progressShown) emit progressed(percent);
}

void ResultPane::showProgress() {
  // Only a conversion that takes more than a moment says how far it is.
  if (running_.id == 0) return;
  running_.progressShown = true;
  emit progressed(running_.percent);
}

void ResultPane::finish(quint64 id) {
  if (id != running_.id) return;
  Running done = std::exchange(running_, Running());
  progressTimer_.stop();
  resultBox_->document()->setUndoRedoEnabled(true);
  shownGrid_ = done.grid;
  shownSource_ = done.sourceText;
  shownShape_ = done.shape;
  shownMode_ = done.traditional;
  settled_ = true;
  lastPages_.clear();
  resultBox_->show();
  emit finished(
      {std::move(done.sourceText), done.replaced, done.clock.elapsed()});
  // Last: the preview's time to its first page counts from the title.
  preview_->refresh();
}

void ResultPane::showFirstPageStart() {
  // Column 1 of the first page is at the right edge of the first lines:
  // the cursor goes to the end of the first line, the view to the top
  // right. A page is one block, its lines ended by line separators.
  QTextCursor cursor(resultBox_->document());
  const QString page = resultBox_->document()->firstBlock().text();
  const qsizetype lineEnd = page.indexOf(QChar::LineSeparator);
  cursor.setPosition(static_cast<int>(lineEnd < 0 ? page.size() : lineEnd));
  resultBox_->setTextCursor(cursor);
  resultBox_->verticalScrollBar()->setValue(0);
  QScrollBar* sideways = resultBox_->horizontalScrollBar();
  sideways->setValue(sideways->maximum());
}

}  // namespace calvane
