// CarriedText: a short text kept whole though GBK cannot hold all its
// characters (a book's title, its author). As in a stream of text
// (text/carried_characters.h), each character GBK lacks stands in the GBK
// as kStandIn; the characters themselves are kept beside it, in the order
// of their stand-ins, for a text that is read again and again (the centre
// column of every leaf, the PDF's metadata) where a queue is read once.
//
// Plain value; thread-safe to read.
#ifndef CALVANE_TEXT_CARRIED_TEXT_H_
#define CALVANE_TEXT_CARRIED_TEXT_H_

#include <string>
#include <string_view>

#include "text/gbk_text.h"

namespace calvane {

struct CarriedText {
  GbkText text;
  std::u32string carried;  // one character for each stand-in of text

  [[nodiscard]] bool empty() const { return text.empty(); }
  friend bool operator==(const CarriedText&, const CarriedText&) = default;
};

// UTF-8 to GBK, each character GBK cannot hold carried, as utf8ToGbk with
// a queue makes it (text/gbk_codec.h): only bytes that are not UTF-8 and
// U+0000 become "〓".
[[nodiscard]] CarriedText carriedText(std::string_view utf8);

// Back to UTF-8, every character as it was given.
[[nodiscard]] std::string utf8Of(const CarriedText& text);

// How many stand-ins a GBK text holds (at character boundaries).
[[nodiscard]] std::size_t standInsIn(std::string_view gbk);

}  // namespace calvane

#endif  // CALVANE_TEXT_CARRIED_TEXT_H_
