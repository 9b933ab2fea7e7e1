// The encodings Calvane reads text files in (a source text opened or dropped
// into the window, the draft): UTF-8 with or without a byte-order mark,
// UTF-16 with a byte-order mark (either byte order), and GBK. The encoding is
// told from the bytes alone:
//
//  - "EF BB BF": UTF-8; the rest must be valid UTF-8.
//  - "FF FE" / "FE FF": UTF-16, little / big endian; the rest must be whole
//    16-bit units with every surrogate paired.
//  - otherwise UTF-8 when the bytes are valid UTF-8 (pure ASCII included),
//    else GBK when they are well-formed GBK (gbk_codec.h), else GB18030
//    when they are GB18030 throughout (gb18030.h: GBK and the characters
//    it cannot hold).
//
// Whatever the encoding, a text holding the character U+0000 is no text
// (a binary file, or UTF-32) and is not decoded. GBK text that happens to be
// valid UTF-8 is read as UTF-8; real Chinese GBK text almost never is, since
// most of its lead bytes (0xB0..0xBF, 0xF8..0xFE) can begin no UTF-8
// sequence.
//
// Pure functions; thread-safe.
#ifndef CALVANE_TEXT_TEXT_FILE_H_
#define CALVANE_TEXT_TEXT_FILE_H_

#include <optional>
#include <string>
#include <string_view>

namespace calvane {

enum class TextEncoding { kUtf8, kUtf16LE, kUtf16BE, kGbk, kGb18030 };

struct DecodedText {
  std::string utf8;  // without the byte-order mark
  TextEncoding encoding = TextEncoding::kUtf8;
};

// The text of a file's bytes as UTF-8, or nothing when the bytes are none of
// the encodings above (see there) or hold U+0000.
[[nodiscard]] std::optional<DecodedText> decodeTextFile(std::string_view bytes);

}  // namespace calvane

#endif  // CALVANE_TEXT_TEXT_FILE_H_
