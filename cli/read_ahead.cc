/*
 * One thread, started by the constructor, reads the reader's blocks, converts them by words when
 * asked, and queues them. next() takes them one at a time on the caller's thread. mutex_ and
 * changed_ guard the queue, the spare strings and stopping_, and each side notifies after a
 * change.
 */
#include "cli/read_ahead.h"

#include <optional>
#include <utility>

#include "convert/traditional/traditional_stream.h"

namespace calvane {

// thread_ is declared last, so the thread starts only after reader_, the mutex and the queue
// exist.
ReadAhead::ReadAhead(SourceReader& reader, std::string_view first,
                     TraditionalMode words)
    : reader_(reader),
      thread_(&ReadAhead::run, this, std::string(first), words) {}

ReadAhead::~ReadAhead() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock, so a producer waiting in push sees it, returns false and ends run before
    // join.
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

ReadAhead::Block ReadAhead::next() {
  std::unique_lock lock(mutex_);
  // The previous block's string goes back for reuse, which is why a Block's text is valid only
  // until this call.
  if (current_.text.capacity() > 0) {  // its storage serves a later block
    current_.text.clear();
    spare_.push_back(std::move(current_.text));
  }
  changed_.wait(lock, [this] { return !ready_.empty(); });
  current_ = std::move(ready_.front());
  ready_.pop_front();
  lock.unlock();
  // Wakes a producer that is waiting for room in a full queue.
  changed_.notify_all();
  return Block{current_.text, &current_.carried, current_.ended,
               current_.problem, current_.nulAt};
}

bool ReadAhead::push(Item item) {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock,
                  [this] { return stopping_ || ready_.size() < kBlocksAhead; });
    if (stopping_) return false;
    ready_.push_back(std::move(item));
  }
  changed_.notify_all();
  return true;
}

std::string ReadAhead::recycled() {
  const std::lock_guard lock(mutex_);
  if (spare_.empty()) return std::string();
  std::string s = std::move(spare_.back());
  spare_.pop_back();
  return s;
}

void ReadAhead::run(std::string first, TraditionalMode words) {
  std::optional<TraditionalStream> byWords;
  if (convertsByWords(words)) byWords.emplace(words);
  // The text of one read, converted by words where asked, into item.text.
  const auto take = [&byWords](std::string_view text, Item& item) {
    if (byWords) {
      byWords->feed(text, item.text);
    } else {
      item.text.append(text);
    }
  };

  Item item;
  take(first, item);
  for (;;) {
    if (!push(std::move(item))) return;
    item = Item();
    item.text = recycled();
    std::string_view text;
    if (auto problem = reader_.next(text)) {
      item.problem = std::move(problem);
      // A failure or a zero byte ends the thread as the last item; for a zero byte, the text of
      // that read is dropped.
      push(std::move(item));
      return;
    }
    if (reader_.nulAt()) {
      item.nulAt = reader_.nulAt();
      push(std::move(item));
      return;
    }
    take(text, item);
    item.carried.appendFrom(reader_.carried());
    if (reader_.ended()) {
      // Flushes the text the word walk still holds into the last block.
      if (byWords) byWords->finish(item.text);
      item.ended = true;
      push(std::move(item));
      return;
    }
  }
}

}  // namespace calvane
