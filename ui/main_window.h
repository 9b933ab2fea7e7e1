// MainWindow: Calvane's one window, a thin shell around its rooms, each in
// a file of its own:
//
//   SettingsRow      page shape, border, traditional option, 避头尾, site link
//   the source box   (SourceBox), kept as a draft by DraftKeeper, a book's
//                    marks on a selection in its menu (MarkupMenu)
//   StatusLine       what the window says, left of the status row's buttons
//   ResultPane       the pages: result box, preview, tabs, the conversion
//   the style tabs   the page style (格子, 刻本), right of the result tabs
//   OptionPanel      each style's look, beside the preview (one per style)
//   PageActions      export, copy as picture, print (the pane's pages)
//   TextFileActions  open a text (Ctrl+O), save the pages (Ctrl+S)
//   BookFile         a book file's settings block; 保存书稿 (Ctrl+Shift+B)
//   BorderPanel      the custom border editor, hidden until asked for
//   WebPanel         the web view at the bottom, under a bar that folds it away
//
// The window makes them, places them (GrowingLayout; where it opens comes
// from window_placement.h), wires their signals, runs start-up and
// shut-down, and checks a conversion's inputs before the pane runs it. Its
// texts are in window_texts.h, its look in window_look.h.
//
// The controls hold all working state between events; what is kept from
// one run to the next (page shape, border, option, the window's place and
// size, the source text as a draft) goes through WindowSettings, the page
// style and each style's look through look_settings.h.
//
// The preview draws what an export writes: in the text pages' style (格子)
// the result box, and a note says when it no longer matches the source
// text; in a style that lays the text out itself (刻本) the source box as
// it stands, a moment after each edit, in the look its panel shows. The window
// runs startUp once, at the first turn of the event loop after it has been
// created (or when startUp is called earlier), and shutDown once, when it is
// closed (close box, system menu, Esc) or, failing that, destroyed. The
// draft is also saved a few seconds after the source text changes, so that
// not even a crash loses more than that.
//
// The window opens at 826 x 583 (outer size) with every control in its
// place, centred, or where and as large as it was last closed. It can be
// made larger and maximised: the source box and, most of it, the pages
// (the result box, the preview) take the extra height (GrowingLayout); it
// is never made smaller than its start size.
//
// Closing ends the window's working life (the program ends with it): it is
// not meant to be shown again.
//
// Conversions run on a worker thread, so the window stays responsive: the
// checks run first, on the window's thread, then the status line says the
// window is converting, the first page shows as soon as it is ready and the
// rest follow; a conversion that takes more than a moment shows its
// progress. A refused request supersedes nothing. A change of a setting
// that makes the pages converts again a moment later. Closing the window
// stops a running conversion as well.
//
// A Qt widget: GUI thread only. The caller owns it.
#ifndef CALVANE_UI_MAIN_WINDOW_H_
#define CALVANE_UI_MAIN_WINDOW_H_

#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.h"
#include "convert/options/option_table.h"
#include "convert/traditional/traditional_mode.h"
#include "render/page_style.h"
#include "text/gbk_text.h"
#include "ui/box_text.h"
#include "ui/file_dialogs.h"
#include "ui/growing_layout.h"
#include "ui/page_actions.h"
#include "ui/web_pages.h"
#include "ui/window_settings.h"

class QCloseEvent;
class QComboBox;
class QKeyEvent;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QResizeEvent;
class QShowEvent;

namespace calvane {

class BookFile;
class BorderPanel;
class DraftKeeper;
class OptionPanel;
class ResultPane;
class SettingsRow;
class SourceBox;
class StatusLine;
class TextFileActions;
class WebPanel;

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
  // A text or book file to open into the source box once the window has
  // started (`calvane FILE`); empty: none.
  QString startFile;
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
  [[nodiscard]] bool isConverting() const;

  // How the traditional option stands: kOff unless its check box is ticked,
  // else the way chosen in the list beside it.
  [[nodiscard]] TraditionalMode traditionalMode() const;

  // The page style chosen in the style tabs.
  [[nodiscard]] const PageStyleClass& chosenStyle() const;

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
  // The status line and title after a conversion.
  void showFinished(const QString& sourceText, int64_t replaced,
                    int64_t milliseconds);
  void buildControls();
  void connectControls();
  void addShortcuts();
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
  void reportSiteNotOpened(const QUrl& site);
  // The chosen style's panel; its look draws the pages.
  [[nodiscard]] OptionPanel* lookPanel() const;
  void chooseStyle(int index);
  // Completes the pane's shown pages with the chosen style's look and, for
  // a style that lays the text out itself, the source box's text.
  void dressShownPages(ShownPages& shown) const;
  // The window's settings as a book file's block holds them, and the
  // block's settings put into the window (or why not, changing nothing).
  [[nodiscard]] Options bookSettings() const;
  std::optional<std::string> applyBookSettings(const Options& o);
  // A moment after the source text changed: reads a settings block it
  // opens with, says whether the text pages still match it, and lets a
  // preview of the source text follow it.
  void followSource();
  // Selects in the source box the place a refusal names.
  void selectPlaceOf(const QString& message);
  // Shows a refusal's message and moves the focus to control.
  void refuse(std::string_view message, QWidget* control);

  MainWindowOptions options_;
  WindowSettings settings_;
  GrowingLayout layout_;
  QUrl offlinePage_;

  SettingsRow* settingsRow_ = nullptr;
  SourceBox* sourceBox_ = nullptr;
  std::unique_ptr<BoxText> sourceText_;  // the source box's, gathered once
  DraftKeeper* draft_ = nullptr;
  StatusLine* statusLine_ = nullptr;
  QPushButton* convertButton_ = nullptr;
  QPushButton* copyButton_ = nullptr;
  QPushButton* customBorderButton_ = nullptr;
  QPushButton* exportButton_ = nullptr;
  QPushButton* copyPictureButton_ = nullptr;
  ResultPane* resultPane_ = nullptr;
  TextFileActions* textFiles_ = nullptr;
  BookFile* bookFile_ = nullptr;
  QTabBar* styleTabs_ = nullptr;
  QStackedWidget* lookPanels_ = nullptr;
  std::vector<OptionPanel*> panels_;  // in the order of pageStyles()
  BorderPanel* borderPanel_ = nullptr;
  WebPanel* webPanel_ = nullptr;

  bool startedUp_ = false;
  bool shutDown_ = false;
  bool closing_ = false;
  QSize appliedFrame_{-1, -1};
  bool placementRestored_ = false;
  // The stored size of a restored window, before the least size applied.
  QSize restoredSize_;
  // The window was closed maximised: it is maximised once shown.
  bool maximiseWhenShown_ = false;
  // What start-up had to reset in the stored settings; the status line says
  // it when the start-up conversion ends.
  QString startUpNote_;
  // How far the result band had moved down at the last placing, so an open
  // border panel moves with it.
  int resultOffset_ = 0;

  // Runs out a moment after a setting changed (followSettings).
  QTimer followTimer_;
  // Runs out a moment after the source text changed (followSource).
  QTimer sourceTimer_;
  // SettingsRow::key of the last conversion started.
  QString convertedKey_;
};

}  // namespace calvane

#endif  // CALVANE_UI_MAIN_WINDOW_H_
