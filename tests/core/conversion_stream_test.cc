#include "convert/pages/conversion_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/pages/page_frame.h"
#include "convert/pages/utf8_pages.h"
#include "tests/core/test_util.h"

namespace calvane {
namespace {

using ::calvane::testing::gbk;
using ::calvane::testing::utf8;

BorderSet doubleLine() { return *parseBorderSet(builtInBorders()[0].text); }

class Collector : public PageSink {
 public:
  explicit Collector(int stopAfter = -1) : stopAfter_(stopAfter) {}
  bool takePages(std::string_view pages, int64_t count) override {
    text += pages;
    pageCount += count;
    ++batches;
    return batches != stopAfter_;
  }
  std::string text;
  int64_t pageCount = 0;
  int batches = 0;

 private:
  int stopAfter_;
};

std::string inBlocks(const std::vector<std::string>& blocks, PageShape shape,
                     TraditionalMode traditional) {
  Collector pages;
  ConversionStream stream(shape, doubleLine(), traditional, pages);
  for (const std::string& b : blocks) EXPECT_TRUE(stream.feed(b));
  EXPECT_TRUE(stream.finish());
  return pages.text;
}

std::string whole(std::string_view text, PageShape shape,
                  TraditionalMode traditional = TraditionalMode::kOff) {
  const ConversionResult r =
      convertToPages(text, traditional, shape, doubleLine());
  EXPECT_EQ(r.outcome, ConversionResult::Outcome::kDone);
  return r.pages.bytes();
}

// Every place where a byte decides what the one before it is, cut between
// the two, and every way a text can end there.
TEST(ConversionStreamTest, CutsBetweenBytesThatBelongTogether) {
  const std::vector<std::vector<std::string>> cases = {
      {"\xD2", "\xBB"},           // 一 cut between lead and trail
      {"\\", "\\"},               // a backslash pair: one ＼
      {"\\", "'"},                // backslash and apostrophe: one ＇
      {"\\", "a"},                // a lone backslash: ＼ then ａ
      {"\\\\", "\\", "\\", "'"},  // two pairs, then a lone apostrophe
      {"a\r", "\nb"},             // a paragraph break cut in two
      {"a\r", "", "\nb"},         // with an empty block between
      {"a\r", "b"},               // a lone CR is a blank cell
      {"a\r"},                    // ... also at the very end
      {"a\\"},                    // a lone backslash at the end
      {"a\xD2"},                  // a lone lead byte at the end: no cell
      {"\xD2"},                   // ... and the only byte: a blank column
      {"a\r\n"},                  // no empty paragraph after the last break
      {"a\r\n", "\r\n"},          // but one between two breaks
      {"", "", ""},               // no text: no pages
  };
  for (const auto& blocks : cases) {
    std::string text;
    for (const std::string& b : blocks) text += b;
    for (const PageShape shape : {PageShape{1, 1}, PageShape{2, 3}}) {
      for (const TraditionalMode mode :
           {TraditionalMode::kOff, TraditionalMode::kCharacters,
            TraditionalMode::kWords, TraditionalMode::kTaiwan}) {
        EXPECT_EQ(inBlocks(blocks, shape, mode), whole(text, shape, mode))
            << utf8(text) << " " << shape.columnsPerPage << " "
            << static_cast<int>(mode);
      }
    }
  }
  EXPECT_EQ(whole("", {2, 3}), "");
  EXPECT_EQ(utf8(whole("\xD2", {1, 2})), "╔═╗\r\n║　║\r\n║　║\r\n╚═╝\r\n");
  EXPECT_EQ(utf8(whole("\\\\\\\\\\'", {1, 3})),
            "╔═╗\r\n║＼║\r\n║＼║\r\n║＇║\r\n╚═╝\r\n");
}

// The character table is folded into the stream's own tables, the ways by
// words run in front of it; either way the traditional step comes first,
// also for a word cut between blocks.
TEST(ConversionStreamTest, TraditionalCharactersComeFirst) {
  EXPECT_EQ(utf8(whole(gbk("“这个书”"), {1, 4}, TraditionalMode::kCharacters)),
            "╔═╗\r\n║﹃║\r\n║這║\r\n║個║\r\n║書║\r\n╚═╝\r\n"
            "╔═╗\r\n║﹄║\r\n║　║\r\n║　║\r\n║　║\r\n╚═╝\r\n");
  const std::string hair = gbk("头发").bytes();
  EXPECT_EQ(utf8(inBlocks({hair.substr(0, 3), hair.substr(3)}, {1, 2},
                          TraditionalMode::kWords)),
            "╔═╗\r\n║頭║\r\n║髮║\r\n╚═╝\r\n");
}

// Pages come in batches of whole pages; a sink that says stop gets nothing
// more, and the stream says so to its caller.
TEST(ConversionStreamTest, BatchesOfWholePagesUntilTheSinkSaysStop) {
  std::string text;
  for (int i = 0; i < 50000; ++i) text += gbk("春江潮水连海平").bytes();
  Collector all;
  {
    ConversionStream stream({10, 10}, doubleLine(), TraditionalMode::kOff, all);
    ASSERT_TRUE(stream.feed(text));
    ASSERT_TRUE(stream.finish());
    EXPECT_EQ(stream.pagesHandedOut(), all.pageCount);
    EXPECT_EQ(static_cast<int64_t>(all.text.size()),
              all.pageCount * stream.pageBytes());
  }
  ASSERT_GT(all.batches, 2);
  EXPECT_EQ(all.pageCount, 3500);  // 350,000 characters, 100 a page

  Collector stopping(/*stopAfter=*/2);
  ConversionStream stream({10, 10}, doubleLine(), TraditionalMode::kOff,
                          stopping);
  EXPECT_FALSE(stream.feed(text));
  EXPECT_FALSE(stream.feed(text));
  EXPECT_FALSE(stream.finish());
  EXPECT_EQ(stopping.batches, 2);
  EXPECT_EQ(stopping.text, all.text.substr(0, stopping.text.size()));
}

// The UTF-8 of whole pages, frame pieces converted once and cells one by
// one, is what converting the page text character by character gives, with
// symbols of any width and cells of two- and three-byte UTF-8.
TEST(ConversionStreamTest, Utf8PagesAsTheCodecWritesThem) {
  const std::string text =
      gbk("αβ§一二三四五六七八九十ā“引”\r\n\r\n乙").bytes() + "\xA2\xA0\x81";
  for (const char* borderText :
       {"╔ ═ ╗ ║ │ ║ ╚ ═ ╝ ╤ ╧", "+ -- + | ¦| ║ + ═ + - ╧x",
        " a b c d e f g h i j"}) {
    const BorderSet border = *parseBorderSet(gbk(borderText));
    for (const PageShape shape : {PageShape{1, 1}, PageShape{3, 4}}) {
      const ConversionResult r =
          convertToPages(text, TraditionalMode::kOff, shape, border);
      ASSERT_EQ(r.outcome, ConversionResult::Outcome::kDone);
      Utf8Pages utf8(shape, border);
      const int64_t pages = static_cast<int64_t>(r.pages.size()) /
                            FrameGeometry(shape, border).pageLength;
      ASSERT_GT(pages, 0);
      std::string out(utf8.capacityFor(pages), '\0');
      out.resize(utf8.encode(r.pages, pages, out.data()));
      EXPECT_EQ(out, gbkToUtf8(r.pages)) << borderText;
    }
  }
}

}  // namespace
}  // namespace calvane
