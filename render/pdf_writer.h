// PdfWriter: page pictures as a PDF document, one PDF page per picture,
// written to a device page by page (only the fonts wait for the end).
//
// Frames are filled rectangles and stroked paths. Characters are text in
// reading order (column by column from the right, each top to bottom), so
// that text extraction gives them back in that order, each mapped to the
// character of the page text it shows ("。" for the vertical form that
// draws it). Each font is embedded as a subset: a CFF font made of the
// outlines of the glyphs the document uses, named with a subset tag.
//
// The bookkeeping stays small however many pages come: the page tree is a
// root over leaves of up to 256 pages, each leaf written when full, and the
// cross-reference is a chain of cross-reference streams, one written after
// every few tens of thousands of objects, with 8-byte offsets, so that
// files beyond 10 GB stay readable.
//
// Qt's own PDF engine is not used for this: it maps each glyph back to the
// lowest code point the font gives it, and Noto CJK gives the glyphs of 一,
// 人, 月, 水 and some two hundred other common characters to the Kangxi
// radicals (U+2F00..), so copied text would come out in radicals.
//
// Headings the pictures carry (PictureBookmark) become the document's
// outline, chapters with their sections under them; their labels
// (PictureLabel) the document's page labels. A seal (PictureSeal) is an
// image with a soft mask, written once however many pages show it.
//
// Not thread-safe; the device and the glyph lookup must outlive the writer.
#ifndef CALVANE_RENDER_PDF_WRITER_H_
#define CALVANE_RENDER_PDF_WRITER_H_

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/page_picture.h"
#include "render/page_placement.h"
#include "render/render_options.h"

namespace calvane {

class PdfWriter {
 public:
  // Writes the document to out, open for writing; colours from options.
  // REQUIRES: out open for writing.
  PdfWriter(QIODevice* out, const GlyphLookup& glyphs,
            const RenderOptions& options);
  ~PdfWriter();

  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // Appends a page showing picture as placement says. False when the device
  // did not take the bytes; error() says why, and the writer takes nothing
  // more.
  bool addPage(const PagePicture& picture, const PagePlacement& placement);

  // The document's title and author (empty: none).
  void setDocumentInfo(const QString& title, const QString& author);

  // Writes the fonts, the rest of the page tree, the outline and the last
  // cross-reference section. False when the device did not take the bytes.
  // Nothing may be added after it.
  bool finish();

  [[nodiscard]] const QString& error() const { return error_; }
  [[nodiscard]] int64_t pageCount() const { return pageCount_; }

 private:
  struct Subset;
  class Deflater;
  struct Bookmark {
    int level;
    QString title;
    int page;  // its object
    double y;  // PDF units from the paper's foot
  };

  int newObject();
  void beginObject(int object);
  // Writes the leaf of the page tree being filled.
  void writeLeaf();
  // Writes the cross-reference section of the objects since the last one
  // (and, when last, of those written out of order), with the trailer's
  // entries; returns its offset.
  int64_t writeSection(bool last);
  void write(std::string_view bytes);
  void writeStream(int object, std::string_view dictionary,
                   std::string_view data, bool compress);
  Subset& subsetOf(uint16_t font);
  void writeFont(Subset& subset);
  // Writes the outline; its object, or 0 when there is none.
  int writeOutline();
  // The image object of seal, written on first use.
  int sealImage(const std::shared_ptr<const SealPicture>& seal);
  // The page labels as a catalog entry (" /PageLabels ..."), or nothing.
  [[nodiscard]] std::string pageLabels() const;

  QIODevice* out_;
  const GlyphLookup& glyphs_;
  RenderOptions options_;
  int objects_;       // the next object number
  int sectionFirst_;  // the first object of the open section
  // The offsets of the open section's objects, -1 while not written.
  std::vector<int64_t> sectionOffsets_;
  // Objects written after their section was: fonts, the tree's root, ...
  std::vector<std::pair<int, int64_t>> late_;
  int64_t previousSection_ = -1;
  int64_t written_ = 0;
  int64_t pageCount_ = 0;
  int leaf_ = 0;             // the leaf of the page tree being filled
  int leafPages_ = 0;        // its pages so far
  std::string leafKids_;     // and their references
  std::vector<int> leaves_;  // every leaf written, in page order
  std::vector<std::unique_ptr<Subset>> subsets_;  // by font index
  std::string content_;  // the page being written, reused
  std::string packed_;   // a stream compressed, reused
  std::unique_ptr<Deflater> deflater_;
  std::vector<Bookmark> bookmarks_;
  // Seals written, by their pictures, which are kept alive here so that
  // no other picture takes the address of one.
  std::unordered_map<const SealPicture*, int> sealImages_;
  std::vector<std::shared_ptr<const SealPicture>> seals_;
  struct LabelRange {
    int64_t page;  // from 0
    QString prefix;
    int64_t start;  // 0: no number
  };
  std::vector<LabelRange> labels_;
  QString title_, author_;
  QString error_;
  bool finished_ = false;
};

}  // namespace calvane

#endif  // CALVANE_RENDER_PDF_WRITER_H_
