// BookStream: the text steps of a conversion (the traditional step and the
// character normalisation, as ConversionStream does them, from the same
// cell tables) in front of a BookLayout, for a source text (GBK) that
// arrives in blocks. "\r\n" ends a paragraph; a backslash with a backslash
// or an apostrophe after it makes one cell; a lead byte that ends the text
// has no cell; "【" and "】" begin and end an interlinear note and
// "〖KEY：TEXT〗" is markup (both read before the normalisation, which would
// make the brackets vertical), and a text whose notes or markup do not
// pair up on their lines or stand where they cannot is refused
// (MarkupScanner) where the fault shows. A block may end anywhere; what
// cannot be decided yet is held for the next one.
//
// Not thread-safe: one thread at a time. The sink is borrowed and must
// outlive the stream.
#ifndef CALVANE_CONVERT_BOOK_BOOK_STREAM_H_
#define CALVANE_CONVERT_BOOK_BOOK_STREAM_H_

#include <string_view>

#include "convert/book/book_layout.h"
#include "convert/book/markup_scanner.h"
#include "convert/cell_tables.h"
#include "convert/page_shape.h"
#include "convert/source_blocks.h"
#include "convert/source_stream.h"
#include "convert/traditional/traditional_mode.h"

namespace calvane {

class BookStream : public SourceStream {
 public:
  // REQUIRES: both fields of shape >= 1 and <= 1000. A refusal names the
  // text's first line firstLine (a book file's line after its settings
  // block).
  BookStream(PageShape shape, TraditionalMode traditional, LeafSink& sink,
             MarkMode marks = MarkMode::kCells, CommentRoom room = {},
             int64_t firstLine = 1);
  // A copy of other as it stands, handing its leaves to sink from then on
  // (BookLayout's copy says why).
  BookStream(const BookStream& other, LeafSink& sink);
  ~BookStream() override;

  bool feed(std::string_view block) override;
  bool finish() override;
  [[nodiscard]] GbkText refusal() const override;

 private:
  // Lays out text; returns how many bytes it took (unless last, it stops
  // before a final byte whose meaning depends on the next one).
  std::size_t convert(std::string_view text, bool last);
  // Lays out what the scanner has handed out.
  void takeEvents();

  const CellTables& cells_;
  SourceBlocks blocks_;
  BookLayout layout_;
  MarkupScanner markup_;
  bool paragraphOpen_ = false;
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_BOOK_BOOK_STREAM_H_
