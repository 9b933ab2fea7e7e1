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
// The three dictionaries are built on first use from the generated tables
// (about 1.8 MiB for the standard one, about a millisecond) and are constant
// afterwards: all member functions are thread-safe.
#ifndef CALVANE_CONVERT_WORD_DICTIONARY_H_
#define CALVANE_CONVERT_WORD_DICTIONARY_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/word_tables.h"

namespace calvane {

class WordDictionary {
 public:
  // OpenCC's standard traditional forms from simplified text.
  static const WordDictionary& standard();
  // The Taiwan and Hong Kong forms, from the standard traditional forms.
  static const WordDictionary& taiwan();
  static const WordDictionary& hongKong();

  // REQUIRES: table's data outlives the dictionary, which reads the values
  // of its phrases from it (the generated tables are static).
  explicit WordDictionary(const WordTable& table);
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
  std::size_t maxKeyChars() const { return maxKeyChars_; }

 private:
  // Per two-byte character, indexed by the memory image of its two bytes
  // read as one uint16_t: what the character step makes of it (also as a
  // memory image) and the node of the keys that start with it (0: none).
  struct CharacterEntry {
    uint16_t to;
    uint16_t first;
  };
  static constexpr uint32_t kNoValue = 0xFFFFFFFF;
  static constexpr int kBigramBits = 20;

  // The length in bytes and the value offset of the longest key at text[i],
  // whose first two characters lead to `node`; length 0 when none; nothing
  // decided (returns false) when a key might go on past size.
  bool longestKey(const unsigned char* text, std::size_t i, std::size_t size,
                  bool final, uint32_t node, std::size_t& length,
                  uint32_t& value) const;
  // Converts the character at text[i] and any key that starts there; returns
  // how many bytes that took, 0 when it is not decided.
  std::size_t convertAt(unsigned char* text, std::size_t i, std::size_t size,
                        bool final) const;
  // The node of two characters, given as the memory image of their four
  // bytes; 0 when no key starts with them.
  uint32_t bigramNode(uint32_t bigram) const;
  static uint32_t bigramHash(uint32_t bigram) { return bigram * 0x9E3779B1u; }

  std::vector<CharacterEntry> characters_;  // 65,536
  // The first two characters of every key: one bit per hash (128 KiB), a
  // clear bit ruling out every key at a position at the cost of one load;
  // behind it an open-addressed table (linear probing, at most two thirds full)
  // of the four bytes' memory image << 32 | the node they lead to.
  std::vector<uint64_t> bigramBits_;
  std::vector<uint64_t> bigramNodes_;
  int bigramSlotBits_ = 4;
  // The keys as a trie in breadth-first order, so the children of node n are
  // the nodes childBegin_[n] .. childBegin_[n + 1] - 1, sorted by edge_ (a
  // character as lead << 8 | trail). Node 0 is the root; a node where a key
  // ends has in valueOf_ the offset in trie_ of its value's record (the
  // characters that differ from the character step), the others kNoValue.
  std::vector<uint32_t> childBegin_;
  std::vector<uint16_t> edge_;
  std::vector<uint32_t> valueOf_;
  const unsigned char* trie_ = nullptr;
  std::size_t maxKeyChars_ = 1;
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_WORD_DICTIONARY_H_
