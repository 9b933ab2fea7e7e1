// ReadAhead: the rest of calvane-convert's source text, read, decoded and,
// for the ways by words, turned into traditional characters on a thread of
// its own, while the caller lays out the blocks before. On two cores the
// reading, the UTF-8 decoding and the word walk then no longer add to the
// time of a conversion; the pages are the same bytes.
//
// Blocks come out in the order of the text, at most kBlocksAhead ahead of
// the caller, so memory stays at a few blocks whatever the input's size.
// Used only for a regular file (also one given as standard input): a read
// from it never waits on another program, so stopping early (the output
// failed) never waits for input that may not come.
//
// The reader is borrowed: the thread uses it from construction until the
// source has ended, failed or held a zero byte, or until destruction, which
// stops the thread and waits for it. Read the reader's counts only after
// that. One consumer thread calls next().
#ifndef CALVANE_CLI_READ_AHEAD_H_
#define CALVANE_CLI_READ_AHEAD_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/source_reader.h"
#include "convert/traditional/traditional_mode.h"
#include "text/carried_characters.h"

namespace calvane {

class ReadAhead {
 public:
  static constexpr std::size_t kBlocksAhead = 4;

  // What next() hands out: a block of text (GBK, converted by words when
  // asked), then at the end one of: the source has ended, a read failed
  // (problem, UTF-8, for standard error), or a zero byte was read (nulAt;
  // the block that held it is not handed out).
  struct Block {
    std::string_view text;  // valid until the next call of next()
    // The characters behind the text's stand-ins, for the caller to move
    // on (appendFrom); valid until the next call of next().
    CarriedCharacters* carried = nullptr;
    bool ended = false;
    std::optional<std::string> problem;
    std::optional<int64_t> nulAt;
  };

  // Starts the thread. first: the text the caller has read from reader
  // already (copied; the caller has taken its carried characters); words: the
  // way of the traditional step, applied here when convertsByWords(words).
  // REQUIRES: reader is open and reads a regular file.
  ReadAhead(SourceReader& reader, std::string_view first,
            TraditionalMode words);
  ~ReadAhead();

  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next block, waiting for it; after a block that says ended, problem
  // or nulAt there are no more.
  [[nodiscard]] Block next();

 private:
  struct Item {
    std::string text;
    CarriedCharacters carried;
    bool ended = false;
    std::optional<std::string> problem;
    std::optional<int64_t> nulAt;
  };

  void run(std::string first, TraditionalMode words);
  // Queues item, waiting for room; false when the consumer has gone.
  bool push(Item item);
  // A string whose storage an earlier block used.
  std::string recycled();

  SourceReader& reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Item> ready_;          // guarded by mutex_
  std::vector<std::string> spare_;  // guarded by mutex_
  bool stopping_ = false;           // guarded by mutex_
  Item current_;                    // the consumer's, behind the last Block
  std::thread thread_;
};

}  // namespace calvane

#endif  // CALVANE_CLI_READ_AHEAD_H_
