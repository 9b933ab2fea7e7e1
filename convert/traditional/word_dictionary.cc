#include "convert/traditional/word_dictionary.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

}  // namespace

static_assert(std::endian::native == std::endian::little,
              "the generated index (word_index.h) holds little-endian "
              "memory images");

const WordDictionary& WordDictionary::standard() {
  static constexpr WordDictionary dictionary(kStandardWordIndex);
  return dictionary;
}

const WordDictionary& WordDictionary::taiwan() {
  static constexpr WordDictionary dictionary(kTaiwanWordIndex);
  return dictionary;
}

const WordDictionary& WordDictionary::hongKong() {
  static constexpr WordDictionary dictionary(kHongKongWordIndex);
  return dictionary;
}

namespace {

// One walk over a text, with its own copy of the index's pointers: the
// text is written through a char pointer, which could alias the index
// and would make the compiler reload them after every store. kBlocks: the
// index's characters are in blocks (word_index.h), else one table.
template <bool kBlocks>
class Walk {
 public:
  explicit Walk(const WordIndex& index) : x_(index) {}

  // Converts the character at text[i] and any key that starts there;
  // returns how many bytes that took, 0 when it is not decided.
  std::size_t convertAt(unsigned char* text, std::size_t i, std::size_t size,
                        bool final) const;

 private:
  // The entry of the two-byte character at p.
  WordIndex::CharacterEntry entryOf(const unsigned char* p) const {
    if constexpr (kBlocks) {
      return x_.characters[x_.blockOf[p[0] - 0x80] + p[1]];
    } else {
      return x_.characters[(p[0] << 8 | p[1]) - 0x8000];
    }
  }
  // The node of two characters, given as the memory image of their four
  // bytes; 0 when no key starts with them.
  uint32_t bigramNode(uint32_t bigram) const;
  // The length in bytes and the value offset of the longest key at
  // text[i], whose first two characters lead to `node`; length 0 when
  // none; nothing decided (returns false) when a key might go on past
  // size.
  bool longestKey(const unsigned char* text, std::size_t i, std::size_t size,
                  bool final, uint32_t node, std::size_t& length,
                  uint32_t& value) const;

  const WordIndex x_;
};

template <bool kBlocks>
inline uint32_t Walk<kBlocks>::bigramNode(uint32_t bigram) const {
  const uint32_t h = bigram * 0x9E3779B1u;
  const uint32_t bit = h >> (32 - x_.bigramHashBits);
  if ((x_.bigramBits[bit >> 6] >> (bit & 63) & 1) == 0) return 0;
  const std::size_t mask = (std::size_t{1} << x_.bigramSlotBits) - 1;
  for (std::size_t slot = h >> (32 - x_.bigramSlotBits);;
       slot = (slot + 1) & mask) {
    const uint64_t entry = x_.bigramNodes[slot];
    if (entry == 0) return 0;
    if (entry >> 32 == bigram) return static_cast<uint32_t>(entry);
  }
}

template <bool kBlocks>
bool Walk<kBlocks>::longestKey(const unsigned char* text, std::size_t i,
                               std::size_t size, bool final, uint32_t node,
                               std::size_t& length, uint32_t& value) const {
  length = 0;
  if (x_.valueOf[node] != WordIndex::kNoValue) {
    length = 4;
    value = x_.valueOf[node];
  }
  for (std::size_t at = i + 4;; at += 2) {
    const uint32_t begin = x_.childBegin[node];
    std::size_t count = x_.childBegin[node + 1] - begin;
    if (count == 0) return true;
    if (at + 1 >= size) return final;
    // The last child not above the character, without branches.
    const uint16_t c = edgeOf(text + at);
    const uint16_t* base = x_.edge + begin;
    while (count > 1) {
      const std::size_t half = count / 2;
      base = base[half] <= c ? base + half : base;
      count -= half;
    }
    if (*base != c) return true;
    node = static_cast<uint32_t>(base - x_.edge);
    if (x_.valueOf[node] != WordIndex::kNoValue) {
      length = at + 2 - i;
      value = x_.valueOf[node];
    }
  }
}

template <bool kBlocks>
inline std::size_t Walk<kBlocks>::convertAt(unsigned char* text, std::size_t i,
                                            std::size_t size,
                                            bool final) const {
  const WordIndex::CharacterEntry e = entryOf(text + i);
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
          const uint16_t to = load16(text + k) ^ entryOf(text + k).change;
          std::memcpy(text + k, &to, 2);
        }
        const unsigned char* d = x_.values + value;
        for (int m = *d++ - 1; m > 0; --m, d += 3) {
          std::memcpy(text + i + 2 * d[0], d + 1, 2);
        }
        return length;
      }
    }
  }
  const uint16_t to = load16(text + i) ^ e.change;
  std::memcpy(text + i, &to, 2);
  return 2;
}

// Most characters start no key, or none with the character after them, so
// the walk costs one table load (and for about half the characters one load
// from the bigram bits) per character; the bigram table and the trie are
// searched at about one position in ten of ordinary text. The characters
// come from the lead bytes of 64 bytes at a time (lead_bytes.h); those
// inside a phrase just written are passed over.
template <bool kBlocks>
std::size_t walkText(const WordIndex& index, unsigned char* text,
                     std::size_t size, bool final) {
  const Walk<kBlocks> walk(index);
  std::size_t i = 0;  // the next character not yet converted
  std::size_t block = 0;
  bool startsWithTrail = false;
  // One byte beyond the block, so a lead at its end always has its trail.
  while (size - block > 64) {
    const uint64_t leads = lead_bytes::leads(text + block, startsWithTrail);
    for (uint64_t m = leads; m != 0; m &= m - 1) {
      const std::size_t at = block + std::countr_zero(m);
      if (at < i) continue;
      const std::size_t step = walk.convertAt(text, at, size, final);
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
    const std::size_t step = walk.convertAt(text, i, size, final);
    if (step == 0) return i;
    i += step;
  }
  return size;
}

}  // namespace

std::size_t WordDictionary::convertInPlace(char* text, std::size_t size,
                                           bool final) const {
  auto* const bytes = reinterpret_cast<unsigned char*>(text);
  return index_->blockOf != nullptr
             ? walkText<true>(*index_, bytes, size, final)
             : walkText<false>(*index_, bytes, size, final);
}

}  // namespace calvane
