#include "convert/break_rules.h"

#include <array>
#include <cstdint>

namespace calvane {
namespace {

// Both sets as GBK codes (lead << 8 | trail). The normalisation turns the
// horizontal brackets and quotation marks into vertical forms, but text may
// already hold either kind, and a page may have been edited by hand.
constexpr std::array<uint16_t, 19> kClosing = {
    0xA1A3,  // 。
    0xA3AC,  // ，
    0xA1A2,  // 、
    0xA3BA,  // ：
    0xA3BB,  // ；
    0xA3A1,  // ！
    0xA3BF,  // ？
    0xA6E9,  // ﹂
    0xA6EB,  // ﹄
    0xA6E1,  // ︶
    0xA6F1,  // ︸
    0xA6E3,  // ︺
    0xA6EF,  // ︼
    0xA6E7,  // ︾
    0xA6E5,  // ﹀
    0xA1B9,  // 」
    0xA1BB,  // 』
    0xA3A9,  // ）
    0xA1B7,  // 》
};

constexpr std::array<uint16_t, 12> kOpening = {
    0xA6E8,  // ﹁
    0xA6EA,  // ﹃
    0xA6E0,  // ︵
    0xA6F0,  // ︷
    0xA6E2,  // ︹
    0xA6EE,  // ︻
    0xA6E6,  // ︽
    0xA6E4,  // ︿
    0xA1B8,  // 「
    0xA1BA,  // 『
    0xA3A8,  // （
    0xA1B6,  // 《
};

constexpr bool contains(const auto& set, uint16_t code) {
  for (const uint16_t c : set) {
    if (c == code) return true;
  }
  return false;
}

}  // namespace

bool isClosingMark(unsigned char lead, unsigned char trail) {
  return contains(kClosing, static_cast<uint16_t>(lead << 8 | trail));
}

bool isOpeningMark(unsigned char lead, unsigned char trail) {
  return contains(kOpening, static_cast<uint16_t>(lead << 8 | trail));
}

}  // namespace calvane
