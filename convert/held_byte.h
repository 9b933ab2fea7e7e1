// HeldByte: the byte at the end of a block whose meaning depends on the
// next one (a lead byte, a backslash, a CR), kept until that one comes. The
// streams of both page styles cut their text into blocks the same way: a
// step convert(text, last) takes what it can decide and says how many bytes
// that was; unless last, it leaves at most one byte, which is held and put
// in front of the next block.
//
// A plain value; one per stream.
#ifndef CALVANE_CONVERT_HELD_BYTE_H_
#define CALVANE_CONVERT_HELD_BYTE_H_

#include <cassert>
#include <cstddef>
#include <string_view>

namespace calvane {

class HeldByte {
 public:
  // Feeds block, which continues what came before, through convert
  // (std::size_t convert(std::string_view text, bool last)).
  template <typename Convert>
  void feed(std::string_view block, Convert&& convert) {
    if (holding_ && !block.empty()) {
      // The held byte and the first byte of the block decide it.
      const char head[2] = {held_, block[0]};
      holding_ = false;
      const std::size_t used = convert(std::string_view(head, 2), false);
      assert(used >= 1);
      block.remove_prefix(used - 1);
    }
    const std::size_t used = convert(block, false);
    if (used < block.size()) {
      assert(used + 1 == block.size());
      held_ = block.back();
      holding_ = true;
    }
  }

  // Ends the text: a byte still held is converted as the last one.
  template <typename Convert>
  void finish(Convert&& convert) {
    if (!holding_) return;
    holding_ = false;
    convert(std::string_view(&held_, 1), true);
  }

 private:
  char held_ = 0;
  bool holding_ = false;
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_HELD_BYTE_H_
