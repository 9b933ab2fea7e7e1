// Leaf numbers as a classical book prints them in its centre column:
// Chinese numerals, 一 … 十 十一 … 二十 … 一百 一百零一 …, read as spoken
// (十二, not 一十二; 一百一十 and 一千零五 in full).
//
// Pure function; thread-safe.
#ifndef CALVANE_CONVERT_BOOK_CHINESE_NUMERAL_H_
#define CALVANE_CONVERT_BOOK_CHINESE_NUMERAL_H_

#include <cstdint>

#include "text/gbk_text.h"

namespace calvane {

// n in Chinese numerals, as GBK. REQUIRES: 1 <= n <= 99999999.
[[nodiscard]] GbkText chineseNumeral(int64_t n);

}  // namespace calvane

#endif  // CALVANE_CONVERT_BOOK_CHINESE_NUMERAL_H_
