// ResultPane: the lower half of the window, where the pages are. It holds
// the result box (the pages as text, which the user may edit), the preview
// (the same pages as pictures, over the box when its tab is chosen), the
// tabs "文本" and "预览", the conversion that fills them and the pages it
// has made. Copy, save, export, print, copy as picture and the preview all
// take their pages from here (shownPages), so they agree.
//
// A conversion runs on a worker thread (ConversionRunner): the box hides
// until the first page is ready, the rest follow; a newer conversion
// supersedes a running one, which shows nothing more. While one runs, copy
// and save take the pages of the last completed one.
//
// The widgets are children of the window, put in its GrowingLayout; the
// pane is a QObject child of the window too. GUI thread only.
#ifndef CALVANE_UI_RESULT_PANE_H_
#define CALVANE_UI_RESULT_PANE_H_

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

#include "convert/break_rules.h"
#include "convert/page_shape.h"
#include "convert/pages/border_set.h"
#include "convert/pages/page_grid.h"
#include "convert/traditional/traditional_mode.h"
#include "text/carried_characters.h"
#include "text/gbk_text.h"
#include "ui/box_text.h"
#include "ui/growing_layout.h"
#include "ui/page_actions.h"

class QPlainTextEdit;
class QTabBar;
class QWidget;

namespace calvane {

class ConversionRunner;
class PagePreview;

class ResultPane : public QObject {
  Q_OBJECT

 public:
  // The result box at the window's start size, and the least height a
  // split leaves it.
  static constexpr QRect kStartPlace{16, 185, 788, 218};
  static constexpr int kLeastHeight = 60;

  // A conversion to run: what the checks read from the controls.
  struct Job {
    GbkText source;  // with "\r\n" line ends; stand-ins for carried
    CarriedCharacters carried;
    TraditionalMode traditional = TraditionalMode::kOff;
    PageShape shape;
    BorderSet border;
    ColumnBreaks breaks = ColumnBreaks::kAnywhere;
    // The source as the user wrote it: the book style lays it out, and the
    // status line names what of it GBK cannot hold.
    QString sourceText;
    int64_t replaced = 0;  // characters of sourceText GBK cannot hold
    QElapsedTimer clock;   // since the user asked for it
  };

  // What a finished conversion made.
  struct Done {
    QString sourceText;
    int64_t replaced = 0;
    int64_t milliseconds = 0;  // by Job::clock
  };

  // Makes the pane's widgets in window; tabs at tabsPlace in the status
  // row. beforeEachBlock: see ConversionRunner.
  ResultPane(QWidget* window, GrowingLayout& layout, QRect tabsPlace,
             std::function<void()> beforeEachBlock);
  ~ResultPane() override;

  [[nodiscard]] QPlainTextEdit* resultBox() const { return resultBox_; }
  [[nodiscard]] PagePreview* preview() const { return preview_; }
  [[nodiscard]] QTabBar* tabs() const { return tabs_; }
  [[nodiscard]] PageActions* pageActions() const { return pageActions_; }

  // How the window completes the shown pages: the look they are drawn in
  // and, for a style that lays the text out itself, the source text, its
  // shape and traditional way (ShownPages). Called by shownPages; empty:
  // the pages as the conversion made them, in the default look.
  using Dress = std::function<void(ShownPages& shown)>;
  void setDress(Dress dress) { dress_ = std::move(dress); }
  // Puts panel beside the preview, on its right; it shows with the
  // preview.
  void putBesidePreview(QWidget* panel);
  // Whether the preview's tab is chosen.
  [[nodiscard]] bool previewShown() const;
  // Chooses the preview's tab.
  void showPreview();
  // The source text of the conversion whose pages the box shows.
  [[nodiscard]] const QString& shownSource() const { return shownSource_; }

  // Starts job, superseding a running conversion.
  // REQUIRES: job's shape and page text checked (checkPageTextSize).
  void convert(Job job);
  // Stops the running conversion; nothing more of it is shown.
  void stop();
  // Whether a conversion has started and not yet finished or stopped.
  [[nodiscard]] bool isConverting() const { return running_.id != 0; }

  // The pages copy and save take: the box as it stands, or during a
  // conversion the last completed pages; empty when there are none. Sets
  // *converting while a conversion runs.
  [[nodiscard]] QString completedPages(bool* converting) const;
  // Those pages and how the conversion that made them laid them out.
  [[nodiscard]] ShownPages shownPages() const;

  // Puts the pages on the clipboard as Unicode text (with none during a
  // conversion, says it is still running).
  void copyPages();
  // Shows the other tab: the text or the preview.
  void switchView();

 signals:
  // The running conversion has taken long enough to say how far it has
  // got; then again at each step.
  void progressed(int percent);
  // The running conversion has shown all its pages.
  void finished(const ResultPane::Done& done);

 private:
  void takePages(quint64 id, const QString& pages);
  void takeProgress(quint64 id, int percent);
  void showProgress();
  void finish(quint64 id);
  // Shows the start of the first page: the top of the box, its right edge.
  void showFirstPageStart();

  QPlainTextEdit* resultBox_;
  std::unique_ptr<BoxText> resultText_;  // the box's text, gathered once
  PageActions* pageActions_;
  PagePreview* preview_;
  // The preview and what stands beside it, over the result box.
  QWidget* previewRoom_;
  Dress dress_;
  QTabBar* tabs_;
  std::unique_ptr<ConversionRunner> runner_;

  // The running conversion (id 0: none).
  struct Running {
    quint64 id = 0;
    QElapsedTimer clock;
    GridShape grid;
    PageShape shape;
    TraditionalMode traditional = TraditionalMode::kOff;
    QString sourceText;
    int64_t replaced = 0;
    bool pagesShown = false;
    bool progressShown = false;
    int percent = 0;
  };
  Running running_;
  quint64 started_ = 0;
  // Runs out when a conversion has taken long enough to show its progress.
  QTimer progressTimer_;

  // How the conversion whose pages the box shows laid them out: exports
  // and pictures read its text with them. At first 10 columns of 10
  // characters (12 lines) in a built-in border.
  GridShape shownGrid_{12, 10};
  QString shownSource_;
  PageShape shownShape_{10, 10};
  TraditionalMode shownMode_ = TraditionalMode::kOff;
  // Whether the box holds whole pages (or what the user made of them), not
  // pages being built; while it does not, lastPages_ holds what it held.
  bool settled_ = true;
  QString lastPages_;
};

}  // namespace calvane

#endif  // CALVANE_UI_RESULT_PANE_H_
