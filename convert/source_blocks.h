// SourceBlocks: the blocks of a source text (GBK) on their way into the
// stream of either page style: through the ways by words first, where the
// traditional mode asks for them (a TraditionalStream), then cut so that
// every piece the stream's own step takes begins at a character boundary
// (HeldByte). The streams differ only in that step, convert(text, last)
// (held_byte.h).
//
// Not thread-safe: one per stream.
#ifndef CALVANE_CONVERT_SOURCE_BLOCKS_H_
#define CALVANE_CONVERT_SOURCE_BLOCKS_H_

#include <memory>
#include <string>
#include <string_view>

#include "convert/held_byte.h"
#include "convert/traditional/traditional_mode.h"
#include "convert/traditional/traditional_stream.h"

namespace calvane {

class SourceBlocks {
 public:
  explicit SourceBlocks(TraditionalMode traditional)
      : words_(convertsByWords(traditional)
                   ? std::make_unique<TraditionalStream>(traditional)
                   : nullptr) {}
  SourceBlocks(const SourceBlocks& other)
      : words_(other.words_ ? std::make_unique<TraditionalStream>(*other.words_)
                            : nullptr),
        held_(other.held_) {}
  SourceBlocks& operator=(const SourceBlocks&) = delete;

  // Hands block, which continues what came before, to convert.
  template <typename Convert>
  void feed(std::string_view block, Convert&& convert) {
    if (words_) {
      converted_.clear();
      words_->feed(block, converted_);
      block = converted_;
    }
    held_.feed(block, convert);
  }

  // Ends the text: what the ways by words and the held byte still keep
  // goes to convert, the held byte as the last.
  template <typename Convert>
  void finish(Convert&& convert) {
    if (words_) {
      converted_.clear();
      words_->finish(converted_);
      held_.feed(converted_, convert);
    }
    held_.finish(convert);
  }

 private:
  // The ways by words, and what they have converted of the latest block.
  std::unique_ptr<TraditionalStream> words_;
  std::string converted_;
  HeldByte held_;
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_SOURCE_BLOCKS_H_
