/*
 * Runs the two passes of a contents-first book. Each block is written to a temporary file and laid
 * out by first_, whose leaves fill a ContentsCollector. finish() hands the collected entries to
 * ready_, rewinds the file and replays it to the drawing stream in fixed-size blocks. Any file
 * error is kept in problem_, and every later feed or finish then returns false.
 */
#include "convert/book/contents_first.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "text/gbk_codec.h"

namespace calvane {
namespace {

// Each read of the replay takes up to 256 KiB.
constexpr std::size_t kBlock = std::size_t{256} << 10;

GbkText fileProblem(int error) {
  return utf8ToGbk(std::string("无法写入临时文件（排目录要先读完全文）：") +
                   std::strerror(error))
      .text;
}

}  // namespace

ContentsFirstStream::ContentsFirstStream(PageShape shape,
                                         TraditionalMode traditional,
                                         MarkMode marks, LeafNumbers numbers,
                                         CommentRoom room, int64_t firstLine,
                                         SourceStream& draw, Ready ready)
    : contents_(numbers),
      first_(shape, traditional, contents_, marks, room, firstLine),
      draw_(draw),
      ready_(std::move(ready)),
      kept_(std::tmpfile()) {
  // A failed tmpfile is only recorded here; feed and finish then refuse to run.
  if (!kept_) problem_ = fileProblem(errno);
}

ContentsFirstStream::~ContentsFirstStream() = default;

GbkText ContentsFirstStream::refusal() const {
  if (!problem_.empty()) return problem_;
  const GbkText first = first_.refusal();
  // The file's problem comes first, then the first pass's refusal, then the drawing stream's.
  return first.empty() ? draw_.refusal() : first;
}

bool ContentsFirstStream::feed(std::string_view block) {
  if (stopped_ || !problem_.empty()) return false;
  // The block is kept before it is laid out, so the file holds everything first_ has seen.
  if (std::fwrite(block.data(), 1, block.size(), kept_.get()) != block.size()) {
    problem_ = fileProblem(errno);
    return false;
  }
  stopped_ = !first_.feed(block);
  return !stopped_;
}

bool ContentsFirstStream::finish() {
  if (stopped_ || !problem_.empty()) return false;
  if (!first_.finish()) return false;
  if (!ready_(contents_.entries())) return false;
  // The written data is flushed before the file is rewound and read back.
  if (std::fflush(kept_.get()) != 0 || std::fseek(kept_.get(), 0, SEEK_SET)) {
    problem_ = fileProblem(errno);
    return false;
  }
  std::string block(kBlock, '\0');
  while (true) {
    const std::size_t n =
        std::fread(block.data(), 1, block.size(), kept_.get());
    if (n == 0) break;
    if (!draw_.feed(std::string_view(block.data(), n))) return false;
  }
  if (std::ferror(kept_.get())) {
    problem_ = fileProblem(errno);
    return false;
  }
  return draw_.finish();
}

}  // namespace calvane
