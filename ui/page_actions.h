// PageActions: what the window does with its pages as pictures. Export to
// PDF, PNG or SVG (a file dialog, then the export options, then the export
// on a worker thread behind a progress dialog that can cancel it), copy as
// picture (the pages stacked top to bottom as one image on the clipboard,
// up to kMaxPicturePages pages, as wide as the export options say), and print
// (Qt's print dialog, the same pictures on the printer's pages, also on the
// worker thread).
//
// The pages are drawn by the picture driver (render/picture_driver.h) as
// the preview shows them (PagesSource): the text pages as the result box
// holds them, edits included, or the source box's text, in the look of the
// style's panel. What belongs to the file (paper, resolution) is
// remembered in section "导出" of the main settings file. A
// cancelled or failed export leaves no partial file. Refusals (no pages,
// too many pages to copy) are shown with showMessage and change nothing.
//
// An export or a print runs on a worker thread behind a progress that says
// how many pages are done of all and the time left; the window stays
// usable meanwhile, and a second job is refused with a word until the
// first is done or cancelled. Printing turns the sheet for pictures wider
// than tall (a book's whole leaves), names the job after the book's title
// and takes the printer's choices of last time (ui/print_settings.h).
//
// Lives on the GUI thread, a child of the window it serves; it cancels a
// running export or print and waits for it when destroyed.
#ifndef CALVANE_UI_PAGE_ACTIONS_H_
#define CALVANE_UI_PAGE_ACTIONS_H_

#include <QKeyCombination>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "convert/page_shape.h"
#include "convert/pages/page_grid.h"
#include "convert/traditional/traditional_mode.h"
#include "render/glyph_lookup.h"
#include "render/page_style.h"
#include "render/picture_driver.h"
#include "render/render_options.h"
#include "text/carried_characters.h"

class QPlainTextEdit;
class QPrinter;
class QWidget;

namespace calvane {

// The pages the window shows, how they are laid out and the look they are
// drawn in. The grid style draws the text as the result box holds it, laid
// out as the conversion that made it; the styles that lay the text out
// themselves (the book style) draw the source box's text as it stands, in
// their own shape and the traditional way the window names.
struct ShownPages {
  QString text;  // as the result box holds it
  GridShape grid;
  bool traditional = false;
  QString source;
  PageShape shape{10, 10};
  TraditionalMode mode = TraditionalMode::kOff;
  // The style panel's look, on the export's paper.
  RenderOptions options;

  bool operator==(const ShownPages&) const = default;
};

// What the picture driver is asked for: the shown pages in options' look
// (shown's own, or the export's on the paper its dialog chose).
[[nodiscard]] std::shared_ptr<const PictureRequest> pictureRequest(
    const ShownPages& shown, const RenderOptions& options);

// Why driver cannot draw, in the words the user is told (the window's own
// for "no pages"); empty when it can. Any thread.
[[nodiscard]] QString refusalToDraw(const PictureDriver& driver);

class PageActions : public QObject {
  Q_OBJECT

 public:
  // The window's keys for export and copy as picture, shown beside them in
  // the result box's menu.
  static constexpr QKeyCombination kExportKeys{Qt::CTRL | Qt::SHIFT, Qt::Key_S};
  static constexpr QKeyCombination kCopyPictureKeys{Qt::CTRL | Qt::ALT,
                                                    Qt::Key_C};

  // Copy as picture refuses more pages than this.
  static constexpr int kMaxPicturePages = 20;

  // What is said when the result box holds no pages to draw.
  static constexpr std::u8string_view kNoPages =
      u8"结果框中没有页面，请先转换！";
  // What is said when there is no source text to lay out.
  static constexpr std::u8string_view kNoSource =
      u8"上面的文本框中没有文字，请先输入要排的文本！";

  using PagesSource = std::function<ShownPages()>;
  // REQUIRES: window and source not null.
  PageActions(QWidget* window, PagesSource source);
  ~PageActions() override;

  // Adds "复制图片", "导出…" and "打印…" to box's context menu.
  void extendContextMenu(QPlainTextEdit* box);

  // Whether an export or a print is running.
  [[nodiscard]] bool isBusy() const;

  // How the file to export to is chosen: the suggested path in, the chosen
  // path out (with the extension of its type), empty when cancelled. Tests
  // replace the file dialog with their own; an empty chooser restores it.
  // Returns the chooser that was in place.
  using FileChooser =
      std::function<QString(QWidget* parent, const QString& suggested)>;
  static FileChooser setFileChooser(FileChooser chooser);
  // How the printer is set up for pageCount pages: true to print. The
  // default shows Qt's print dialog, which offers a range of those pages;
  // tests set up a PDF file instead. Only the pages of the printer's page
  // ranges are printed, when it has any.
  using PrinterSetup =
      std::function<bool(QPrinter* printer, QWidget* parent, int pageCount)>;
  static PrinterSetup setPrinterSetup(PrinterSetup setup);

 public slots:
  void exportPages();
  void copyPicture();
  void printPages();

 signals:
  // A line for the status row after an export, a print or a copy: what was
  // done and where it went ("已导出3页：“页面-001.png”至“页面-003.png”"), or
  // that it was cancelled or failed; tip, when not empty, says it in full
  // (the folder of the files).
  void status(const QString& text, const QString& tip);
  // An export or a print has ended; ok is false when it failed or was
  // cancelled.
  void finished(bool ok);

 private:
  struct Job;
  // The driver of the shown pages in their look (or in options'), or
  // nothing (after showing the refusal) when they cannot be drawn;
  // *traditional says whether they are of traditional characters.
  std::shared_ptr<PictureDriver> driverFor(
      const std::optional<RenderOptions>& options = std::nullopt,
      bool* traditional = nullptr);
  // Refuses, with a word, a second job while one runs.
  bool refusedWhileBusy();
  void run(std::shared_ptr<Job> job);
  void jobDone();

  QWidget* window_;
  PagesSource source_;
  std::shared_ptr<Job> job_;  // the running export or print
};

}  // namespace calvane

#endif  // CALVANE_UI_PAGE_ACTIONS_H_
