// WordDictionary: one dictionary of the word-aware simplified-to-traditional
// conversion (a character step and phrases, word_tables.h) in the form the
// conversion walks, and the walk itself: forward maximum matching. At each
// character the longest phrase key that starts there is replaced by its
// value and the walk moves past it; where no key starts, the one character
// goes through the character step. Keys and values are two-byte characters
// of equal count, so the text keeps its byte length and every character its
// place.
//
// Byte ranges, as toTraditional (traditional.h) reads them: 0x01..0x7F is a
// one-byte character and stays; a lead byte 0x80..0xFF and the byte after it
// are one character (a lead 0x80 or 0xFF, or a trail below 0x40, 0x7F or
// 0xFF, make a character that no key holds and the character step leaves as
// it is); a lead byte as the text's last byte stays. A key never starts or
// matches inside a character.
//
// The three dictionaries are constant data made at build time
// (word_index.h): there is nothing to set up, and all member functions are
// thread-safe.
#ifndef CALVANE_CONVERT_TRADITIONAL_WORD_DICTIONARY_H_
#define CALVANE_CONVERT_TRADITIONAL_WORD_DICTIONARY_H_

#include <cstddef>

#include "convert/traditional/word_index.h"

namespace calvane {

class WordDictionary {
 public:
  // OpenCC's standard traditional forms from simplified text.
  static const WordDictionary& standard();
  // The Taiwan and Hong Kong forms, from the standard traditional forms.
  static const WordDictionary& taiwan();
  static const WordDictionary& hongKong();

  // A view of the index, which must outlive it (the generated ones are
  // static).
  constexpr explicit WordDictionary(const WordIndex& index) : index_(&index) {}
  WordDictionary(const WordDictionary&) = delete;
  WordDictionary& operator=(const WordDictionary&) = delete;

  // Converts text[0, size) in place as far as its conversion is decided and
  // returns how far that is: a character boundary. With final set the text
  // ends at size and all of it is converted (size is returned). Without it
  // more text may follow, and the walk stops at the first character whose
  // conversion depends on bytes not yet there: a lead byte without its
  // trail, or a key that might go on past size. Bytes from the returned
  // position on are left as they were. The undecided rest is at most
  // 2 * maxKeyChars() - 1 bytes.
  // REQUIRES: text[0] starts a character.
  std::size_t convertInPlace(char* text, std::size_t size, bool final) const;

  // The longest key, in characters (1 when there are no phrases).
  std::size_t maxKeyChars() const { return index_->maxKeyChars; }

 private:
  const WordIndex* index_;
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_TRADITIONAL_WORD_DICTIONARY_H_
