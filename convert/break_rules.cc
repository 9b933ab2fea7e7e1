#include "convert/break_rules.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace calvane {
namespace break_rules {
namespace {

// A bit per two-byte code (lead << 8 | trail), set for each code listed.
constexpr std::array<uint64_t, 1024> bitsOf(
    std::initializer_list<uint16_t> codes) {
  std::array<uint64_t, 1024> bits{};
  for (const uint16_t c : codes) bits[c >> 6] |= uint64_t{1} << (c & 63);
  return bits;
}

}  // namespace

// The normalisation turns the horizontal brackets and quotation marks into
// vertical forms, but text may already hold either kind, and a page may
// have been edited by hand.
constinit const std::array<uint64_t, 1024> kClosing = bitsOf({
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
});

constinit const std::array<uint64_t, 1024> kOpening = bitsOf({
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
});

}  // namespace break_rules
}  // namespace calvane
