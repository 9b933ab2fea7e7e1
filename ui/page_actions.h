// PageActions: what the window does with its pages as pictures. Export to
// PDF, PNG or SVG (a file dialog, then the export options, then the export
// on a worker thread behind a progress dialog that can cancel it), copy as
// picture (the pages stacked top to bottom as one image on the clipboard,
// up to kMaxPicturePages pages, as wide as the export options say), and print
// (Qt's print dialog, the same pictures on the printer's pages, also on the
// worker thread).
//
// The pages are drawn as the preview shows them (ShownPages, from
// PagesSource): in the grid style what the result box shows, edits
// included, read with the page shape of the conversion that made them; in
// the book style the leaves laid out from the source box's text. What
// belongs to the file (paper, resolution) is remembered in section "导出"
// of the main settings file. A
// cancelled or failed export leaves no partial file. Refusals (no pages,
// too many pages to copy) are shown with showMessage and change nothing.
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
#include <string>
#include <string_view>

#include "convert/page_shape.h"
#include "convert/pages/page_grid.h"
#include "convert/traditional/traditional_mode.h"
#include "render/glyph_lookup.h"
#include "render/page_style.h"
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
};

// Draws the shown pages in the options' style, a picture at a time, into
// sink with glyphs: the grid style the page text pages (GBK, as
// pageTextFromQString makes it) as shown, edits included, the characters GBK
// cannot hold taken from carried in the order of the pages' lines; the other
// styles the leaves laid out from the source text. False when cancel was
// set or when the sink refused a picture. Any thread.
bool drawShownPages(const ShownPages& shown, std::string_view pages,
                    const CarriedCharacters& carried,
                    const RenderOptions& options, GlyphLookup& glyphs,
                    PictureSink& sink, const std::atomic<bool>& cancel);

// Why the shown pages cannot be drawn in the options' style, in the words
// the user is told; empty when they can. The result box holds no pages, or
// a style that lays the text out itself has no source text, a shape too
// large for it or notes that do not pair up (named by line and character
// of the source). Any thread.
[[nodiscard]] QString refusalToDraw(const ShownPages& shown,
                                    const RenderOptions& options);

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
  // What is said when a style that lays the source text out itself has
  // none to lay out.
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
  // The pages as GBK page text and the characters behind its stand-ins,
  // or nothing (after showing the refusal) when the result box holds none.
  bool shownPages(ShownPages* shown, std::string* gbkPages,
                  CarriedCharacters* carried);
  void run(std::shared_ptr<Job> job);
  void jobDone();

  QWidget* window_;
  PagesSource source_;
  std::shared_ptr<Job> job_;  // the running export or print
};

}  // namespace calvane

#endif  // CALVANE_UI_PAGE_ACTIONS_H_
