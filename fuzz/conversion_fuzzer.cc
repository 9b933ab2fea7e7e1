// The whole window-free conversion on any source text, with a small page
// shape, the border, the traditional option and a block size drawn from
// the first input bytes. With two-byte symbols every line has the same
// length and every content cell is one whole two-byte character; with
// symbols of other widths the pages are the same pages with the symbols
// swapped; the text streamed in blocks of that size gives the same pages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "convert/conversion.h"
#include "convert/normalise.h"
#include "convert/pages/border_set.h"
#include "convert/pages/conversion_stream.h"
#include "convert/pages/page_layout.h"
#include "convert/traditional/traditional.h"
#include "convert/traditional/traditional_stream.h"
#include "text/text_ops.h"

namespace {

using calvane::BorderSet;
using calvane::ConversionResult;
using calvane::GbkText;
using calvane::PageShape;

void check(bool ok) {
  if (!ok) std::abort();
}

class Collector : public calvane::PageSink {
 public:
  bool takePages(std::string_view pages, int64_t) override {
    text += pages;
    return true;
  }
  std::string text;
};

constexpr int kMaxCols = 5;
constexpr int kMaxChars = 7;

// Symbols of widths 0 to 4 for the second run.
const std::string_view kOddSymbols[] = {
    "", "+", "ab", "\xA9\xA6-", "\x85\x65\xA8\x54", "\xA8\x58",
};

// A frame line drawn from its symbols, with the given content cells.
std::string line(const GbkText& first, const GbkText& join, const GbkText& last,
                 const std::string* middles, int32_t cols) {
  std::string out(first.view());
  for (int32_t c = 0; c < cols; ++c) {
    if (c > 0) out += join.view();
    out += middles[c];
  }
  out += last.view();
  out += "\r\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const PageShape shape{1 + data[0] % kMaxCols, 1 + data[1] % kMaxChars};
  // Every way, kOff included.
  const auto traditional = static_cast<calvane::TraditionalMode>(data[2] % 5);
  const BorderSet border = *calvane::parseBorderSet(
      calvane::builtInBorders()[(data[2] >> 1) % 3].text);
  const std::size_t block = 1 + data[3];
  BorderSet odd;
  for (std::size_t i = 0; i < BorderSet::kSymbolCount; ++i) {
    odd.symbol(i) = GbkText(kOddSymbols[(data[4] + i * 7) % 6]);
  }
  std::string source(reinterpret_cast<const char*>(data) + 5, size - 5);
  for (char& c : source) {
    if (c == '\0') c = '\n';  // texts never hold 0x00
  }

  const int32_t cols = shape.columnsPerPage;
  const int32_t chars = shape.charsPerColumn;
  const ConversionResult result =
      calvane::convertToPages(source, traditional, shape, border);
  Collector streamed;
  {
    calvane::ConversionStream stream(shape, border, traditional, streamed);
    for (std::size_t at = 0; at < source.size(); at += block) {
      check(stream.feed(std::string_view(source).substr(at, block)));
    }
    check(stream.finish());
  }
  check(streamed.text == result.pages.bytes());

  // What the layout is fed, worked out again.
  const GbkText normalised =
      calvane::normaliseCharacters(calvane::toTraditional(source, traditional));
  const calvane::TextList paragraphs = calvane::split(normalised, "\r\n");
  const GbkText joined = calvane::joinParagraphs(paragraphs, shape);
  const int64_t cells = static_cast<int64_t>(joined.size() / 2);
  check(joined.size() % 2 == 0);
  check(cells % chars == 0);
  const int64_t pages = calvane::pageCount(paragraphs, shape);
  check(pages == calvane::pageCount(joined, shape));

  check(result.outcome == ConversionResult::Outcome::kDone);
  const std::string_view text = result.pages;
  const auto lineLength = static_cast<std::size_t>(4 * (cols + 1));
  check(static_cast<int64_t>(text.size()) ==
        pages * static_cast<int64_t>(lineLength) * (chars + 2));
  check(static_cast<int64_t>(text.size()) ==
        calvane::pageTextSize(pages, shape, border));

  // Every line ends where a two-byte frame says; every content cell holds
  // the next character of the joined text, or "　" once it is used up.
  std::size_t next = 0;
  std::string expectedOdd;
  for (int64_t p = 0; p < pages; ++p) {
    const std::size_t pageStart =
        static_cast<std::size_t>(p) * lineLength * (chars + 2);
    for (int32_t l = 0; l < chars + 2; ++l) {
      check(text.substr(pageStart + (l + 1) * lineLength - 2, 2) == "\r\n");
    }
    // Content cells by row, and by column from the left.
    std::string rows[kMaxChars][kMaxCols];
    for (int32_t c = 1; c <= cols; ++c) {
      for (int32_t r = 1; r <= chars; ++r) {
        const auto at = static_cast<std::size_t>(
            calvane::cellPosition(p + 1, c, r, shape) - 1);
        const std::string_view cell = text.substr(at, 2);
        check(static_cast<unsigned char>(cell[0]) >= 0x80);
        if (next < joined.size()) {
          check(cell == joined.view().substr(next, 2));
          next += 2;
        } else {
          check(cell == "\xA1\xA1");
        }
        rows[r - 1][cols - c] = std::string(cell);
      }
    }
    std::string tops[kMaxCols], bottoms[kMaxCols];
    for (int32_t c = 0; c < cols; ++c) {
      tops[c] = odd.top.bytes();
      bottoms[c] = odd.bottom.bytes();
    }
    expectedOdd += line(odd.topLeft, odd.topJoin, odd.topRight, tops, cols);
    for (int32_t r = 0; r < chars; ++r) {
      expectedOdd += line(odd.left, odd.divider, odd.right, rows[r], cols);
    }
    expectedOdd +=
        line(odd.bottomLeft, odd.bottomJoin, odd.bottomRight, bottoms, cols);
  }
  check(next == joined.size());

  // The same conversion framed with symbols of other widths.
  const ConversionResult oddResult =
      calvane::convertToPages(source, traditional, shape, odd);
  check(oddResult.outcome == ConversionResult::Outcome::kDone);
  check(oddResult.pages.bytes() == expectedOdd);
  check(static_cast<int64_t>(expectedOdd.size()) ==
        calvane::pageTextSize(pages, shape, odd));

  // With marks kept off the edges of columns: the stream cut into blocks,
  // the whole text and the paragraphs laid out at hand agree, and reading
  // the cells column by column, blanks left out, gives the same characters
  // as without the rule.
  constexpr auto kAvoid = calvane::ColumnBreaks::kAvoidMarks;
  const ConversionResult kept = calvane::convertToPages(
      source, traditional, shape, border, calvane::KeepGoing(), kAvoid);
  check(kept.outcome == ConversionResult::Outcome::kDone);
  check(kept.pages == calvane::layoutPages(paragraphs, shape, border, kAvoid));
  Collector keptStream;
  {
    calvane::ConversionStream stream(shape, border, traditional, keptStream,
                                     kAvoid);
    for (std::size_t at = 0; at < source.size(); at += block) {
      check(stream.feed(std::string_view(source).substr(at, block)));
    }
    check(stream.finish());
  }
  check(keptStream.text == kept.pages.bytes());
  const auto characters = [&](std::string_view pageText) {
    std::string read;
    const int64_t count = static_cast<int64_t>(pageText.size()) /
                          static_cast<int64_t>(lineLength) / (chars + 2);
    for (int64_t p = 1; p <= count; ++p) {
      for (int32_t c = 1; c <= cols; ++c) {
        for (int32_t r = 1; r <= chars; ++r) {
          const std::string_view cell =
              pageText.substr(static_cast<std::size_t>(
                                  calvane::cellPosition(p, c, r, shape) - 1),
                              2);
          if (cell != "\xA1\xA1") read += cell;
        }
      }
    }
    return read;
  };
  check(characters(kept.pages) == characters(text));
  return 0;
}
