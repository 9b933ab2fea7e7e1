#include "convert/book/chinese_numeral.h"

#include <cassert>
#include <string>

namespace calvane {
namespace {

// 零一二三四五六七八九 in GBK.
constexpr const char* kDigits[] = {
    "\xC1\xE3", "\xD2\xBB", "\xB6\xFE", "\xC8\xFD", "\xCB\xC4",
    "\xCE\xE5", "\xC1\xF9", "\xC6\xDF", "\xB0\xCB", "\xBE\xC5"};
// 十百千 for the places of 10, 100, 1000; 万 for ten thousands.
constexpr const char* kPlaces[] = {"", "\xCA\xAE", "\xB0\xD9", "\xC7\xA7"};
constexpr const char* kTenThousand = "\xCD\xF2";

// n < 10000 read out; whole says whether a 1 before 十 at the head is
// spoken (一十, after 万) or left out (十).
void appendSmall(int64_t n, bool whole, std::string* out) {
  bool zero = false;
  bool started = false;
  for (int place = 3; place >= 0; --place) {
    int64_t unit = 1;
    for (int i = 0; i < place; ++i) unit *= 10;
    const int digit = static_cast<int>(n / unit % 10);
    if (digit == 0) {
      zero = started;
      continue;
    }
    if (zero) out->append(kDigits[0]);
    zero = false;
    // 十一 … 十九 at the head of a number, 一十 inside it.
    if (!(digit == 1 && place == 1 && !started && !whole))
      out->append(kDigits[digit]);
    out->append(kPlaces[place]);
    started = true;
  }
}

}  // namespace

GbkText chineseNumeral(int64_t n) {
  assert(n >= 1 && n <= 99999999);
  std::string out;
  const int64_t high = n / 10000;
  const int64_t low = n % 10000;
  if (high > 0) {
    appendSmall(high, false, &out);
    out.append(kTenThousand);
    if (low > 0) {
      if (low < 1000) out.append(kDigits[0]);
      appendSmall(low, true, &out);
    }
  } else {
    appendSmall(low, false, &out);
  }
  return GbkText(std::move(out));
}

}  // namespace calvane
