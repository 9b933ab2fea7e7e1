#include "convert/traditional/traditional.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <utility>

#include "convert/lead_bytes.h"

namespace calvane {
namespace {

// The table's entries at the bytes' own positions, so that the pair at a
// lead byte is replaced by one load and one store, without the row, column
// and range arithmetic: entry x is what replaces the two bytes whose memory
// image read as one uint16_t is x. Pairs outside the table's ranges (a lead
// 0x80 or 0xFF, a trail below 0x40, 0x7F or 0xFF) hold themselves. Built
// from conversionTable on first use; 128 KiB.
struct PairTable {
  std::array<uint16_t, 65536> to;
};

uint16_t memoryImage(unsigned lead, unsigned trail) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(lead),
                                  static_cast<unsigned char>(trail)};
  uint16_t x;
  std::memcpy(&x, bytes, 2);
  return x;
}

const PairTable& pairTable() {
  static const PairTable* const table = [] {
    static PairTable t;
    for (unsigned lead = 0; lead < 256; ++lead) {
      for (unsigned trail = 0; trail < 256; ++trail) {
        t.to[memoryImage(lead, trail)] = memoryImage(lead, trail);
      }
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        const unsigned column = trail < 0x80 ? trail - 0x40 : trail - 0x41;
        const std::size_t offset =
            (lead - 0x81) * kConversionColumns * 2 + 2 * column;
        t.to[memoryImage(lead, trail)] =
            memoryImage(conversionTable[offset], conversionTable[offset + 1]);
      }
    }
    return &t;
  }();
  return *table;
}

// Replaces the pair at q by its table entry.
inline void convertPair(const PairTable& table, unsigned char* q) {
  uint16_t x;
  std::memcpy(&x, q, 2);
  std::memcpy(q, &table.to[x], 2);
}

}  // namespace

std::array<char, 2> traditionalPair(unsigned char lead, unsigned char trail) {
  std::array<char, 2> pair;
  std::memcpy(pair.data(), &pairTable().to[memoryImage(lead, trail)], 2);
  return pair;
}

// The lead bytes come 64 at a time (lead_bytes.h). A lead as the block's
// last byte makes the next block's first byte its trail.
void toTraditionalInPlace(char* text, std::size_t n) {
  const PairTable& table = pairTable();
  unsigned char* p = reinterpret_cast<unsigned char*>(text);
  std::size_t i = 0;
  bool startsWithTrail = false;
  // One byte beyond the block, so a lead at its end always has its trail.
  while (n - i > 64) {
    const uint64_t leads = lead_bytes::leads(p + i, startsWithTrail);
    for (uint64_t m = leads; m != 0; m &= m - 1) {
      convertPair(table, p + i + std::countr_zero(m));
    }
    startsWithTrail = (leads >> 63) != 0;
    i += 64;
  }
  if (startsWithTrail) ++i;  // converted with its lead above
  // A byte in the last position is a one-byte character or a lone lead
  // byte; both stay, so the walk stops one short of the end.
  while (i + 1 < n) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    convertPair(table, p + i);
    i += 2;
  }
}

GbkText toTraditional(std::string_view text) {
  std::string out(text);
  toTraditionalInPlace(out.data(), out.size());
  return GbkText(std::move(out));
}

}  // namespace calvane
