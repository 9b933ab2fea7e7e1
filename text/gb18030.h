// The GB18030 border: the national standard that holds GBK (every pair code
// page 936 defines means the same in it) and encodes every Unicode
// character, in one, two or four bytes. calvane-convert --encoding gb18030
// reads and writes it, and the window saves pages in it, so that users of
// GBK files lose no character either.
//
// Both directions read the tables generated from iconv (gb18030_table.h)
// and the GBK codec's; four-byte codes beyond the Basic Multilingual Plane
// follow the standard's formula. Thread-safe: the tables are constant data;
// a Gb18030ToGbkStream object belongs to one thread at a time.
#ifndef CALVANE_TEXT_GB18030_H_
#define CALVANE_TEXT_GB18030_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/carried_characters.h"
#include "text/held_tail.h"

namespace calvane {

// Writes the GB18030 bytes of c at out (at most 4); returns the end. The
// few private-use characters that the C library's GB18030 leaves without a
// code are written as "〓" (A1 FE).
// REQUIRES: c <= 0x10FFFF and c is no surrogate.
char* writeGb18030(char32_t c, char* out);

// bytes, GB18030 throughout, as UTF-8 with the line breaks as they stand;
// nothing when a byte starts no code, a code is undefined or U+0000 occurs.
[[nodiscard]] std::optional<std::string> gb18030ToUtf8(std::string_view bytes);

// GB18030 to GBK for a text that arrives in blocks, as a text file is read:
// one byte order mark (84 31 95 33) at the very start is dropped and every
// LF, CR LF or lone CR becomes "\r\n". A pair that GBK defines stays as it
// is; every other character becomes kStandIn and joins the queue given to
// the constructor (the user-defined areas are private-use characters, so
// they are carried too). A byte that starts no code, a code GB18030 leaves
// undefined and U+0000 become "〓" and are counted. A code or a CR LF cut
// by the end of a block is held until the next block (or finish) completes
// it, so the output is the same however the text is cut. Holds at most 3
// bytes.
class Gb18030ToGbkStream {
 public:
  // carried is borrowed and must outlive the stream.
  explicit Gb18030ToGbkStream(CarriedCharacters& carried) : carried_(carried) {}

  // The most bytes feed or finish writes for a block of n bytes.
  [[nodiscard]] static constexpr std::size_t capacityFor(std::size_t n) {
    return 2 * (n + 4);
  }

  // Writes the GBK of as much of the text fed so far as is complete to out;
  // returns the end of what it wrote.
  // REQUIRES: out holds capacityFor(gb18030.size()) bytes.
  char* feed(std::string_view gb18030, char* out);
  // Writes whatever is still held; the text has ended.
  // REQUIRES: out holds capacityFor(0) bytes.
  char* finish(char* out);

  // How many characters have become "〓" so far.
  [[nodiscard]] int64_t replaced() const { return replaced_; }

 private:
  // Converts text, which begins at a character boundary, to out; sets used
  // to how many of its bytes it took: all of them when last, else it stops
  // before an incomplete code or a CR at the very end.
  char* convert(std::string_view text, bool last, char* out, std::size_t& used);

  CarriedCharacters& carried_;
  HeldTail<4> tail_;
  bool started_ = false;  // past the place where a byte order mark may be
  int64_t replaced_ = 0;
};

}  // namespace calvane

#endif  // CALVANE_TEXT_GB18030_H_
