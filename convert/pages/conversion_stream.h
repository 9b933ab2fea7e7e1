// ConversionStream: the text steps of a conversion over a source text (GBK)
// that arrives in blocks, in one pass: the optional simplified-to-
// traditional conversion (the character table folded into the pass; the
// ways by words as a TraditionalStream in front of it), the character
// normalisation, the cut into
// paragraphs at every "\r\n", the widening of what is still one byte, the
// padding of every paragraph to whole columns and the placing of the cells
// on framed pages. Each page goes to the sink as soon as it is complete, so
// memory stays at one batch of pages (PageWriter) whatever the size of the
// text, and the pages are byte for byte those of the whole text converted
// at once, however it is cut into blocks.
//
// Byte ranges, as every text step reads them: a byte 0x01..0x7F is a
// one-byte character; a byte 0x80..0xFF is the lead byte of a pair whose
// trail is the next byte, whatever it is; a lead byte that ends the text
// has no cell. A block may end anywhere: inside a pair, between the two
// backslashes of "\\\\" or the CR and LF of "\r\n", inside a word of the
// traditional dictionaries; what cannot be decided yet is held for the
// next block.
//
// Not thread-safe: one thread at a time. The sink is borrowed and must
// outlive the stream.
#ifndef CALVANE_CONVERT_PAGES_CONVERSION_STREAM_H_
#define CALVANE_CONVERT_PAGES_CONVERSION_STREAM_H_

#include <cstdint>
#include <string_view>

#include "convert/break_rules.h"
#include "convert/cell_tables.h"
#include "convert/page_shape.h"
#include "convert/pages/border_set.h"
#include "convert/pages/page_writer.h"
#include "convert/source_blocks.h"
#include "convert/source_stream.h"
#include "convert/traditional/traditional_mode.h"

namespace calvane {

class ConversionStream : public SourceStream {
 public:
  // traditional: whether and how simplified characters become traditional
  // ones first.
  // REQUIRES: both fields of shape >= 1, and one page of this shape and
  // border fits in memory (the caller checks pageTextSize against its
  // limit).
  // breaks: whether columns end early to keep marks off their edges
  // (page_writer.h).
  ConversionStream(PageShape shape, const BorderSet& border,
                   TraditionalMode traditional, PageSink& sink,
                   ColumnBreaks breaks = ColumnBreaks::kAnywhere);

  ConversionStream(const ConversionStream&) = delete;
  ConversionStream& operator=(const ConversionStream&) = delete;

  // Converts the next block of the source text. False once the sink has
  // asked to stop; nothing more is done then.
  bool feed(std::string_view block) override;

  // Ends the source text: the last paragraph and page are completed and
  // everything not yet handed out goes to the sink. False when the sink
  // has asked to stop.
  bool finish() override;

  [[nodiscard]] int64_t pageBytes() const { return writer_.pageBytes(); }
  [[nodiscard]] int64_t pagesHandedOut() const {
    return writer_.pagesHandedOut();
  }

 private:
  // Converts text, which starts at a character boundary; returns how many
  // bytes it took. Unless last, it stops before a final byte whose meaning
  // depends on the next one.
  std::size_t convert(std::string_view text, bool last);
  template <bool kAvoidMarks>
  std::size_t convertCells(std::string_view text, bool last);
  // Places the character at p[i] that depends on the next one (a
  // backslash, a CR, a lead byte) or that ends the text, through the
  // writer's own cursor; returns where the next character starts, or kWait
  // when it must wait for the next block.
  std::size_t special(const unsigned char* p, std::size_t i, std::size_t n,
                      bool last);
  static constexpr std::size_t kWait = static_cast<std::size_t>(-1);

  const CellTables& cells_;
  SourceBlocks blocks_;
  PageWriter writer_;
  // Bytes have come since the last paragraph break: the text ends with a
  // paragraph, not just after one.
  bool paragraphOpen_ = false;
  // Where the text of the last paragraph break convert met ends.
  std::size_t afterBreak_ = kWait;
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_PAGES_CONVERSION_STREAM_H_
