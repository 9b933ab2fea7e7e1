// Characters that GBK cannot hold, carried through a conversion beside the
// GBK text that stands for them.
//
// Inside, every text is GBK and every cell of a page two bytes. A character
// that GBK cannot hold (a rare ideograph of the extensions, an emoji, "・",
// a private-use character) enters the text as kStandIn, a code of GBK's
// second user-defined area, and the character itself joins a
// CarriedCharacters queue, in the order of its stand-in in the text. No text
// step changes or drops a stand-in and the layout places the cells in the
// order of the text, so the output edge that reads the cells in the same
// order (columns from the right, each from the top) takes the characters
// off the queue one by one and writes each where its stand-in stands.
//
// Wherever stand-ins are made, every user-defined code of the input is read
// as the private-use character it is and carried the same way, so a
// stand-in in a text always means the next carried character: the input's
// own user-defined characters can never be taken for one. A GBK text read
// as it stands (calvane-convert --encoding gbk) has no stand-ins and no
// queue; its bytes come out as they went in.
//
// Memory is the characters between the input edge and the output edge: a
// few blocks of input and one batch of pages, however many characters the
// input holds.
//
// Not thread-safe: one thread at a time; hand a queue to another thread
// whole (appendFrom).
#ifndef CALVANE_TEXT_CARRIED_CHARACTERS_H_
#define CALVANE_TEXT_CARRIED_CHARACTERS_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace calvane {

// The cell that stands for the next carried character: FE FE.
inline constexpr std::string_view kStandIn = "\xFE\xFE";
inline constexpr unsigned kStandInCode = 0xFEFE;  // lead * 256 + trail

// What an output edge writes for a stand-in without a carried character
// behind it, which a sound conversion never makes: "〓".
inline constexpr char32_t kMissingCharacter = 0x3013;

class CarriedCharacters {
 public:
  void push(char32_t c) { chars_.push_back(c); }

  // Moves every character of other to the end of this queue; other is
  // empty afterwards.
  void appendFrom(CarriedCharacters& other);

  // Takes the first character; kMissingCharacter when there is none.
  char32_t pop();

  // Takes the first n characters (all there are, when fewer), unread.
  void skip(std::size_t n) { head_ += std::min(n, size()); }

  // The character n places after the first (from 0), left in the queue;
  // kMissingCharacter past the last.
  [[nodiscard]] char32_t at(std::size_t n) const {
    return n < size() ? chars_[head_ + n] : kMissingCharacter;
  }

  [[nodiscard]] bool empty() const { return head_ == chars_.size(); }
  [[nodiscard]] std::size_t size() const { return chars_.size() - head_; }
  void clear() {
    chars_.clear();
    head_ = 0;
  }

 private:
  std::vector<char32_t> chars_;
  std::size_t head_ = 0;  // chars_ before it are taken
};

}  // namespace calvane

#endif  // CALVANE_TEXT_CARRIED_CHARACTERS_H_
