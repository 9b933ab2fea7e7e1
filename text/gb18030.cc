#include "text/gb18030.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "text/gb18030_table.h"
#include "text/gbk_codec.h"
#include "text/gbk_codec_index.h"
#include "text/gbk_table.h"

namespace calvane {
namespace {

// Skipped when a stream opens with it.
constexpr std::string_view kByteOrderMark = "\x84\x31\x95\x33";
// Slots per lead byte in kGbkToUnicode, trail 0x40 to 0xFE with 0x7F kept in, so lead 0x82 trail
// 0x41 is slot 191 + 1 = 192.
constexpr int kTrailCount = 0xFE - 0x40 + 1;
// The linear index of the four-byte code 90 30 81 30, U+10000's; every
// character above it follows in order.
constexpr uint32_t kSupplementaryIndex = (0x90 - 0x81) * 12600;

// The character of a four-byte code's linear index; 0 where there is none.
char32_t fourByteCharacter(uint32_t index) {
  // Index 189000 (90 30 81 30) is U+10000; an index that would land past U+10FFFF has no
  // character.
  if (index >= kSupplementaryIndex) {
    const uint32_t c = 0x10000 + (index - kSupplementaryIndex);
    return c <= 0x10FFFF ? c : 0;
  }
  const auto& runs = kGb18030RunsByIndex;
  // This finds the last run starting at or before index; an index past that run's count falls in a
  // gap and has no character.
  auto run = std::upper_bound(
      runs.begin(), runs.end(), index,
      [](uint32_t i, const Gb18030Run& r) { return i < r.index; });
  if (run == runs.begin()) return 0;
  --run;
  return index - run->index < run->count ? run->first + (index - run->index)
                                         : 0;
}

// The character of a two-byte code that code page 936 leaves undefined; 0
// where GB18030 leaves it undefined too.
char32_t extraPairCharacter(unsigned code) {
  const auto& pairs = kGb18030PairsByCode;
  // Binary search of the extra pairs, which are sorted by code.
  const auto at = std::lower_bound(
      pairs.begin(), pairs.end(), code,
      [](const Gb18030Pair& p, unsigned c) { return p.code < c; });
  return at != pairs.end() && at->code == code ? at->character : 0;
}

char* writeFourBytes(uint32_t index, char* out) {
  // The inverse of the index sum in gb18030ToUtf8: index 189000 gives 0x90, then 0x30 (150 mod 10
  // = 0), 0x81 (18900 mod 126 = 0) and 0x30.
  out[0] = static_cast<char>(0x81 + index / 12600);
  out[1] = static_cast<char>(0x30 + index / 1260 % 10);
  out[2] = static_cast<char>(0x81 + index / 10 % 126);
  out[3] = static_cast<char>(0x30 + index % 10);
  return out + 4;
}

char* writePair(unsigned code, char* out) {
  // Lead byte first.
  out[0] = static_cast<char>(code >> 8);
  out[1] = static_cast<char>(code & 0xFF);
  return out + 2;
}

}  // namespace

char* writeGb18030(char32_t c, char* out) {
  // Only Unicode scalar values: no surrogates, nothing above U+10FFFF.
  assert(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF));
  if (c < 0x80) {
    *out = static_cast<char>(c);
    return out + 1;
  }
  // A zero entry means code page 936 has no pair for c.
  if (c <= 0xFFFF && kGbkOfCodePoint[c] != 0)
    return writePair(kGbkOfCodePoint[c], out);
  const auto& pairs = kGb18030PairsByCharacter;
  // Next come the GB18030 pairs that code page 936 lacks, sorted by character.
  const auto pair = std::lower_bound(
      pairs.begin(), pairs.end(), c,
      [](const Gb18030Pair& p, char32_t x) { return p.character < x; });
  if (pair != pairs.end() && pair->character == c)
    return writePair(pair->code, out);
  // Above U+FFFF the index is a plain offset from U+10000.
  if (c >= 0x10000)
    return writeFourBytes(kSupplementaryIndex + (c - 0x10000), out);
  const auto& runs = kGb18030RunsByCharacter;
  auto run = std::upper_bound(
      runs.begin(), runs.end(), c,
      [](char32_t x, const Gb18030Run& r) { return x < r.first; });
  // The run before upper_bound is the last one starting at or below c; the unsigned difference
  // against its count tells whether c lies inside it.
  if (run != runs.begin() && c - (run - 1)->first < (run - 1)->count) {
    --run;
    return writeFourBytes(run->index + (c - run->first), out);
  }
  // No code for c: the replacement mark's two bytes.
  std::memcpy(out, kReplacementMark.data(), 2);
  return out + 2;
}

std::optional<std::string> gb18030ToUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::string out;
  out.reserve(n * 3 / 2);
  for (std::size_t i = 0; i < n;) {
    const unsigned b = p[i];
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
      i += 1;
    } else if (b != 0x80 && b != 0xFF && i + 1 < n && p[i + 1] >= 0x40 &&
               p[i + 1] <= 0xFE && p[i + 1] != 0x7F) {
      const unsigned trail = p[i + 1];
      c = kGbkToUnicode[(b - 0x81) * kTrailCount + (trail - 0x40)];
      // Zero in the table is a pair code page 936 leaves undefined, so it is looked up among
      // GB18030's extra pairs.
      if (c == 0) c = extraPairCharacter(b << 8 | trail);
      i += 2;
    } else if (b != 0x80 && b != 0xFF && i + 3 < n && p[i + 1] >= 0x30 &&
               p[i + 1] <= 0x39 && p[i + 2] >= 0x81 && p[i + 2] <= 0xFE &&
               p[i + 3] >= 0x30 && p[i + 3] <= 0x39) {
      c = fourByteCharacter((b - 0x81) * 12600 + (p[i + 1] - 0x30) * 1260 +
                            (p[i + 2] - 0x81) * 10 + (p[i + 3] - 0x30));
      i += 4;
    }
    // A byte that starts no code, a code cut off at the end, an undefined code and a NUL byte each
    // make the whole decode fail.
    if (c == 0) return std::nullopt;
    appendUtf8(out, c);
  }
  return out;
}

char* Gb18030ToGbkStream::convert(std::string_view text, bool last, char* o,
                                  std::size_t& used) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  used = 0;
  if (!started_) {
    const std::optional<std::size_t> mark =
        byteOrderMarkAt(text, kByteOrderMark, last);
    if (!mark) return o;  // it may still become the mark
    started_ = true;
    i = *mark;
  }
  // Writes the replacement mark for input without a character and counts it in replaced_.
  const auto mark = [&] {
    std::memcpy(o, kReplacementMark.data(), 2);
    o += 2;
    ++replaced_;
  };
  // A character that the pairs of code page 936 do not hold, or c == 0.
  const auto character = [&](char32_t c) {
    if (c == 0) return mark();
    if (c <= 0xFFFF && kGbkOfCodePoint[c] != 0) {
      o = writePair(kGbkOfCodePoint[c], o);
      return;
    }
    carried_.push(c);
    std::memcpy(o, kStandIn.data(), 2);
    o += 2;
  };
  while (i < n) {
    const unsigned b = p[i];
    if (b < 0x80) {
      if (b == 0) {
        mark();
      } else if (b == '\r') {
        // Lone CR, CR LF and lone LF all become CR LF; a CR ending a block waits so that a CR LF
        // split across blocks stays one line end.
        if (i + 1 == n && !last) break;  // an LF may follow in the next block
        if (i + 1 < n && p[i + 1] == '\n') ++i;
        std::memcpy(o, "\r\n", 2);
        o += 2;
      } else if (b == '\n') {
        std::memcpy(o, "\r\n", 2);
        o += 2;
      } else {
        *o++ = static_cast<char>(b);
      }
      ++i;
      continue;
    }
    // Neither starts a GB18030 code.
    if (b == 0x80 || b == 0xFF) {
      mark();
      ++i;
      continue;
    }
    const std::size_t left = n - i;
    if (left < 2 && !last) break;  // the rest is to come
    // On the last block a lone lead byte gets b2 = 0, which fails both tests below and becomes one
    // mark.
    const unsigned b2 = left >= 2 ? p[i + 1] : 0;
    if (b2 >= 0x40 && b2 <= 0xFE && b2 != 0x7F) {
      const char16_t c = kGbkToUnicode[(b - 0x81) * kTrailCount + (b2 - 0x40)];
      if (c != 0) {
        o = writePair(b << 8 | b2, o);
      } else {
        character(extraPairCharacter(b << 8 | b2));
      }
      i += 2;
      continue;
    }
    if (b2 >= 0x30 && b2 <= 0x39) {
      if (left < 4 && !last) break;
      const unsigned b3 = left >= 4 ? p[i + 2] : 0;
      const unsigned b4 = left >= 4 ? p[i + 3] : 0;
      // A bad third or fourth byte marks only the lead: for 81 30 41 42 one mark is written, then
      // 0, A and B are copied as ASCII.
      if (b3 >= 0x81 && b3 <= 0xFE && b4 >= 0x30 && b4 <= 0x39) {
        character(fourByteCharacter((b - 0x81) * 12600 + (b2 - 0x30) * 1260 +
                                    (b3 - 0x81) * 10 + (b4 - 0x30)));
        i += 4;
        continue;
      }
    }
    mark();  // one mark for each byte that starts no code
    ++i;
  }
  // Bytes from used on were not converted, because a code or a CR may go on in the next block.
  used = i;
  return o;
}

char* Gb18030ToGbkStream::feed(std::string_view gb18030, char* out) {
  // Each block is converted with last false, so a code cut at its end is left unconverted rather
  // than marked.
  return tail_.feed(gb18030, out,
                    [this](std::string_view text, char* o, std::size_t& used) {
                      return convert(text, false, o, used);
                    });
}

char* Gb18030ToGbkStream::finish(char* out) {
  std::size_t used = 0;
  // The held-back bytes are converted with last true: a lone lead byte or partial code at the end
  // becomes a mark, and a final CR becomes CR LF.
  return convert(tail_.take(), true, out, used);
}

}  // namespace calvane
