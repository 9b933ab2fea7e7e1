// PageExport: writes vertical pages, one at a time, to a PDF file (or
// standard output), or to a series of PNG or SVG files, one per page.
//
// Nothing the user has is touched before the export is complete: a PDF goes
// to an unnamed temporary file that replaces the target only at finish()
// (text/replacing_file.h, which also says how links, devices and pipes are
// written); the pictures of a series are gathered in one unnamed file and
// copied into their own files at finish(), once the page count (and so the
// width of the numbers) is known and every target has been checked. A
// failure, cancel() or the end of the process, however it comes, leaves
// nothing behind and existing files as they were. Only pictures are held
// in memory, one page at a time.
//
// Series are named after the given path: "pages.png" becomes
// "pages-001.png", "pages-002.png", ..., with at least three digits and more
// when there are more pages; a path without the format's extension gets it.
// On request (setOnePageKeepsName) a series of one page is written under the
// path itself, with the format's extension when it has none.
//
// The pictures come in the style the options name (render/page_style.h):
// from text pages (addPageText, the grid style) or from a source text
// through the style's stream (sourceStream). A PDF carries the book
// style's title and author as its metadata and the pictures' headings as
// its outline.
//
// Errors are values: each step returns false and error() gives a message
// in Chinese naming the file. Not thread-safe; use one export on one
// thread. REQUIRES a QGuiApplication.
#ifndef CALVANE_RENDER_PAGE_EXPORT_H_
#define CALVANE_RENDER_PAGE_EXPORT_H_

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "convert/pages/page_grid.h"
#include "render/page_picture.h"
#include "render/page_style.h"
#include "render/render_options.h"

namespace calvane {

// Why an export of no page at all is refused (UTF-8): the text had nothing
// to draw (a book of nothing but an empty note).
inline constexpr std::string_view kNothingToDraw =
    "文中没有可画的字，没有页面！";

// The name of page `index` (from 1) of `count` in the series for path.
// REQUIRES: 1 <= index <= count.
[[nodiscard]] QString seriesFileName(const QString& path, PictureFormat format,
                                     int64_t index, int64_t count);

// The path itself, with the format's extension added when it has none.
[[nodiscard]] QString withExtension(const QString& path, PictureFormat format);

class PageExport : public PictureSink {
 public:
  // path: the file (PDF) or the name the series is made from; "-" is
  // standard output (PDF only). traditional picks the default family.
  PageExport(PictureFormat format, QString path, RenderOptions options,
             bool traditional);
  // Cancels an export that was not finished.
  ~PageExport() override;

  PageExport(const PageExport&) = delete;
  PageExport& operator=(const PageExport&) = delete;

  // Whether a PNG or SVG series of one page is written under the path
  // itself rather than numbered (default: numbered, as scripts expect).
  // Set before the first page.
  void setOnePageKeepsName(bool keep) { onePageKeepsName_ = keep; }

  // Adds one page of vertical page text (GBK, whole lines) laid out as
  // shape says (gridShape of the conversion's shape and border); its
  // stand-ins show the next characters of carried (PageComposer::compose).
  // False on failure, with error().
  bool addPageText(std::string_view pageText, const GridShape& shape,
                   CarriedCharacters* carried = nullptr);
  bool addPage(const GridPage& page, CarriedCharacters* carried = nullptr);
  // Adds one picture drawn with glyphs().
  bool takePicture(const PagePicture& picture) override;

  // The stream that lays out a source text in the options' style and adds
  // each picture to this export; it borrows the export, and carried, from
  // which the characters of the text's stand-ins are taken in order. The
  // text's first line is line firstLine of its file, as refusals name it.
  // REQUIRES: shape's fields >= 1.
  [[nodiscard]] std::unique_ptr<SourceStream> sourceStream(
      PageShape shape, const BorderSet& border, TraditionalMode traditional,
      ColumnBreaks breaks = ColumnBreaks::kAnywhere,
      CarriedCharacters* carried = nullptr, int64_t firstLine = 1);

  // The glyphs the pictures added must be drawn with.
  [[nodiscard]] GlyphLookup& glyphs();

  // The characters no installed face has, drawn as empty boxes so far.
  [[nodiscard]] std::vector<char32_t> missing() const;

  // Puts the output in place. False on failure, with error(); nothing new
  // is left behind then. An export without a page is refused
  // (kNothingToDraw) and writes nothing.
  bool finish();
  // Stops: every temporary file is removed; existing files stay as they were.
  void cancel();

  [[nodiscard]] const QString& error() const { return error_; }
  [[nodiscard]] int64_t pageCount() const { return pages_; }
  // After finish(): the files written, in page order (empty for standard
  // output).
  [[nodiscard]] const QStringList& files() const { return files_; }

 private:
  class Output;
  class PdfOutput;
  class SeriesOutput;

  bool fail(const QString& message);
  // Opens the output on first use, on the thread that writes.
  bool open();

  PictureFormat format_;
  QString path_;
  RenderOptions options_;
  bool traditional_;
  std::unique_ptr<GlyphLookup> glyphs_;
  std::unique_ptr<GridPictures> grid_;
  std::unique_ptr<Output> output_;
  BorderSet border_;  // the stream's
  int64_t pages_ = 0;
  QString error_;
  QStringList files_;
  bool done_ = false;
  bool onePageKeepsName_ = false;
};

}  // namespace calvane

#endif  // CALVANE_RENDER_PAGE_EXPORT_H_
