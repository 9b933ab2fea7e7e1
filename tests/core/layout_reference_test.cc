// The fast normalisation and layout against a slow, literal rendering of
// the row-by-row substitution and the cell-by-cell placement: rebuild the
// text for every replacement and every placed character, exactly as the
// algorithms read, with two repairs (every paragraph is widened and its
// control characters made "　" before it is padded, so no cell is ever half
// a character). Both must agree on every text. The break rules, which keep
// marks off the edges of columns, have a slow rendering of their own: each
// paragraph cut into columns by moving every column's end up while it
// breaks the rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "convert/break_rules.h"
#include "convert/conversion.h"
#include "convert/normalise.h"
#include "convert/pages/border_set.h"
#include "convert/pages/conversion_stream.h"
#include "convert/pages/page_layout.h"
#include "convert/traditional/traditional.h"
#include "tests/core/test_util.h"
#include "text/numbers.h"
#include "text/text_ops.h"

namespace calvane {
namespace {

using ::calvane::testing::builtIn;
using ::calvane::testing::gbk;
using ::calvane::testing::utf8;

const std::string kIdeographicSpace = "\xA1\xA1";

// --- The slow rendering -------------------------------------------------

GbkText slowNormalise(std::string_view input) {
  GbkText text(input);
  for (const Substitution& row : substitutionTable()) {
    int32_t start = 1;
    for (;;) {
      const int32_t pos = find(text, row.pattern, start);
      if (pos == -1) break;
      text = replaceAt(text, pos, byteLength(row.pattern), row.replacement);
      start = pos + byteLength(row.replacement);
    }
  }
  int32_t start = 1;
  for (;;) {
    const int32_t pos = find(text, " ", start);
    if (pos == -1) break;
    text = replaceAt(text, pos, 1, toFullWidth(" "));
    start = pos + 2;
  }
  return text;
}

// toFullWidth, then every one-byte character that is left becomes "　".
GbkText slowWiden(std::string_view paragraph) {
  GbkText wide = toFullWidth(paragraph);
  int32_t pos = 1;
  while (pos <= byteLength(wide)) {
    const auto b = static_cast<unsigned char>(wide.view()[pos - 1]);
    if (b >= 0x80) {
      pos += 2;
    } else {
      wide = replaceAt(wide, pos, 1, kIdeographicSpace);
      pos += 2;
    }
  }
  return wide;
}

bool countsAsZero(double x) { return std::fabs(x) <= kTolerance; }

GbkText slowJoin(const TextList& paragraphs, PageShape shape) {
  const double chars = shape.charsPerColumn;
  GbkText joined;
  for (const GbkText& raw : paragraphs) {
    const GbkText p = slowWiden(raw);
    if (byteLength(p) == 0) {
      joined = concat({joined, toFullWidth(blanks(shape.charsPerColumn))});
      continue;
    }
    const double length = byteLength(p) / 2.0;
    const double rem = mod(length, chars);
    if (countsAsZero(rem)) {
      joined = concat({joined, p});
    } else {
      const int32_t k = truncToInt(chars - rem);
      joined = concat({joined, p, toFullWidth(blanks(k))});
    }
  }
  return joined;
}

int64_t slowPageCount(std::string_view joined, PageShape shape) {
  const double n = byteLength(joined) / 2.0;
  const double cap = double{1} * shape.charsPerColumn * shape.columnsPerPage;
  if (countsAsZero(mod(n, cap))) return truncToInt(n / cap);
  return floorToInt(n / cap) + 1;
}

GbkText frameLine(const GbkText& first, std::string_view middle,
                  const GbkText& join, const GbkText& last, int32_t cols) {
  GbkText line = first;
  for (int32_t c = 1; c <= cols; ++c) {
    line = concat({line, middle});
    if (c < cols) line = concat({line, join});
  }
  return concat({line, last, "\r\n"});
}

// The second form of the cell position: real numbers, then truncation.
int32_t slowCellPosition(int32_t p, int32_t c, int32_t r, PageShape shape) {
  const double cols = shape.columnsPerPage;
  const double chars = shape.charsPerColumn;
  return truncToInt((cols + 1) * (r + (chars + 1) * (p - 1) + 1) * 4 - 4 * c -
                    1 + (p - 1) * (cols + 1) * 4);
}

// The joined text with the break rules: each widened paragraph cut into
// columns one at a time. A column takes up to chars cells; while the cell
// after its end is a closing mark or its last cell an opening one, its end
// moves up a cell, keeping at least one; where no end keeps the rule the
// column stays full. Each column is padded to chars cells.
GbkText slowJoinAvoidingMarks(const TextList& paragraphs, PageShape shape) {
  const int32_t chars = shape.charsPerColumn;
  const GbkText blank = toFullWidth(blanks(1));
  std::string joined;  // appended to, so that long texts take no time
  for (const GbkText& raw : paragraphs) {
    const GbkText p = slowWiden(raw);
    const int32_t n = byteLength(p) / 2;
    auto cell = [&](int32_t i) { return mid(p, 2 * i + 1, 2); };  // from 0
    if (n == 0) joined += toFullWidth(blanks(chars)).bytes();
    for (int32_t start = 0; start < n;) {
      int32_t end = std::min(start + chars, n);
      auto breaksRule = [&](int32_t e) {
        return e < n && (isClosingMark(cell(e)) || isOpeningMark(cell(e - 1)));
      };
      while (end > start + 1 && breaksRule(end)) --end;
      if (breaksRule(end)) end = std::min(start + chars, n);
      for (int32_t i = start; i < end; ++i) joined += cell(i).bytes();
      for (int32_t i = end - start; i < chars; ++i) joined += blank.bytes();
      start = end;
    }
  }
  return GbkText(std::move(joined));
}

// REQUIRES: every symbol of border is two bytes.
GbkText slowLayout(const TextList& paragraphs, PageShape shape,
                   const BorderSet& b,
                   ColumnBreaks breaks = ColumnBreaks::kAnywhere) {
  const int32_t cols = shape.columnsPerPage;
  const int32_t chars = shape.charsPerColumn;
  const GbkText joined = breaks == ColumnBreaks::kAvoidMarks
                             ? slowJoinAvoidingMarks(paragraphs, shape)
                             : slowJoin(paragraphs, shape);
  const int64_t pages = slowPageCount(joined, shape);
  const GbkText blank = toFullWidth(blanks(1));
  GbkText text;
  for (int64_t p = 0; p < pages; ++p) {
    text = concat(
        {text, frameLine(b.topLeft, b.top, b.topJoin, b.topRight, cols)});
    for (int32_t r = 0; r < chars; ++r) {
      text = concat({text, frameLine(b.left, blank, b.divider, b.right, cols)});
    }
    text = concat({text, frameLine(b.bottomLeft, b.bottom, b.bottomJoin,
                                   b.bottomRight, cols)});
  }
  int32_t n = 0;
  for (int32_t p = 1; p <= pages; ++p) {
    for (int32_t c = 1; c <= cols; ++c) {
      for (int32_t r = 1; r <= chars; ++r) {
        ++n;
        const GbkText s = mid(joined, 2 * n - 1, 2);
        if (s.empty()) break;
        text = replaceAt(text, slowCellPosition(p, c, r, shape), 2, s);
      }
    }
  }
  return text;
}

// --- Inputs -------------------------------------------------------------

// Random texts built from the kinds of character that matter here.
class TextMaker {
 public:
  explicit TextMaker(uint32_t seed) : rng_(seed) {}

  std::string text(int maxPieces) {
    std::string t;
    const int pieces = pick(maxPieces + 1);
    for (int i = 0; i < pieces; ++i) t += piece();
    if (pick(8) == 0) t += static_cast<char>(0x81 + pick(0x7E));  // lone lead
    return t;
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  std::string piece() {
    static const std::string_view kSpecial[] = {
        "\\",       "\\",       "'",        "'",        "~",  " ",    " ",
        "\r\n",     "\r\n",     "\r",       "\n",       "\t", "\x1B", "\x7F",
        "\x01",     ".",        "$",        "<",        "=",  "^",    "|",
        "\xA1\xAB",  // ～
        "\xA3\xBC",  // ＜
        "\xA3\xBD",  // ＝
        "\xA1\xAD",  // …
        "\xA1\xB0",  // “
        "\xA1\xA1",  // 　
        "\x81\x5C",  // trail bytes that are ASCII codes
        "\x81\x27", "\x95\x20", "\x85\x65", "\xA3\x7C",
    };
    switch (pick(4)) {
      case 0:
        return std::string(kSpecial[pick(std::size(kSpecial))]);
      case 1:
        return std::string(1, static_cast<char>(0x20 + pick(0x5F)));
      case 2: {  // any pair below the 0xFF lead the placeholders use
        std::string pair(1, static_cast<char>(0x80 + pick(0x7F)));
        pair += static_cast<char>(1 + pick(0xFF));
        return pair;
      }
      default:  // common GBK characters
        return std::string{static_cast<char>(0xB0 + pick(0x28)),
                           static_cast<char>(0xA1 + pick(0x5E))};
    }
  }

  std::mt19937 rng_;
};

// Random texts thick with the marks the break rules move, horizontal
// (which the normalisation turns vertical) and vertical, between a few
// characters and paragraph breaks.
std::string markedText(TextMaker& maker, int maxPieces) {
  static const std::string_view kPieces[] = {
      "\xD6\xD0", "\xCE\xC4", "\xD7\xD6",  // 中 文 字
      "\xA1\xA3",                          // 。
      "\xA3\xAC",                          // ，
      "\xA1\xA2",                          // 、
      "\xA3\xBF",                          // ？
      "\xA1\xB0",                          // “
      "\xA1\xB1",                          // ”
      "\xA1\xB6",                          // 《
      "\xA1\xB7",                          // 》
      "\xA6\xE8",                          // ﹁
      "\xA6\xE9",                          // ﹂
      "(",        ")",        ",",        ".", "!", "\r\n", " ", "\t",
  };
  std::string t;
  const int pieces = maker.pick(maxPieces + 1);
  for (int i = 0; i < pieces; ++i) t += kPieces[maker.pick(std::size(kPieces))];
  return t;
}

// The cells of column c (from the right, from 1) of page p of a page text
// drawn with two-byte symbols, top to bottom.
std::vector<std::string> columnCells(std::string_view pages, int64_t p,
                                     int32_t c, PageShape shape) {
  std::vector<std::string> cells;
  for (int32_t r = 1; r <= shape.charsPerColumn; ++r) {
    const auto at = static_cast<std::size_t>(cellPosition(p, c, r, shape) - 1);
    cells.emplace_back(pages.substr(at, 2));
  }
  return cells;
}

// Real Chinese text, one poem or fortune a piece, as GBK with "\r\n" line
// ends (what the converter makes of a UTF-8 file).
std::vector<GbkText> fortunes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::vector<GbkText> pieces;
  std::string line, piece;
  auto flush = [&] {
    if (!piece.empty()) pieces.push_back(gbk(piece));
    piece.clear();
  };
  while (std::getline(in, line)) {
    if (line == "%") {
      flush();
    } else {
      piece += line + "\r\n";
    }
  }
  flush();
  return pieces;
}

// The slow layout, after checking that the fast one gives the same text.
GbkText expectSameLayout(const TextList& paragraphs, PageShape shape,
                         const BorderSet& border, const std::string& what) {
  const GbkText want = slowLayout(paragraphs, shape, border);
  const GbkText got = layoutPages(paragraphs, shape, border);
  EXPECT_EQ(got.bytes(), want.bytes()) << what << "\n" << utf8(want);
  const GbkText joined = slowJoin(paragraphs, shape);
  EXPECT_EQ(joinParagraphs(paragraphs, shape).bytes(), joined.bytes()) << what;
  EXPECT_EQ(pageCount(paragraphs, shape), slowPageCount(joined, shape)) << what;
  EXPECT_EQ(pageCount(joined, shape), slowPageCount(joined, shape)) << what;
  return want;
}

// Collects the pages of a stream, checking that each batch is whole pages.
class PageCollector : public PageSink {
 public:
  bool takePages(std::string_view pages, int64_t count) override {
    EXPECT_GT(count, 0);
    EXPECT_EQ(pages.size() % static_cast<std::size_t>(count), 0u);
    text += pages;
    return true;
  }
  std::string text;
};

// The pages of text fed to a ConversionStream in blocks of random sizes:
// one byte at a time, a few bytes, or the rest at once.
std::string streamed(std::string_view text, TraditionalMode traditional,
                     PageShape shape, const BorderSet& border, TextMaker& maker,
                     ColumnBreaks breaks = ColumnBreaks::kAnywhere) {
  PageCollector pages;
  ConversionStream stream(shape, border, traditional, pages, breaks);
  const int style = maker.pick(3);
  while (!text.empty()) {
    const std::size_t size =
        style == 0 ? 1
                   : std::min<std::size_t>(text.size(),
                                           1 + maker.pick(style == 1 ? 4 : 64));
    EXPECT_TRUE(stream.feed(text.substr(0, size)));
    text.remove_prefix(size);
  }
  EXPECT_TRUE(stream.finish());
  return pages.text;
}

std::string hex(std::string_view bytes) {
  std::ostringstream out;
  for (unsigned char b : bytes) out << std::hex << int{b} << ' ';
  return out.str();
}

// --- Tests --------------------------------------------------------------

TEST(LayoutReferenceTest, NormaliseMatchesRowByRowOnEveryShortText) {
  // Every byte alone, and every byte pair alone and between the characters
  // that interact with it (backslash runs, apostrophes, tildes).
  std::vector<std::string> texts;
  for (int a = 1; a < 256; ++a) {
    texts.emplace_back(1, static_cast<char>(a));
    for (int b = 1; b < 256; ++b) {
      texts.push_back({static_cast<char>(a), static_cast<char>(b)});
    }
  }
  for (const std::string& t : texts) {
    for (const std::string& text : {t, "\\" + t + "'", "~" + t + "\\\\ "}) {
      ASSERT_EQ(normaliseCharacters(text).bytes(), slowNormalise(text).bytes())
          << hex(text);
    }
  }
}

TEST(LayoutReferenceTest, RandomTextsConvertAsTheSlowRendering) {
  TextMaker maker(20240611);
  for (int i = 0; i < 6000; ++i) {
    const std::string text = maker.text(40);
    const GbkText normalised = normaliseCharacters(text);
    ASSERT_EQ(normalised.bytes(), slowNormalise(text).bytes()) << hex(text);
    const PageShape shape{1 + maker.pick(4), 1 + maker.pick(5)};
    const BorderSet border = builtIn(maker.pick(3));
    const GbkText want =
        expectSameLayout(split(normalised, "\r\n"), shape, border, hex(text));
    if (::testing::Test::HasFailure()) return;
    const ConversionResult got =
        convertToPages(text, TraditionalMode::kOff, shape, border);
    ASSERT_EQ(got.outcome, ConversionResult::Outcome::kDone);
    ASSERT_EQ(got.pages.bytes(), want.bytes()) << hex(text);
    // Fed in blocks cut anywhere, down to one byte a block, the stream
    // gives the same pages.
    ASSERT_EQ(streamed(text, TraditionalMode::kOff, shape, border, maker),
              want.bytes())
        << hex(text);
    // With traditional characters, the character table runs first.
    const GbkText traditional = slowLayout(
        split(slowNormalise(toTraditional(text)), "\r\n"), shape, border);
    ASSERT_EQ(
        streamed(text, TraditionalMode::kCharacters, shape, border, maker),
        traditional.bytes())
        << hex(text);
  }
}

// A frame of any symbol widths is the two-byte frame with every symbol
// swapped for its real one: the content cells are the same and no symbol
// is cut or overwritten.
TEST(LayoutReferenceTest, SymbolsOfAnyWidthKeepEveryCellIntact) {
  BorderSet placeholders;
  for (std::size_t i = 0; i < BorderSet::kSymbolCount; ++i) {
    placeholders.symbol(i) =
        GbkText(std::string{'\xFF', static_cast<char>(0x41 + i)});
  }
  TextMaker maker(7);
  for (int i = 0; i < 3000; ++i) {
    BorderSet border;
    for (std::size_t s = 0; s < BorderSet::kSymbolCount; ++s) {
      // Widths 0 to 4: empty, ASCII, one or two characters, a character
      // between two ASCII bytes.
      static const std::string_view kSymbols[] = {"",
                                                  "+",
                                                  "ab",
                                                  "\xA8\x58",
                                                  "-\xA9\xA6",
                                                  "\xA9\xA6-",
                                                  "\x85\x65\xA8\x54",
                                                  "*\xA9\xA5*"};
      border.symbol(s) = GbkText(kSymbols[maker.pick(std::size(kSymbols))]);
    }
    const TextList paragraphs =
        split(normaliseCharacters(maker.text(30)), "\r\n");
    const PageShape shape{1 + maker.pick(4), 1 + maker.pick(4)};

    const GbkText twoByte = slowLayout(paragraphs, shape, placeholders);
    std::string want;
    for (std::size_t k = 0; k < twoByte.size(); ++k) {
      const char b = twoByte.view()[k];
      if (b == '\xFF') {
        want += border.symbol(
            static_cast<std::size_t>(twoByte.view()[k + 1] - 0x41));
        ++k;
      } else {
        want += b;
        // Cells are whole characters: copy a pair at once so a trail 0xFF
        // is never read as a placeholder.
        if (static_cast<unsigned char>(b) >= 0x80) want += twoByte.view()[++k];
      }
    }
    const GbkText got = layoutPages(paragraphs, shape, border);
    ASSERT_EQ(got.bytes(), want) << formatBorderSet(border).bytes();
    ASSERT_EQ(pageTextSize(pageCount(paragraphs, shape), shape, border),
              static_cast<int64_t>(want.size()));
  }
}

TEST(LayoutReferenceTest, BreakRulesMatchTheSlowRenderingOnRandomTexts) {
  TextMaker maker(1913);
  for (int i = 0; i < 6000; ++i) {
    const std::string text =
        i % 2 == 0 ? markedText(maker, 40) : maker.text(30);
    const PageShape shape{1 + maker.pick(3), 1 + maker.pick(6)};
    const BorderSet border = builtIn(maker.pick(3));
    const TextList paragraphs = split(normaliseCharacters(text), "\r\n");
    const GbkText want =
        slowLayout(paragraphs, shape, border, ColumnBreaks::kAvoidMarks);
    ASSERT_EQ(layoutPages(paragraphs, shape, border, ColumnBreaks::kAvoidMarks)
                  .bytes(),
              want.bytes())
        << hex(text) << "\n"
        << utf8(want);
    ASSERT_EQ(streamed(text, TraditionalMode::kOff, shape, border, maker,
                       ColumnBreaks::kAvoidMarks),
              want.bytes())
        << hex(text);
    const ConversionResult whole =
        convertToPages(text, TraditionalMode::kOff, shape, border, KeepGoing(),
                       ColumnBreaks::kAvoidMarks);
    ASSERT_EQ(whole.pages.bytes(), want.bytes()) << hex(text);
  }
}

// Long texts cross many batches of pages, where the page kept back for the
// rules is handed out late. The slow cut into columns, laid out without the
// rules as one paragraph of whole columns, gives the pages.
TEST(LayoutReferenceTest, BreakRulesHoldAcrossBatchesOfPages) {
  TextMaker maker(42);
  std::string text;
  while (text.size() < 1024 * 1024) text += markedText(maker, 400);
  const PageShape shape{3, 4};
  const BorderSet border = builtIn(0);
  const GbkText want = layoutPages(
      {slowJoinAvoidingMarks(split(normaliseCharacters(text), "\r\n"), shape)},
      shape, border);
  PageCollector pages;
  ConversionStream stream(shape, border, TraditionalMode::kOff, pages,
                          ColumnBreaks::kAvoidMarks);
  for (std::size_t at = 0; at < text.size(); at += 65536) {
    ASSERT_TRUE(stream.feed(std::string_view(text).substr(at, 65536)));
  }
  ASSERT_TRUE(stream.finish());
  ASSERT_EQ(pages.text.size(), want.size());
  ASSERT_TRUE(pages.text == want.bytes());
}

TEST(LayoutReferenceTest, RealChineseTextConvertsAsTheSlowRendering) {
  const std::string dir = "/usr/share/games/fortunes/";
  std::vector<GbkText> pieces = fortunes(dir + "tang300");
  for (GbkText& p : fortunes(dir + "song100")) pieces.push_back(std::move(p));
  if (pieces.empty()) GTEST_SKIP() << "fortunes-zh is not installed";

  const PageShape shapes[] = {{10, 10}, {3, 7}, {1, 1}};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const GbkText& source = pieces[i];
    const GbkText normalised = normaliseCharacters(source);
    ASSERT_EQ(normalised.bytes(), slowNormalise(source).bytes()) << i;
    const PageShape shape = shapes[i % std::size(shapes)];
    (void)expectSameLayout(split(normalised, "\r\n"), shape,
                           builtIn(static_cast<int>(i % 3)),
                           "piece " + std::to_string(i));
    if (::testing::Test::HasFailure()) return;
  }
}

// On real poems no column of four or more cells begins with a closing
// mark once the rules are kept (their longest run of marks is three, "。”）",
// which with the character before it needs a column of four), and reading the
// columns in order, blanks left out, gives every character of the text in
// order.
TEST(LayoutReferenceTest, BreakRulesKeepRealPoemsReadable) {
  const std::string dir = "/usr/share/games/fortunes/";
  std::vector<GbkText> pieces = fortunes(dir + "tang300");
  for (GbkText& p : fortunes(dir + "song100")) pieces.push_back(std::move(p));
  if (pieces.empty()) GTEST_SKIP() << "fortunes-zh is not installed";

  std::string source;
  for (const GbkText& p : pieces) source += p.bytes();
  const std::string blank = "\xA1\xA1";
  std::string characters;  // the normalised text less breaks and blanks
  for (const GbkText& p : split(normaliseCharacters(source), "\r\n")) {
    const GbkText wide = slowWiden(p);
    for (std::size_t i = 0; i < wide.size(); i += 2) {
      if (wide.view().substr(i, 2) != blank)
        characters += wide.view().substr(i, 2);
    }
  }
  for (const PageShape shape : {PageShape{10, 10}, PageShape{8, 17},
                                PageShape{10, 20}, PageShape{5, 4}}) {
    const ConversionResult got =
        convertToPages(source, TraditionalMode::kOff, shape, builtIn(0),
                       KeepGoing(), ColumnBreaks::kAvoidMarks);
    ASSERT_EQ(got.outcome, ConversionResult::Outcome::kDone);
    const int64_t pages =
        static_cast<int64_t>(got.pages.size()) /
        (4 * (shape.columnsPerPage + 1) * (shape.charsPerColumn + 2));
    std::string read;
    int closingTops = 0;
    for (int64_t p = 1; p <= pages; ++p) {
      for (int32_t c = 1; c <= shape.columnsPerPage; ++c) {
        const std::vector<std::string> cells =
            columnCells(got.pages, p, c, shape);
        closingTops += isClosingMark(cells.front());
        for (const std::string& cell : cells) {
          if (cell != blank) read += cell;
        }
      }
    }
    EXPECT_EQ(closingTops, 0)
        << shape.columnsPerPage << "x" << shape.charsPerColumn;
    EXPECT_TRUE(read == characters) << shape.charsPerColumn;
  }
}

}  // namespace
}  // namespace calvane
