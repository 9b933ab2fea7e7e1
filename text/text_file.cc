/*
 * Decodes a file's bytes to UTF-8 by trying the encodings in a fixed order: a UTF-16 mark first,
 * then, once any 0x00 byte is refused, UTF-8 with or without its mark, then well-formed GBK, and
 * GB18030 last.
 */
#include "text/text_file.h"

#include <cstddef>

#include "text/gb18030.h"
#include "text/gbk_codec.h"

namespace calvane {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

// UTF-16 units (after the mark) as UTF-8; nothing for an odd byte count, an
// unpaired surrogate or U+0000.
std::optional<std::string> utf16ToUtf8(std::string_view bytes,
                                       bool littleEndian) {
  // An odd count leaves a half unit at the end.
  if (bytes.size() % 2 != 0) return std::nullopt;
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return littleEndian ? (b << 8 | a) : (a << 8 | b);
  };
  std::string out;
  // Each 16-bit unit gives at most three UTF-8 bytes, which is 1.5 per input byte.
  out.reserve(bytes.size() * 3 / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c == 0 || (c >= 0xDC00 && c <= 0xDFFF)) return std::nullopt;
    if (c >= 0xD800 && c <= 0xDBFF) {
      // A high surrogate in the last unit has no low surrogate to pair with.
      if (i + 2 >= bytes.size()) return std::nullopt;
      const char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // For example, D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      // Together with the loop's own step, this passes both units of the pair.
      i += 2;
    }
    appendUtf8(out, c);
  }
  return out;
}

}  // namespace

std::optional<DecodedText> decodeTextFile(std::string_view bytes) {
  if (bytes.starts_with(kUtf16LEMark) || bytes.starts_with(kUtf16BEMark)) {
    const bool little = bytes.starts_with(kUtf16LEMark);
    std::optional<std::string> text = utf16ToUtf8(bytes.substr(2), little);
    if (!text) return std::nullopt;
    return DecodedText{std::move(*text), little ? TextEncoding::kUtf16LE
                                                : TextEncoding::kUtf16BE};
  }
  // From here on a 0x00 byte can only be the character U+0000.
  if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
  const bool marked = bytes.starts_with(kUtf8Mark);
  if (marked) bytes.remove_prefix(kUtf8Mark.size());
  if (isUtf8(bytes))
    return DecodedText{std::string(bytes), TextEncoding::kUtf8};
  // A UTF-8 mark before bytes that are not UTF-8 is refused, not read as GBK.
  if (marked) return std::nullopt;
  if (isWellFormedGbk(bytes))
    return DecodedText{gbkToUtf8(bytes), TextEncoding::kGbk};
  std::optional<std::string> text = gb18030ToUtf8(bytes);
  if (!text) return std::nullopt;
  return DecodedText{std::move(*text), TextEncoding::kGb18030};
}

}  // namespace calvane
