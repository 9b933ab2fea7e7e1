// ContentsFirstStream: a SourceStream for a book whose table of contents
// comes before its text, so that the headings and the leaves they begin on
// must be known before the first leaf is drawn. The text is laid out once
// as it arrives, without drawing (a BookStream into a ContentsCollector),
// and kept in an unnamed temporary file (std::tmpfile); at finish() the
// headings go to ready(), and the kept text to the stream that draws,
// block by block. Memory stays at a block and a leaf whatever the text's
// length (a pipe, which cannot be read twice, is spooled the same way).
//
// Not thread-safe: one thread at a time. The drawing stream is borrowed
// and must outlive this one.
#ifndef CALVANE_CONVERT_BOOK_CONTENTS_FIRST_H_
#define CALVANE_CONVERT_BOOK_CONTENTS_FIRST_H_

#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "convert/book/book_stream.h"
#include "convert/book/front_matter.h"
#include "convert/source_stream.h"

namespace calvane {

class ContentsFirstStream : public SourceStream {
 public:
  // Called once with the headings, before the first block goes to the
  // drawing stream; false stops.
  using Ready = std::function<bool(std::span<const ContentsEntry>)>;

  // The first pass lays the text out as shape, traditional, marks, numbers,
  // the comments' room and the text's first line say, as the drawing
  // stream will.
  ContentsFirstStream(PageShape shape, TraditionalMode traditional,
                      MarkMode marks, LeafNumbers numbers, CommentRoom room,
                      int64_t firstLine, SourceStream& draw, Ready ready);
  ~ContentsFirstStream() override;

  bool feed(std::string_view block) override;
  bool finish() override;
  [[nodiscard]] GbkText refusal() const override;

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  ContentsCollector contents_;
  BookStream first_;
  SourceStream& draw_;
  Ready ready_;
  std::unique_ptr<std::FILE, FileCloser> kept_;
  GbkText problem_;  // the temporary file's
  bool stopped_ = false;
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_BOOK_CONTENTS_FIRST_H_
