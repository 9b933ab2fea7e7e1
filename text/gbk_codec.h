// The GBK border: conversion between UTF-8 and GBK text as Windows code page
// 936 defines it. Used only at the edges (the window's widgets and
// clipboard, the command line, files); everything inside works on GbkText.
//
// Both directions go through the code page 936 table that
// tools/gen_gbk_table.cc generates from the C library's iconv (gbk_table.h):
// one table lookup per character. Thread-safe: the tables are constant
// data; a Utf8ToGbkStream object belongs to one thread at a time.
#ifndef CALVANE_TEXT_GBK_CODEC_H_
#define CALVANE_TEXT_GBK_CODEC_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/carried_characters.h"
#include "text/gbk_text.h"
#include "text/held_tail.h"

namespace calvane {

// The character that stands for one GBK cannot hold: "〓", GBK A1 FE.
inline constexpr std::string_view kReplacementMark = "\xA1\xFE";

struct EncodeResult {
  GbkText text;
  // How many characters became kReplacementMark.
  int64_t replaced = 0;
};

// UTF-8 to GBK. U+0001..U+007F become one byte; a character GBK holds as one
// two-byte character becomes that pair; everything else (U+0000, emoji, rare
// ideographs, the euro sign, which code page 936 makes the single byte 0x80,
// and every byte sequence that is not valid UTF-8) becomes kReplacementMark
// and is counted.
[[nodiscard]] EncodeResult utf8ToGbk(std::string_view utf8);

// The same, but every valid character GBK cannot hold (U+0000 aside)
// becomes kStandIn and joins carried (carried_characters.h); only bytes
// that are not valid UTF-8 and U+0000 become kReplacementMark.
[[nodiscard]] EncodeResult utf8ToGbk(std::string_view utf8,
                                     CarriedCharacters& carried);

// GBK to UTF-8. A byte or pair that does not decode (a lone lead byte, a pair
// GBK leaves undefined) becomes U+FFFD.
[[nodiscard]] std::string gbkToUtf8(std::string_view gbk);

// The most bytes gbkToUtf8Into writes for gbkBytes bytes of GBK: a pair
// becomes at most three bytes, a one-byte character one, a lone lead byte
// the three of U+FFFD.
// (One more byte of room lets each character be written with one 4-byte
// store.)
[[nodiscard]] constexpr std::size_t utf8CapacityFor(std::size_t gbkBytes) {
  return gbkBytes / 2 * 3 + 4;
}

// The UTF-8 that gbkToUtf8 writes for each two-byte character, indexed by
// lead * 256 + trail: the bytes from the lowest byte of the value up, their
// count (2 or 3) in the highest byte; U+FFFD's where the pair does not
// decode. For callers that write many characters themselves: one load and
// one 4-byte store each (the fourth byte written is spare).
[[nodiscard]] const std::array<uint32_t, 0x10000>& packedUtf8OfPairs();

// gbkToUtf8 into a buffer of the caller's; returns the bytes written.
// REQUIRES: out holds at least utf8CapacityFor(gbk.size()) bytes.
std::size_t gbkToUtf8Into(std::string_view gbk, char* out);

// GBK to UTF-16, as gbkToUtf8 decodes it (every character of GBK is in the
// Basic Multilingual Plane: one code unit each), into a buffer of the
// caller's; returns the code units written.
// REQUIRES: out holds at least gbk.size() code units.
std::size_t gbkToUtf16Into(std::string_view gbk, char16_t* out);

// UTF-8 to GBK for a text that arrives in blocks (a file or a pipe), as a
// text file is read: one byte order mark at the very start is dropped, and
// every LF, CR LF or lone CR becomes "\r\n". Otherwise each character is
// converted as utf8ToGbk does. A sequence or a CR LF cut by the end of a
// block is held until the next block (or finish) completes it, so the
// output is the same however the text is cut. Holds at most 3 bytes.
class Utf8ToGbkStream {
 public:
  // The most bytes feed or finish writes for a block of n bytes.
  [[nodiscard]] static constexpr std::size_t capacityFor(std::size_t n) {
    return 2 * (n + 4);
  }

  // Writes the GBK of as much of the text fed so far as is complete to out;
  // returns the end of what it wrote.
  // REQUIRES: out holds capacityFor(utf8.size()) bytes.
  char* feed(std::string_view utf8, char* out);
  // Writes whatever is still held; the text has ended.
  // REQUIRES: out holds capacityFor(0) bytes.
  char* finish(char* out);

  // The same, appending to a string.
  void feed(std::string_view utf8, std::string& out);
  void finish(std::string& out);

  // How many characters have become kReplacementMark so far.
  [[nodiscard]] int64_t replaced() const { return replaced_; }

  // From now on, characters GBK cannot hold become kStandIn and join
  // carried, as utf8ToGbk with a queue makes them; null goes back to
  // kReplacementMark. carried is borrowed.
  void carryInto(CarriedCharacters* carried) { carried_ = carried; }

 private:
  // Converts text, which begins at a character boundary, to out; sets used
  // to how many of its bytes it took: all of them when last, else it stops
  // before an incomplete sequence or a CR at the very end. Returns the end
  // of what it wrote.
  char* convert(std::string_view text, bool last, char* out, std::size_t& used);
  // Writes what stands for c, a character GBK cannot hold; returns the end.
  char* outside(char32_t c, char* o);

  HeldTail<4> tail_;
  bool started_ = false;  // past the place where a byte order mark may be
  int64_t replaced_ = 0;
  CarriedCharacters* carried_ = nullptr;
};

// Whether GBK holds c: one byte for U+0001..U+007F, or a pair.
[[nodiscard]] bool gbkHolds(char32_t c);

// Writes the UTF-8 form of the code point c at out; returns the end.
// REQUIRES: c <= 0x10FFFF and c is no surrogate; out holds 4 bytes.
char* writeUtf8(char32_t c, char* out);

// Appends the UTF-8 form of the code point c to out.
// REQUIRES: c <= 0x10FFFF and c is no surrogate.
void appendUtf8(std::string& out, char32_t c);

// Whether bytes are valid UTF-8: shortest-form sequences of code points up to
// U+10FFFF, no surrogates. The empty text and pure ASCII are valid.
[[nodiscard]] bool isUtf8(std::string_view bytes);

// Whether bytes are GBK that gbkToUtf8 decodes without a U+FFFD: no 0x00
// byte, no lone lead byte at the end, and every pair one that code page 936
// defines.
[[nodiscard]] bool isWellFormedGbk(std::string_view bytes);

}  // namespace calvane

#endif  // CALVANE_TEXT_GBK_CODEC_H_
