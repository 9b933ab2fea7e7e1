// WordIndex: the finished arrays one WordDictionary (word_dictionary.h)
// walks, made at build time by tools/gen_word_index.cc from the tables of
// word_tables.h and compiled in as constant data (word_index.cc in the
// build folder). A dictionary therefore costs nothing to set up: the walk
// reads the program's read-only data, whose pages the kernel brings in from
// the program file as they are first touched, several at a time, instead
// of a fresh process building about 1.8 MB of tables page by page.
//
// Two bytes read as one uint16_t, or four as one uint32_t, are "memory
// images" below; the generator writes them for a little-endian machine and
// word_dictionary.cc refuses to build on any other. Internal to convert/.
#ifndef CALVANE_CONVERT_TRADITIONAL_WORD_INDEX_H_
#define CALVANE_CONVERT_TRADITIONAL_WORD_INDEX_H_

#include <cstdint>

namespace calvane {

struct WordIndex {
  // What the character step makes of a two-byte character, and the node of
  // the keys that start with it.
  struct CharacterEntry {
    // The character's memory image XOR its step's: 0 where it stays.
    uint16_t change;
    uint16_t first;  // a child of the root; 0: no key starts with it
  };
  static constexpr uint32_t kNoValue = 0xFFFFFFFF;

  // The entry of the character (lead, trail). In the standard dictionary,
  // whose characters are spread over nearly every lead, it is
  // characters[(lead << 8 | trail) - 0x8000] and blockOf is null (128 KiB,
  // one load). In the small ones (a few dozen characters) it is
  // characters[blockOf[lead - 0x80] + trail]: every lead whose characters
  // all stay and start no key shares block 0, which is all zeros, so they
  // take some KiB instead.
  const uint32_t* blockOf;  // 128: leads 0x80..0xFF; or null
  const CharacterEntry* characters;

  // The first two characters of every key: one bit per hash
  // (bigramHashBits bits; a clear bit rules out every key at a position at
  // the cost of one load); behind it an open-addressed table
  // (1 << bigramSlotBits slots, linear probing, at most two thirds full) of
  // the four bytes' memory image << 32 | the node they lead to; 0 is free.
  // The hash is the image times 0x9E3779B1; the filter takes its top
  // bigramHashBits bits, the table its top bigramSlotBits.
  const uint64_t* bigramBits;
  const uint64_t* bigramNodes;
  int bigramHashBits;
  int bigramSlotBits;

  // The keys as a trie in breadth-first order, so the children of node n
  // are the nodes childBegin[n] .. childBegin[n + 1] - 1, sorted by edge
  // (a character as lead << 8 | trail). Node 0 is the root. A node where a
  // key ends has in valueOf the offset in values of its value's record (a
  // byte 1 + m, then m times the position of a character of the value that
  // differs from the character step and its two bytes: word_tables.h), the
  // others kNoValue.
  const uint32_t* childBegin;
  const uint16_t* edge;
  const uint32_t* valueOf;
  const unsigned char* values;

  uint32_t maxKeyChars;  // the longest key, in characters (1 if none)
};

// The three dictionaries' indexes, from kStandardWordTable,
// kTaiwanWordTable and kHongKongWordTable.
extern const WordIndex kStandardWordIndex;
extern const WordIndex kTaiwanWordIndex;
extern const WordIndex kHongKongWordIndex;

}  // namespace calvane

#endif  // CALVANE_CONVERT_TRADITIONAL_WORD_INDEX_H_
