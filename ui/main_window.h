// MainWindow: Calvane's one window. The source box with the settings row
// above it (page shape, border, traditional option, site link), the status
// line with the buttons, the result box for the vertical pages, the hidden
// custom border panel, and the web view at the bottom.
//
// The controls hold all working state between events; what is kept from
// one run to the next (page shape, border, option, the window's place and
// size, the source text as a draft) goes through WindowSettings. The window
// runs startUp once, at the first turn of the event loop after it has been
// created (or when startUp is called earlier), and shutDown once, when it is
// closed (close box, system menu, Esc) or, failing that, destroyed. The
// draft is also saved a few seconds after the source text changes, so that
// not even a crash loses more than that.
//
// The window opens at 826 x 583 (outer size) with every control in its
// place, centred, or where and as large as it was last closed. It can be
// made larger and maximised: the source box, the result box and the web
// view take the extra room (GrowingLayout); it is never made smaller than
// its start size.
//
// Closing ends the window's working life (the program ends with it): it is
// not meant to be shown again.
//
// Conversions run on a worker thread (ConversionRunner), so the window
// stays responsive: the checks run first, on the window's thread, then the
// status line says the window is converting, the first page shows as soon
// as it is ready and the rest follow; a conversion that takes more than a
// moment shows its progress. A newer conversion supersedes a running one,
// which stops and shows nothing more; a refused request supersedes nothing.
// Closing the window stops a running conversion as well. While a
// conversion runs, copy and save take the pages of the last completed one.
//
// A Qt widget: GUI thread only. The caller owns it.
#ifndef CALVANE_UI_MAIN_WINDOW_H_
#define CALVANE_UI_MAIN_WINDOW_H_

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "convert/conversion.h"
#include "convert/page_grid.h"
#include "convert/traditional_mode.h"
#include "text/gbk_text.h"
#include "ui/file_dialogs.h"
#include "ui/growing_layout.h"
#include "ui/page_actions.h"
#include "ui/page_font.h"
#include "ui/web_pages.h"
#include "ui/window_settings.h"

class QCheckBox;
class QTabBar;
class QCloseEvent;
class QComboBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QResizeEvent;
class QShowEvent;

namespace calvane {

class BorderPanel;
class ConversionRunner;
class NumberBox;
class PagePreview;
class SourceBox;
class SplitHandle;

struct MainWindowOptions {
  // The folder whose settings files the window reads and writes (GBK, no
  // trailing "/"): the program's own folder for the program, a scratch
  // folder for tests.
  GbkText programFolder;
  // Makes the web view as a child of the window (it places and names the
  // view itself) and the way to tell that view where to go; offlinePage is
  // the program's guide, which the view shows in place of a page that
  // cannot be loaded.
  // REQUIRES: both callable.
  std::function<QWidget*(QWidget* window)> makeWebView;
  std::function<Navigate(QWidget* webView, const QUrl& offlinePage)>
      navigatorFor;
  // Runs on the conversion's worker thread before each block of source
  // text (tests hold a conversion there); nothing when empty.
  std::function<void()> beforeConversionBlock;
  // How long after the first unsaved change of the source text the draft
  // is saved.
  int draftIntervalMs = 3000;
  // The open and save dialogs; a missing one is Qt's standard dialog.
  FileDialogs fileDialogs;
};

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // Outer size at the start, frame included where the window system draws
  // one; also the least size the window can be given.
  static constexpr int kOuterWidth = 826;
  static constexpr int kOuterHeight = 583;

  // Creates the window with its controls and their initial contents, fixes
  // the settings paths and puts the window where it was last closed (or
  // centred at its start size); startUp follows when the event loop next
  // runs.
  explicit MainWindow(MainWindowOptions options, QWidget* parent = nullptr);
  ~MainWindow() override;

  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Whether a conversion is under way right now: started, not yet finished,
  // superseded or stopped.
  [[nodiscard]] bool isConverting() const { return conversion_.id != 0; }

  // How the traditional option stands: kOff unless its check box is ticked,
  // else the way chosen in the list beside it.
  [[nodiscard]] TraditionalMode traditionalMode() const;

 public slots:
  // Reads the inputs from the controls, checks them, converts the source
  // text into vertical pages and shows them from the start of the first
  // page (its top right corner); the title then gives the seconds it took.
  // A refused input is reported and changes nothing.
  void convertText();
  // Puts the pages on the clipboard as Unicode text: the result box as it
  // stands, or during a conversion the last completed pages (with none,
  // says the conversion is still running).
  void copyResult();
  // Asks for a text file and puts its text into the source box (undoable).
  void openTextFile();
  // Puts the text of the file at path into the source box (undoable); a
  // file that cannot be read or is no text is reported and changes nothing.
  void loadSourceFile(const QString& path);
  // Asks where and in which encoding, and saves the pages (as copyResult
  // would copy them) with "\r\n" line ends.
  void savePages();
  // Restores the page shape (a value never stored keeps the window's
  // own), the chosen border and the traditional option, writes the built-in
  // borders, lists the custom borders, puts the draft in place of the
  // sample, shows a start page in the web view and converts the source
  // text. Runs once; later calls do nothing.
  void startUp();
  // Saves the page shape, the chosen border, the traditional option, the
  // window's place and size, and the draft. Runs once, and only after
  // startUp (before it the controls hold the window's defaults, not the
  // user's values); later calls do nothing.
  void shutDown();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // convertText's work; quiet, a refusal is only said in the status line.
  void runConversion(bool quiet);
  // Converts again when a setting that makes the pages has changed since
  // the last conversion started.
  void followSettings();
  // What the pages are made with, as the controls stand: page shape, border
  // text form, traditional option.
  [[nodiscard]] QString settingsKey() const;
  void buildControls();
  void addShortcuts();
  // Creates a control's place at the start size and how it grows.
  void place(QWidget* control, QRect startPlace, GrowingLayout::Band band,
             GrowingLayout::Grow grow = GrowingLayout::Grow::kNone);
  // Puts every control where it belongs at the present size.
  void placeControls();
  // Opens the border panel where it covers no page shown, when there is
  // such a place: beside the pages over the result box, else over the web
  // view; else where it always opened.
  void openBorderPanel();
  [[nodiscard]] QPoint borderPanelPlace() const;
  // Where the window is put before it is first shown: the stored placement
  // when it is usable on one of the screens, otherwise centred at its
  // start size.
  void placeWindow();
  // Fits the start size to the frame the window system reports now; a
  // window still at its start size keeps its outer size and is centred
  // again.
  void adaptToFrame();
  void centre();
  // Maximises the shown window as soon as it is on the screen, looking
  // triesLeft more times.
  void maximiseOnceExposed(int triesLeft);
  // Shows the start page: the program's guide while the publisher is a
  // placeholder, otherwise a page drawn at random from the page list.
  void showStartPage();
  // Puts the draft in place of the sample when there is one to show.
  void restoreDraft();
  void noteSourceEdited();
  void saveDraft();
  // The running conversion's pages, progress and end, as the runner hands
  // them over; those of any other conversion are dropped.
  void showPages(quint64 id, const QString& pages);
  void showProgress(quint64 id, int percent);
  // Shows in the status line how far the running conversion has got.
  void showProgressNow();
  void finishConversion(quint64 id);
  // Stops the running conversion; nothing more of it is shown.
  void stopConversion();
  // Shows the start of the first page: the top of the box, its right edge.
  void showFirstPageStart();
  // The pages copy and save take; empty when there are none. During a
  // conversion sets *converting.
  [[nodiscard]] QString completedPages(bool* converting) const;
  // The status line shows text, cut to the room before the buttons; the
  // whole text (or tip, when given) is its tooltip, and what its menu's
  // "复制这条消息" copies.
  void setStatus(const QString& text, const QString& tip = QString());
  // The status text for characters GBK cannot hold in source: the first few
  // of them, then how many there were.
  void showReplaced(const QString& source, int64_t replaced);
  void reportSiteNotOpened(const QUrl& site);
  // Shows a refusal's message and moves the focus to control.
  void refuse(std::string_view message, QWidget* control);
  [[nodiscard]] QWidget* controlFor(InputField field) const;

  MainWindowOptions options_;
  WindowSettings settings_;
  GrowingLayout layout_;
  Navigate navigate_;
  QUrl offlinePage_;

  QLabel* backdropTop_ = nullptr;
  QLabel* backdropLower_ = nullptr;
  QLabel* promptLabel_ = nullptr;
  SourceBox* sourceBox_ = nullptr;
  QPlainTextEdit* resultBox_ = nullptr;
  NumberBox* columnsBox_ = nullptr;
  NumberBox* charsBox_ = nullptr;
  QCheckBox* traditionalCheck_ = nullptr;
  // The way of the traditional option (逐字, 按词, 台湾, 香港); each entry's
  // data is its TraditionalMode as an int. Usable while the box is ticked.
  QComboBox* traditionalModeList_ = nullptr;
  // Whether columns end early to keep marks off their edges (避头尾).
  QCheckBox* kinsokuCheck_ = nullptr;
  QComboBox* borderList_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QPushButton* convertButton_ = nullptr;
  QPushButton* copyButton_ = nullptr;
  QPushButton* customBorderButton_ = nullptr;
  QPushButton* exportButton_ = nullptr;
  QPushButton* copyPictureButton_ = nullptr;
  PageActions* pageActions_ = nullptr;
  PagePreview* preview_ = nullptr;
  QTabBar* resultTabs_ = nullptr;
  BorderPanel* borderPanel_ = nullptr;
  QWidget* siteLink_ = nullptr;
  QWidget* webView_ = nullptr;
  SplitHandle* webSplitter_ = nullptr;
  // Where the web view starts at the start size.
  int webStartTop_ = 0;
  // The split the user set (GrowingLayout::setSplit), kept while the window
  // is too small to show it; the split shown now; the one that folds the web
  // view away at this size; and the split when a drag began.
  int webSplit_ = 0;
  int shownSplit_ = 0;
  int foldedSplit_ = 0;
  int dragStartSplit_ = 0;
  bool webFolded_ = false;

  // How the conversion whose pages the result box shows laid them out, and
  // its traditional option: exports and pictures read its text with them.
  // At first 10 columns of 10 characters (12 lines) in a built-in border.
  GridShape shownGrid_{12, 10};
  bool shownTraditional_ = false;
  // The shown pages' source, shape and traditional way, which the styles
  // that lay the text out themselves draw from.
  QString shownSource_;
  PageShape shownShape_{10, 10};
  TraditionalMode shownMode_ = TraditionalMode::kOff;
  bool startedUp_ = false;
  bool shutDown_ = false;
  bool closing_ = false;
  QSize appliedFrame_{-1, -1};
  bool placementRestored_ = false;
  // The window was closed maximised: it is maximised once shown.
  bool maximiseWhenShown_ = false;
  // The status line's whole text, as its menu copies it.
  QString statusText_;
  // What start-up had to reset in the stored settings; the status line says
  // it when the start-up conversion ends.
  QString startUpNote_;
  // How far the result band had moved down at the last placing, so an open
  // border panel moves with it.
  int resultOffset_ = 0;

  // The draft is saved this long after the first unsaved change.
  QTimer draftTimer_;
  // False while a draft that could not be read is left as it is: until the
  // user changes the source text, nothing is written over it.
  bool draftWritable_ = true;

  // The running conversion (id 0: none): what its end shows.
  struct Conversion {
    quint64 id = 0;
    QElapsedTimer clock;  // since the convert button was pressed
    GridShape grid;       // how its pages are laid out
    PageShape shape;
    TraditionalMode traditional = TraditionalMode::kOff;
    QString source;
    int64_t replaced = 0;  // characters of source GBK cannot hold
    bool pagesShown = false;
    bool progressShown = false;  // the status line shows the percentage
    int percent = 0;             // of the source text converted so far
  };
  std::unique_ptr<ConversionRunner> runner_;
  Conversion conversion_;
  // Runs out when a conversion has taken long enough to show its progress.
  QTimer progressTimer_;
  // Runs out a moment after a setting changed (followSettings).
  QTimer followTimer_;
  // settingsKey of the last conversion started.
  QString convertedKey_;
  quint64 conversionsStarted_ = 0;
  // Whether the result box holds whole pages (or what the user made of
  // them), not pages being built; while it does not, lastPages_ holds what
  // it held before.
  bool resultSettled_ = true;
  QString lastPages_;
};

}  // namespace calvane

#endif  // CALVANE_UI_MAIN_WINDOW_H_
