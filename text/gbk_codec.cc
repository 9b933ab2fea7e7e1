#include "text/gbk_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "text/gbk_codec_index.h"
#include "text/gbk_table.h"

namespace calvane {
namespace {

// The codec works from the generated code page 936 table (gbk_table.h) and
// the two indexes made from it at build time (gbk_codec_index.h), so a
// conversion is one lookup per character and starts without building
// anything. Every
// decision about what GBK "holds" is made there: a two-byte character is a
// lead 0x81..0xFE with a trail 0x40..0x7E or 0x80..0xFE that code page 936
// maps to a Unicode character. The single byte 0x80, which code page 936
// makes the euro sign, is not a character of ours: a GbkText reads it as a
// lead byte.
constexpr int kTrailCount = 0xFE - 0x40 + 1;

int pairIndex(unsigned lead, unsigned trail) {
  return static_cast<int>((lead - 0x81) * kTrailCount + (trail - 0x40));
}

// The Unicode character of the pair, 0 where there is none (also for bytes
// outside the table's ranges).
char16_t decodePair(unsigned lead, unsigned trail) {
  if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE) return 0;
  return kGbkToUnicode[pairIndex(lead, trail)];
}

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when the
// bytes there are not a valid, shortest-form sequence (c is then unset).
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t length;
  char32_t min;
  if (b0 < 0x80) {
    c = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, min = 0x80, c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, min = 0x800, c = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, min = 0x10000, c = b0 & 0x07;
  } else {
    return 0;
  }
  if (s.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

namespace {

// utf8ToGbk, carrying what GBK cannot hold into carried unless it is null.
EncodeResult encodeUtf8(std::string_view utf8, CarriedCharacters* carried) {
  const auto& encode = kGbkOfCodePoint;
  std::string out;
  out.reserve(utf8.size());
  int64_t replaced = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = 0;
    const std::size_t length = decodeUtf8(utf8, i, c);
    if (length == 0) {
      // One mark for each byte that starts no valid sequence.
      out.append(kReplacementMark);
      ++replaced;
      ++i;
      continue;
    }
    i += length;
    if (c >= 0x01 && c <= 0x7F) {
      out.push_back(static_cast<char>(c));
    } else if (c <= 0xFFFF && encode[c] != 0) {
      out.push_back(static_cast<char>(encode[c] >> 8));
      out.push_back(static_cast<char>(encode[c] & 0xFF));
    } else if (carried != nullptr && c != 0) {
      out.append(kStandIn);
      carried->push(c);
    } else {
      out.append(kReplacementMark);
      ++replaced;
    }
  }
  return {GbkText(std::move(out)), replaced};
}

}  // namespace

EncodeResult utf8ToGbk(std::string_view utf8) {
  return encodeUtf8(utf8, nullptr);
}

EncodeResult utf8ToGbk(std::string_view utf8, CarriedCharacters& carried) {
  return encodeUtf8(utf8, &carried);
}

std::string gbkToUtf8(std::string_view gbk) {
  std::string out(utf8CapacityFor(gbk.size()), '\0');
  out.resize(gbkToUtf8Into(gbk, out.data()));
  return out;
}

const std::array<uint32_t, 0x10000>& packedUtf8OfPairs() {
  return kPackedUtf8OfPairs;
}

std::size_t gbkToUtf8Into(std::string_view gbk, char* out) {
  static_assert(std::endian::native == std::endian::little);
  const auto& table = kPackedUtf8OfPairs;
  const auto* in = reinterpret_cast<const unsigned char*>(gbk.data());
  const unsigned char* const end = in + gbk.size();
  char* o = out;
  // Pairs while a whole one is left; each written with one 4-byte store,
  // which the capacity's spare byte allows.
  while (in + 1 < end) {
    const unsigned char lead = *in;
    if (lead < 0x80) {
      *o++ = static_cast<char>(lead);
      ++in;
      continue;
    }
    const uint32_t packed = table[lead << 8 | in[1]];
    std::memcpy(o, &packed, 4);
    o += packed >> 24;
    in += 2;
  }
  if (in < end) {
    // The last byte: a one-byte character, or a lone lead byte, which reads
    // as the pair (lead, 0) and does not decode.
    const uint32_t packed = *in < 0x80 ? 1u << 24 | *in : table[*in << 8];
    const char bytes[4] = {static_cast<char>(packed),
                           static_cast<char>(packed >> 8),
                           static_cast<char>(packed >> 16), 0};
    std::memcpy(o, bytes, packed >> 24);
    o += packed >> 24;
  }
  return static_cast<std::size_t>(o - out);
}

std::size_t gbkToUtf16Into(std::string_view gbk, char16_t* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(gbk.data());
  const unsigned char* const end = in + gbk.size();
  char16_t* o = out;
  while (in < end) {
    const unsigned char lead = *in;
    if (lead < 0x80) {
      *o++ = lead;
      ++in;
      continue;
    }
    // A lone lead byte reads as the pair (lead, 0), which does not decode.
    const unsigned trail = in + 1 < end ? in[1] : 0;
    const char16_t c = decodePair(lead, trail);
    *o++ = c != 0 ? c : u'\uFFFD';
    in += 2;
  }
  return static_cast<std::size_t>(o - out);
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// How many bytes the UTF-8 sequence that starts with b claims; 1 for a byte
// that starts none, which decodeUtf8 then refuses on its own.
std::size_t claimedLength(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 1;
}

}  // namespace

char* Utf8ToGbkStream::convert(std::string_view text, bool last, char* o,
                               std::size_t& used) {
  const auto& encode = kGbkOfCodePoint;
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
  auto mark = [&] {
    std::memcpy(o, kReplacementMark.data(), 2);
    o += 2;
    ++replaced_;
  };
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      if (b >= 0x20 || (b != '\r' && b != '\n' && b != 0)) {
        *o++ = static_cast<char>(b);
        ++i;
      } else if (b == '\n') {
        std::memcpy(o, "\r\n", 2);
        o += 2;
        ++i;
      } else if (b == '\r') {
        if (i + 1 == n && !last) break;  // an LF may follow in the next block
        std::memcpy(o, "\r\n", 2);
        o += 2;
        i += (i + 1 < n && p[i + 1] == '\n') ? 2 : 1;
      } else {  // U+0000 cannot be part of a text
        mark();
        ++i;
      }
      continue;
    }
    if (b >= 0xE0 && b <= 0xEF && n - i >= 3 &&
        ((p[i + 1] & 0xC0) | (p[i + 2] & 0xC0) >> 2) == 0xA0) {
      // The common case, a three-byte sequence: valid unless overlong or a
      // surrogate.
      const char32_t c =
          (b & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F);
      if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
        i += 3;
        const uint16_t pair = encode[c];
        if (pair != 0) {
          o[0] = static_cast<char>(pair >> 8);
          o[1] = static_cast<char>(pair & 0xFF);
          o += 2;
        } else {
          o = outside(c, o);
        }
        continue;
      }
    }
    if (!last && n - i < claimedLength(b)) break;  // the rest is to come
    char32_t c = 0;
    const std::size_t length = decodeUtf8(text, i, c);
    if (length == 0) {
      mark();  // one mark for each byte that starts no valid sequence
      ++i;
      continue;
    }
    i += length;
    const uint16_t pair = c <= 0xFFFF ? encode[c] : 0;
    if (pair != 0) {
      o[0] = static_cast<char>(pair >> 8);
      o[1] = static_cast<char>(pair & 0xFF);
      o += 2;
    } else {
      o = outside(c, o);
    }
  }
  used = i;
  return o;
}

char* Utf8ToGbkStream::outside(char32_t c, char* o) {
  if (carried_ != nullptr) {
    carried_->push(c);
    std::memcpy(o, kStandIn.data(), 2);
  } else {
    ++replaced_;
    std::memcpy(o, kReplacementMark.data(), 2);
  }
  return o + 2;
}

char* Utf8ToGbkStream::feed(std::string_view utf8, char* out) {
  return tail_.feed(utf8, out,
                    [this](std::string_view text, char* o, std::size_t& used) {
                      return convert(text, false, o, used);
                    });
}

char* Utf8ToGbkStream::finish(char* out) {
  std::size_t used = 0;
  return convert(tail_.take(), true, out, used);
}

void Utf8ToGbkStream::feed(std::string_view utf8, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + capacityFor(utf8.size()));
  out.resize(
      static_cast<std::size_t>(feed(utf8, out.data() + start) - out.data()));
}

void Utf8ToGbkStream::finish(std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + capacityFor(0));
  out.resize(static_cast<std::size_t>(finish(out.data() + start) - out.data()));
}

bool gbkHolds(char32_t c) {
  return (c >= 0x01 && c <= 0x7F) || (c <= 0xFFFF && kGbkOfCodePoint[c] != 0);
}

char* writeUtf8(char32_t c, char* out) {
  assert(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF));
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

void appendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, static_cast<std::size_t>(writeUtf8(c, bytes) - bytes));
}

bool isUtf8(std::string_view bytes) {
  char32_t c = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = decodeUtf8(bytes, i, c);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

bool isWellFormedGbk(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead == 0) return false;
    if (lead < 0x80) continue;
    if (i + 1 == bytes.size()) return false;
    const auto trail = static_cast<unsigned char>(bytes[++i]);
    if (decodePair(lead, trail) == 0) return false;
  }
  return true;
}

}  // namespace calvane
