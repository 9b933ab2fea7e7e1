// Characters GBK cannot hold, carried through the conversion: the GB18030
// codec against the C library's iconv, and the streaming conversion cut at
// every place against the whole text, in every traditional way.
#include "text/carried_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "convert/pages/conversion_stream.h"
#include "convert/pages/gb18030_pages.h"
#include "convert/pages/utf8_pages.h"
#include "tests/core/test_util.h"
#include "text/gb18030.h"
#include "text/gbk_codec.h"

namespace calvane {
namespace {

std::string gb18030Of(char32_t c) {
  char bytes[4];
  return std::string(bytes, writeGb18030(c, bytes));
}

// The GBK text and the carried characters a GB18030 text reads as, fed in
// the given pieces.
std::string readGb18030(const std::vector<std::string_view>& pieces,
                        CarriedCharacters& carried, int64_t* replaced) {
  Gb18030ToGbkStream stream(carried);
  std::string out;
  for (std::string_view piece : pieces) {
    const std::size_t at = out.size();
    out.resize(at + Gb18030ToGbkStream::capacityFor(piece.size()));
    out.resize(static_cast<std::size_t>(stream.feed(piece, out.data() + at) -
                                        out.data()));
  }
  const std::size_t at = out.size();
  out.resize(at + Gb18030ToGbkStream::capacityFor(0));
  out.resize(
      static_cast<std::size_t>(stream.finish(out.data() + at) - out.data()));
  *replaced = stream.replaced();
  return out;
}

TEST(Gb18030Test, EveryCharacterAsIconvWritesItAndBack) {
  int64_t unencodable = 0;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string utf32 = {static_cast<char>(c >> 24),
                               static_cast<char>(c >> 16),
                               static_cast<char>(c >> 8), static_cast<char>(c)};
    const std::string expected =
        testing::iconvText("GB18030", "UTF-32BE", utf32);
    const std::string ours = gb18030Of(c);
    if (expected.empty()) {
      // The C library leaves a few private-use characters without a code.
      EXPECT_EQ(ours, "\xA1\xFE") << std::hex << unsigned{c};
      ++unencodable;
      continue;
    }
    ASSERT_EQ(ours, expected) << std::hex << unsigned{c};
    if (c < 0x80 || c == 0xFEFF || c == '\r' || c == '\n') continue;
    CarriedCharacters carried;
    int64_t replaced = 0;
    const std::string gbk = readGb18030({ours}, carried, &replaced);
    ASSERT_EQ(replaced, 0);
    if (gbk == kStandIn) {
      ASSERT_EQ(carried.pop(), c) << std::hex << unsigned{c};
    } else {
      ASSERT_EQ(gbkToUtf8(gbk), testing::iconvText("UTF-8", "UTF-32BE", utf32));
    }
  }
  EXPECT_LT(unencodable, 100);
}

TEST(Gb18030Test, BytesThatAreNoCharacterBecomeTheMark) {
  const struct {
    std::string_view in;
    std::string_view gbk;
    int64_t replaced;
  } cases[] = {
      {"\x84\x31\x95\x33"
       "a",
       "a", 0},                               // the byte order mark
      {"a\x84\x31\x95\x33", "a\xFE\xFE", 0},  // U+FEFF later is carried
      {"\x80", "\xA1\xFE", 1},
      {"\xFF", "\xA1\xFE", 1},
      {"\x81\x30",
       "\xA1\xFE"
       "0",
       1},                           // a four-byte code cut by the end
      {"\x81\x20", "\xA1\xFE ", 1},  // a lead byte before a space
      {"\x81", "\xA1\xFE", 1},
      {"\xE3\x32\x9A\x36", "\xA1\xFE", 1},  // beyond U+10FFFF
      {"a\rb\nc\r\n", "a\r\nb\r\nc\r\n", 0},
      {std::string_view("\0", 1), "\xA1\xFE", 1},
  };
  for (const auto& c : cases) {
    CarriedCharacters carried;
    int64_t replaced = 0;
    EXPECT_EQ(readGb18030({c.in}, carried, &replaced), c.gbk) << c.in;
    EXPECT_EQ(replaced, c.replaced) << c.in;
  }
}

// A text with every kind of character GBK cannot hold, among characters
// the traditional ways change: Extension A, B and G, "・", an emoji, the
// private-use characters of GBK's first user-defined code and of the
// stand-in's own code, and the euro sign, shown half-width.
constexpr std::string_view kRareText =
    "简体䕷𠀀中文・\r\n😀后\xEE\x80\x80发\xEE\x93\x85𰀀€\\\\头"
    "发"
    "\n"
    "里"
    "面"
    "干"
    "净";

struct Output {
  std::string bytes;
  std::size_t carriedLeft = 0;
};

// kRareText in encoding (UTF-8 or GB18030) read and converted in the
// pieces that cuts give, written in that encoding.
Output convert(std::string_view input, bool gb18030,
               const std::vector<std::size_t>& cuts,
               TraditionalMode traditional, PageShape shape,
               std::string_view borderText = "╔ ═ ╗ ║ │ ║ ╚ ═ ╝ ╤ ╧") {
  class Sink : public PageSink {
   public:
    Sink(PageShape shape, const BorderSet& border, bool gb18030)
        : utf8(shape, border), gb(shape, border), gb18030(gb18030) {}
    bool takePages(std::string_view pages, int64_t count) override {
      std::string bytes(
          std::max(utf8.capacityFor(count), gb.capacityFor(count)), '\0');
      bytes.resize(gb18030 ? gb.encode(pages, count, bytes.data(), carried)
                           : utf8.encode(pages, count, bytes.data(), &carried));
      out += bytes;
      return true;
    }
    Utf8Pages utf8;
    Gb18030Pages gb;
    bool gb18030;
    CarriedCharacters carried;
    std::string out;
  };
  const BorderSet border = *parseBorderSet(utf8ToGbk(borderText).text);
  Sink sink(shape, border, gb18030);
  ConversionStream stream(shape, border, traditional, sink);
  Utf8ToGbkStream utf8;
  utf8.carryInto(&sink.carried);
  Gb18030ToGbkStream gb(sink.carried);
  std::size_t from = 0;
  std::string block;
  for (std::size_t k = 0; k <= cuts.size(); ++k) {
    const std::size_t to = k < cuts.size() ? cuts[k] : input.size();
    const std::string_view piece = input.substr(from, to - from);
    block.assign(2 * (piece.size() + 4), '\0');
    block.resize(
        static_cast<std::size_t>((gb18030 ? gb.feed(piece, block.data())
                                          : utf8.feed(piece, block.data())) -
                                 block.data()));
    EXPECT_TRUE(stream.feed(block));
    from = to;
  }
  block.assign(16, '\0');
  block.resize(static_cast<std::size_t>(
      (gb18030 ? gb.finish(block.data()) : utf8.finish(block.data())) -
      block.data()));
  EXPECT_TRUE(stream.feed(block));
  EXPECT_TRUE(stream.finish());
  return {sink.out, sink.carried.size()};
}

TEST(CarriedCharactersTest, StreamCutAnywhereGivesTheWholeTextsPages) {
  const std::string gb18030 = testing::iconvText("GB18030", "UTF-8", kRareText);
  ASSERT_FALSE(gb18030.empty());
  for (const TraditionalMode mode :
       {TraditionalMode::kOff, TraditionalMode::kCharacters,
        TraditionalMode::kWords, TraditionalMode::kTaiwan,
        TraditionalMode::kHongKong}) {
    for (const bool isGb18030 : {false, true}) {
      const std::string& input = isGb18030 ? gb18030 : std::string(kRareText);
      const Output whole = convert(input, isGb18030, {}, mode, PageShape{3, 4});
      EXPECT_EQ(whole.carriedLeft, 0u);
      for (std::size_t cut = 1; cut < input.size(); ++cut) {
        ASSERT_EQ(convert(input, isGb18030, {cut}, mode, PageShape{3, 4}).bytes,
                  whole.bytes)
            << "cut at " << cut << ", way " << static_cast<int>(mode);
      }
      // One byte at a time, too.
      std::vector<std::size_t> everywhere;
      for (std::size_t cut = 1; cut < input.size(); ++cut)
        everywhere.push_back(cut);
      EXPECT_EQ(
          convert(input, isGb18030, everywhere, mode, PageShape{3, 4}).bytes,
          whole.bytes);
      if (isGb18030) {
        EXPECT_EQ(testing::iconvText("UTF-8", "GB18030", whole.bytes),
                  convert(kRareText, false, {}, mode, PageShape{3, 4}).bytes);
      }
    }
  }
}

TEST(CarriedCharactersTest, EveryTraditionalWayLeavesThemInTheirPlaces) {
  // One column a page: the cells come out in the order of the text.
  const std::string utf8(kRareText);
  for (const TraditionalMode mode :
       {TraditionalMode::kOff, TraditionalMode::kCharacters,
        TraditionalMode::kWords, TraditionalMode::kTaiwan,
        TraditionalMode::kHongKong}) {
    const std::string out =
        convert(utf8, false, {}, mode, PageShape{1, 40}).bytes;
    std::string rare;
    for (std::string_view c : {"䕷", "𠀀", "・", "😀", "\xEE\x80\x80",
                               "\xEE\x93\x85", "𰀀", "€ "}) {
      const std::size_t at = out.find(c);
      ASSERT_NE(at, std::string::npos) << c;
      rare += out.substr(at, c.size());
    }
    EXPECT_EQ(rare, "䕷𠀀・😀\xEE\x80\x80\xEE\x93\x85𰀀€ ");
    EXPECT_LT(out.find("䕷"), out.find("𠀀"));
    EXPECT_LT(out.find("\xEE\x93\x85"), out.find("𰀀"));
  }
}

// s with every occurrence of each of from replaced by to.
std::string replaced(std::string s, const std::vector<std::string_view>& from,
                     std::string_view to) {
  for (std::string_view f : from) {
    for (std::size_t at = s.find(f); at != std::string::npos;
         at = s.find(f, at + to.size())) {
      s.replace(at, f.size(), to);
    }
  }
  return s;
}

TEST(CarriedCharactersTest, FramesOfAnyWidthKeepThemInTheirCells) {
  // Symbols of one to four bytes, odd widths among them, and a divider
  // whose trail byte is FE ("〓", A1 FE): each character stands exactly where
  // an ideograph GBK holds would stand in its place.
  const std::vector<std::string_view> rare = {
      "䕷", "𠀀", "・", "😀", "\xEE\x80\x80", "\xEE\x93\x85", "𰀀", "€ ", "€"};
  const std::string plainText = replaced(std::string(kRareText), rare, "中");
  for (const char* borderText :
       {"+ -- + | ¦| ║ + ═ + - ╧x", "a b c d 〓 f g h i j k"}) {
    for (const bool isGb18030 : {false, true}) {
      const std::string input =
          isGb18030 ? testing::iconvText("GB18030", "UTF-8", kRareText)
                    : std::string(kRareText);
      const std::string out =
          convert(input, isGb18030, {}, TraditionalMode::kOff, PageShape{3, 4},
                  borderText)
              .bytes;
      const std::string asUtf8 =
          isGb18030 ? testing::iconvText("UTF-8", "GB18030", out) : out;
      EXPECT_EQ(replaced(asUtf8, rare, "中"),
                convert(plainText, false, {}, TraditionalMode::kOff,
                        PageShape{3, 4}, borderText)
                    .bytes)
          << borderText;
    }
  }
}

}  // namespace
}  // namespace calvane
