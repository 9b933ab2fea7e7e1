// Telling a text file's encoding from its bytes, and the UTF-8 and GBK
// validity checks it rests on.
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "text/gbk_codec.h"

namespace calvane {
namespace {

using namespace std::string_literals;

// "中文" in each encoding: UTF-8 E4 B8 AD E6 96 87, UTF-16 U+4E2D U+6587,
// GBK D6 D0 CE C4 (code page 936).
constexpr std::string_view kChineseUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";

TEST(TextFileTest, TellsEachEncodingAndDecodesIt) {
  struct Case {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
    std::string utf8;
  } const cases[] = {
      {"empty", "", TextEncoding::kUtf8, ""},
      {"ASCII", "ab\r\nc", TextEncoding::kUtf8, "ab\r\nc"},
      {"UTF-8", std::string(kChineseUtf8), TextEncoding::kUtf8,
       std::string(kChineseUtf8)},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + std::string(kChineseUtf8),
       TextEncoding::kUtf8, std::string(kChineseUtf8)},
      {"only the UTF-8 mark", "\xEF\xBB\xBF", TextEncoding::kUtf8, ""},
      {"UTF-16LE", "\xFF\xFE\x2D\x4E\x87\x65\n\0"s, TextEncoding::kUtf16LE,
       std::string(kChineseUtf8) + "\n"},
      {"UTF-16BE", "\xFE\xFF\x4E\x2D\x65\x87"s, TextEncoding::kUtf16BE,
       std::string(kChineseUtf8)},
      // U+1F600 as the pair D83D DE00, UTF-8 F0 9F 98 80.
      {"UTF-16LE surrogate pair", "\xFF\xFE\x3D\xD8\x00\xDE"s,
       TextEncoding::kUtf16LE, "\xF0\x9F\x98\x80"},
      {"GBK", "\xD6\xD0\xCE\xC4\r\n", TextEncoding::kGbk,
       std::string(kChineseUtf8) + "\r\n"},
      // 中 and U+20000, which GBK cannot hold, as 95 32 82 36.
      {"GB18030", "\xD6\xD0\x95\x32\x82\x36\n", TextEncoding::kGb18030,
       "中𠀀\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<DecodedText> decoded = decodeTextFile(c.bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->encoding, c.encoding);
    EXPECT_EQ(decoded->utf8, c.utf8);
  }
}

TEST(TextFileTest, RefusesWhatIsNoTextInAnyOfThem) {
  struct Case {
    const char* what;
    std::string bytes;
  } const cases[] = {
      {"NUL byte", "ab\0c"s},
      {"UTF-16 with U+0000", "\xFF\xFE\x41\x00\x00\x00"s},
      {"UTF-32LE", "\xFF\xFE\x00\x00\x41\x00\x00\x00"s},
      {"UTF-16 odd length", "\xFF\xFE\x41\x00\x42"s},
      {"UTF-16 lone high surrogate", "\xFE\xFF\xD8\x3D\x00\x41"s},
      {"UTF-16 lone low surrogate", "\xFE\xFF\xDE\x00"s},
      {"UTF-8 mark before GBK", "\xEF\xBB\xBF\xD6\xD0"s},
      {"lone GBK lead byte at the end", "\xD6\xD0\xCE"s},
      // 81 7F: a pair neither GBK nor GB18030 defines (A1 40, which code
      // page 936 leaves undefined, is a user-defined code of GB18030).
      {"undefined pair", "\x81\x7F"s},
      {"0xFF",
       "a\xFF"
       "b"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(decodeTextFile(c.bytes).has_value());
  }
}

TEST(TextFileTest, Utf8AndGbkValidity) {
  EXPECT_TRUE(isUtf8(""));
  EXPECT_TRUE(isUtf8("\xF4\x8F\xBF\xBF"));   // U+10FFFF
  EXPECT_FALSE(isUtf8("\xC0\x80"));          // overlong U+0000
  EXPECT_FALSE(isUtf8("\xED\xA0\x80"));      // surrogate D800
  EXPECT_FALSE(isUtf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
  EXPECT_FALSE(isUtf8("\xE4\xB8"));          // cut short
  EXPECT_TRUE(isWellFormedGbk("a\xD6\xD0"));
  EXPECT_FALSE(isWellFormedGbk("\x80"));  // the euro byte is no character here
  EXPECT_FALSE(isWellFormedGbk("\xD6\x7F"));  // 0x7F is no trail byte
  EXPECT_FALSE(isWellFormedGbk("a\0"s));
}

}  // namespace
}  // namespace calvane
