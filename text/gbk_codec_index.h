// The two lookup tables of the GBK codec (gbk_codec.cc), made at build time
// by tools/gen_gbk_codec_index.cc from the code page 936 table (gbk_table.h)
// and compiled in as constant data (gbk_codec_index.cc in the build folder),
// so that no run builds them: 384 KiB that a fresh process would otherwise
// compute and fault in page by page before its first character. Internal to
// text/.
#ifndef CALVANE_TEXT_GBK_CODEC_INDEX_H_
#define CALVANE_TEXT_GBK_CODEC_INDEX_H_

#include <array>
#include <cstdint>

namespace calvane {

// The UTF-8 of every pair, indexed by lead * 256 + trail: its bytes from
// the lowest byte of the value up and their count in the highest, U+FFFD's
// where the pair does not decode (packedUtf8OfPairs in gbk_codec.h).
extern const std::array<uint32_t, 0x10000> kPackedUtf8OfPairs;

// The GBK pair of each code point of the Basic Multilingual Plane, lead
// byte high; 0 where code page 936 writes none.
extern const std::array<uint16_t, 0x10000> kGbkOfCodePoint;

}  // namespace calvane

#endif  // CALVANE_TEXT_GBK_CODEC_INDEX_H_
