// SourceStream: what takes a source text (GBK) block by block and makes
// pages of it, whatever the page style: the text pages (ConversionStream)
// or the leaves of a book (BookStream). The command line feeds either
// through this.
//
// Not thread-safe: one thread at a time.
#ifndef CALVANE_CONVERT_SOURCE_STREAM_H_
#define CALVANE_CONVERT_SOURCE_STREAM_H_

#include <string_view>

#include "text/gbk_text.h"

namespace calvane {

class SourceStream {
 public:
  virtual ~SourceStream() = default;
  // Takes the next block of the source text. False once the receiver of
  // the pages has asked to stop; nothing more is done then.
  virtual bool feed(std::string_view block) = 0;
  // Ends the source text and hands out what is left. False when the
  // receiver has asked to stop, or the text was refused.
  virtual bool finish() = 0;
  // Why the text was refused (GBK), once feed or finish has said false
  // for it; empty when it was not (a stop the receiver asked for).
  [[nodiscard]] virtual GbkText refusal() const { return GbkText(); }
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_SOURCE_STREAM_H_
