#include "convert/word_dictionary.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <string_view>

#include "convert/lead_bytes.h"

namespace calvane {
namespace {

inline uint16_t load16(const unsigned char* p) {
  uint16_t x;
  std::memcpy(&x, p, 2);
  return x;
}

inline uint32_t load32(const unsigned char* p) {
  uint32_t x;
  std::memcpy(&x, p, 4);
  return x;
}

// A character as the trie's edges hold it.
inline uint16_t edgeOf(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Reads a count of the trie's records (word_tables.h) and moves past it.
std::size_t readCount(const unsigned char*& p) {
  std::size_t x = 0;
  for (int shift = 0;; shift += 7) {
    x |= std::size_t{*p & 0x7Fu} << shift;
    if ((*p++ & 0x80) == 0) return x;
  }
}

}  // namespace

const WordDictionary& WordDictionary::standard() {
  static const WordDictionary dictionary(kStandardWordTable);
  return dictionary;
}

const WordDictionary& WordDictionary::taiwan() {
  static const WordDictionary dictionary(kTaiwanWordTable);
  return dictionary;
}

const WordDictionary& WordDictionary::hongKong() {
  static const WordDictionary dictionary(kHongKongWordTable);
  return dictionary;
}

WordDictionary::WordDictionary(const WordTable& table)
    : characters_(65536), bigramBits_(std::size_t{1} << (kBigramBits - 6)) {
  for (uint32_t x = 0; x < 65536; ++x) {
    characters_[x] = {static_cast<uint16_t>(x), 0};
  }
  assert(table.characters.size() == 4 * table.characterCount);
  for (std::size_t i = 0; i < table.characters.size(); i += 4) {
    const auto* r =
        reinterpret_cast<const unsigned char*>(table.characters.data() + i);
    characters_[load16(r)].to = load16(r + 2);
  }

  // The trie's records, breadth first: node n's children are the next
  // nodes not yet given to an earlier node.
  const auto* p = reinterpret_cast<const unsigned char*>(table.trie.data());
  [[maybe_unused]] const auto* const end = p + table.trie.size();
  trie_ = p;
  const std::size_t nodes = table.nodeCount + 1;
  childBegin_.resize(nodes + 1);
  edge_.resize(nodes);
  valueOf_.resize(nodes);
  std::size_t given = 1 + readCount(p);
  childBegin_[0] = 1;
  childBegin_[1] = static_cast<uint32_t>(given);
  valueOf_[0] = kNoValue;
  const std::size_t firstLevelEnd = given;
  assert(firstLevelEnd <= 65536);
  for (std::size_t n = 1; n < nodes; ++n) {
    assert(p + 4 <= end);
    edge_[n] = edgeOf(p);
    if (n < firstLevelEnd) {
      // Under 65,536: each is a different character.
      characters_[load16(p)].first = static_cast<uint16_t>(n);
    }
    p += 2;
    given += readCount(p);
    childBegin_[n + 1] = static_cast<uint32_t>(given);
    if (*p == 0) {
      valueOf_[n] = kNoValue;
      ++p;
    } else {
      valueOf_[n] = static_cast<uint32_t>(p - trie_);
      p += 1 + 3 * (*p - 1);
    }
  }
  assert(p == end && given == nodes);

  // Every first character with every character after it: a bit for the
  // filter, and the node it leads to in the table behind it.
  std::size_t bigramCount = 0;
  for (std::size_t n = 1; n < firstLevelEnd; ++n) {
    bigramCount += childBegin_[n + 1] - childBegin_[n];
  }
  while ((std::size_t{1} << bigramSlotBits_) < bigramCount + bigramCount / 2) {
    ++bigramSlotBits_;
  }
  bigramNodes_.assign(std::size_t{1} << bigramSlotBits_, 0);
  for (std::size_t n = 1; n < firstLevelEnd; ++n) {
    for (uint32_t c = childBegin_[n]; c < childBegin_[n + 1]; ++c) {
      const unsigned char bytes[4] = {static_cast<unsigned char>(edge_[n] >> 8),
                                      static_cast<unsigned char>(edge_[n]),
                                      static_cast<unsigned char>(edge_[c] >> 8),
                                      static_cast<unsigned char>(edge_[c])};
      const uint32_t bigram = load32(bytes);
      const uint32_t h = bigramHash(bigram);
      bigramBits_[h >> (32 - kBigramBits + 6)] |=
          uint64_t{1} << ((h >> (32 - kBigramBits)) & 63);
      std::size_t slot = h >> (32 - bigramSlotBits_);
      while (bigramNodes_[slot] != 0) {
        slot = (slot + 1) & (bigramNodes_.size() - 1);
      }
      bigramNodes_[slot] = uint64_t{bigram} << 32 | c;
    }
  }
  maxKeyChars_ = std::max<std::size_t>(1, table.maxKeyChars);
}

inline uint32_t WordDictionary::bigramNode(uint32_t bigram) const {
  const uint32_t h = bigramHash(bigram);
  if (((bigramBits_[h >> (32 - kBigramBits + 6)] >>
        ((h >> (32 - kBigramBits)) & 63)) &
       1) == 0) {
    return 0;
  }
  const std::size_t mask = bigramNodes_.size() - 1;
  for (std::size_t slot = h >> (32 - bigramSlotBits_);;
       slot = (slot + 1) & mask) {
    const uint64_t entry = bigramNodes_[slot];
    if (entry == 0) return 0;
    if (entry >> 32 == bigram) return static_cast<uint32_t>(entry);
  }
}

bool WordDictionary::longestKey(const unsigned char* text, std::size_t i,
                                std::size_t size, bool final, uint32_t node,
                                std::size_t& length, uint32_t& value) const {
  length = 0;
  if (valueOf_[node] != kNoValue) {
    length = 4;
    value = valueOf_[node];
  }
  for (std::size_t at = i + 4;; at += 2) {
    const uint32_t begin = childBegin_[node];
    std::size_t count = childBegin_[node + 1] - begin;
    if (count == 0) return true;
    if (at + 1 >= size) return final;
    // The last child not above the character, without branches.
    const uint16_t c = edgeOf(text + at);
    const uint16_t* base = edge_.data() + begin;
    while (count > 1) {
      const std::size_t half = count / 2;
      base = base[half] <= c ? base + half : base;
      count -= half;
    }
    if (*base != c) return true;
    node = static_cast<uint32_t>(base - edge_.data());
    if (valueOf_[node] != kNoValue) {
      length = at + 2 - i;
      value = valueOf_[node];
    }
  }
}

inline std::size_t WordDictionary::convertAt(unsigned char* text, std::size_t i,
                                             std::size_t size,
                                             bool final) const {
  const CharacterEntry e = characters_[load16(text + i)];
  if (e.first != 0) {
    if (i + 4 > size) {
      // The next character is not all there: no key yet, or never.
      if (!final) return 0;
    } else if (const uint32_t node = bigramNode(load32(text + i))) {
      std::size_t length;
      uint32_t value;
      if (!longestKey(text, i, size, final, node, length, value)) return 0;
      if (length != 0) {
        // The key through the character step, then the characters of the
        // value that differ from that.
        for (std::size_t k = i; k < i + length; k += 2) {
          std::memcpy(text + k, &characters_[load16(text + k)].to, 2);
        }
        const unsigned char* d = trie_ + value;
        for (int m = *d++ - 1; m > 0; --m, d += 3) {
          std::memcpy(text + i + 2 * d[0], d + 1, 2);
        }
        return length;
      }
    }
  }
  std::memcpy(text + i, &e.to, 2);
  return 2;
}

// Most characters start no key, or none with the character after them, so
// the walk costs one table load (and for about half the characters one load
// from the bigram bits) per character; the bigram table and the trie are
// searched at about one position in ten of ordinary text. The characters
// come from the lead bytes of 64 bytes at a time (lead_bytes.h); those
// inside a phrase just written are passed over.
std::size_t WordDictionary::convertInPlace(char* textChars, std::size_t size,
                                           bool final) const {
  auto* const text = reinterpret_cast<unsigned char*>(textChars);
  std::size_t i = 0;  // the next character not yet converted
  std::size_t block = 0;
  bool startsWithTrail = false;
  // One byte beyond the block, so a lead at its end always has its trail.
  while (size - block > 64) {
    const uint64_t leads = lead_bytes::leads(text + block, startsWithTrail);
    for (uint64_t m = leads; m != 0; m &= m - 1) {
      const std::size_t at = block + std::countr_zero(m);
      if (at < i) continue;
      const std::size_t step = convertAt(text, at, size, final);
      if (step == 0) return at;
      i = at + step;
    }
    startsWithTrail = (leads >> 63) != 0;
    block += 64;
  }
  i = std::max(i, block + (startsWithTrail ? 1 : 0));
  while (i < size) {
    if (text[i] < 0x80) {
      ++i;
      continue;
    }
    if (i + 1 == size) {
      // A lone lead byte stays, unless its trail may yet come.
      return final ? size : i;
    }
    const std::size_t step = convertAt(text, i, size, final);
    if (step == 0) return i;
    i += step;
  }
  return size;
}

}  // namespace calvane
