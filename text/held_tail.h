// HeldTail: the bytes at the end of one block of an encoded text that begin
// a code only the next block completes (a lead byte, part of a sequence, a
// CR that an LF may follow, the start of a byte-order mark), kept and put in
// front of the next block. The decoding streams of every input encoding cut
// their text the same way: a step convert(text, out, used) writes what of
// text it can decide, sets used to how many bytes that was, and leaves
// less than a whole code, which is held.
//
// A plain value; one per stream.
#ifndef CALVANE_TEXT_HELD_TAIL_H_
#define CALVANE_TEXT_HELD_TAIL_H_

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

namespace calvane {

// kLongest: the longest code of the encoding, in bytes.
template <std::size_t kLongest>
class HeldTail {
 public:
  // Converts block, which continues what came before, through convert
  // (char* convert(std::string_view text, char* out, std::size_t& used));
  // returns the end of what it wrote.
  template <typename Convert>
  char* feed(std::string_view block, char* out, Convert&& convert) {
    std::size_t used = 0;
    if (count_ > 0) {
      // The held bytes completed from the front of the block: kLongest bytes
      // of it take any code begun in them to its end.
      const std::size_t taken = std::min(block.size(), kLongest);
      char joined[2 * kLongest];
      std::memcpy(joined, held_, count_);
      std::memcpy(joined + count_, block.data(), taken);
      const std::string_view head(joined, count_ + taken);
      out = convert(head, out, used);
      if (used < count_) {
        // A code begun in the held bytes is still open, so the whole block
        // went into head: hold what is left of it.
        hold(head.substr(used));
        return out;
      }
      block.remove_prefix(used - count_);
      count_ = 0;
    }
    out = convert(block, out, used);
    hold(block.substr(used));
    return out;
  }

  // What is held, for the last step; then nothing is.
  [[nodiscard]] std::string_view take() {
    const std::string_view rest(held_, count_);
    count_ = 0;
    return rest;
  }

 private:
  void hold(std::string_view rest) {
    assert(rest.size() <= kLongest);
    std::memcpy(held_, rest.data(), rest.size());
    count_ = rest.size();
  }

  char held_[kLongest] = {};
  std::size_t count_ = 0;
};

// At the start of a text: how many of its first bytes are the encoding's
// byte order mark (0 when there is none), or nothing while text, not the
// last of it, is so short that it may still become the mark.
[[nodiscard]] inline std::optional<std::size_t> byteOrderMarkAt(
    std::string_view text, std::string_view mark, bool last) {
  if (!last && text.size() < mark.size() && mark.starts_with(text))
    return std::nullopt;
  return text.starts_with(mark) ? mark.size() : 0;
}

}  // namespace calvane

#endif  // CALVANE_TEXT_HELD_TAIL_H_
