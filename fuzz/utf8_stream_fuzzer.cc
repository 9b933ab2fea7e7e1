// The command line's UTF-8 edges on any bytes: the input decoder fed in
// blocks cut at fuzzed places must give what it gives for the whole text
// (the same GBK, the same characters carried, the same count of replaced
// bytes, never more than capacityFor of a block), and the pages made of
// that text, written as UTF-8 by Utf8Pages batch by batch, must be the page
// text with every stand-in the next carried character (a half-width one
// followed by a space). The first bytes choose the cuts, the page shape and
// the border; with one column a page the stand-ins stand in the page text
// in the order of the text, so the whole output is compared, byte for
// byte; with more, the characters taken are counted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/pages/border_set.h"
#include "convert/pages/conversion_stream.h"
#include "convert/pages/utf8_pages.h"
#include "fuzz/fuzz_util.h"
#include "text/carried_characters.h"
#include "text/display_width.h"
#include "text/gbk_codec.h"

namespace {

using calvane::CarriedCharacters;
using calvane::fuzzing::check;

// How many stand-ins a GBK text holds.
std::size_t standIns(std::string_view gbk) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < gbk.size();) {
    if (static_cast<unsigned char>(gbk[i]) < 0x80) {
      ++i;
      continue;
    }
    n += gbk.substr(i, 2) == calvane::kStandIn;
    i += 2;
  }
  return n;
}

// gbk in UTF-8 with every stand-in the next of carried, in the order of
// the text.
std::string expected(std::string_view gbk, CarriedCharacters& carried) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t i = 0; i < gbk.size();) {
    if (static_cast<unsigned char>(gbk[i]) < 0x80) {
      ++i;
      continue;
    }
    if (gbk.substr(i, 2) == calvane::kStandIn) {
      out += calvane::gbkToUtf8(gbk.substr(from, i - from));
      const char32_t c = carried.pop();
      calvane::appendUtf8(out, c);
      if (calvane::showsHalfWidth(c)) out += ' ';
      from = i + 2;
    }
    i += 2;
  }
  return out + calvane::gbkToUtf8(gbk.substr(from));
}

// Pages written as UTF-8 by Utf8Pages, checked against the page text.
class Utf8Sink : public calvane::PageSink {
 public:
  Utf8Sink(calvane::Utf8Pages& utf8, CarriedCharacters& carried,
           bool inTextOrder)
      : utf8_(utf8), carried_(carried), inTextOrder_(inTextOrder) {}
  bool takePages(std::string_view pages, int64_t count) override {
    buffer_.resize(utf8_.capacityFor(count));
    CarriedCharacters reference = carried_;
    const std::size_t before = carried_.size();
    const std::size_t n = utf8_.encode(pages, count, buffer_.data(), &carried_);
    check(n <= buffer_.size(), "Utf8Pages stays in its capacity");
    check(before - carried_.size() == standIns(pages),
          "Utf8Pages takes a character for each stand-in");
    if (inTextOrder_) {
      check(std::string_view(buffer_.data(), n) == expected(pages, reference),
            "Utf8Pages writes the page text with the carried characters");
    }
    return true;
  }

 private:
  calvane::Utf8Pages& utf8_;
  CarriedCharacters& carried_;
  bool inTextOrder_;
  std::vector<char> buffer_;
};

// text decoded by one stream, cut where cuts says (each 1 to 16 bytes),
// the characters GBK cannot hold carried.
std::string decode(std::string_view text, std::string_view cuts,
                   CarriedCharacters* carried, int64_t* replaced) {
  calvane::Utf8ToGbkStream stream;
  stream.carryInto(carried);
  std::string out;
  std::size_t c = 0;
  while (!text.empty()) {
    const std::size_t size =
        cuts.empty()
            ? text.size()
            : std::min<std::size_t>(
                  text.size(),
                  1 + static_cast<unsigned char>(cuts[c++ % cuts.size()]) % 16);
    std::string block(calvane::Utf8ToGbkStream::capacityFor(size), '\0');
    char* end = stream.feed(text.substr(0, size), block.data());
    check(end >= block.data() && end <= block.data() + block.size(),
          "a block's output stays in its capacity");
    out.append(block.data(), end);
    text.remove_prefix(size);
  }
  std::string last(calvane::Utf8ToGbkStream::capacityFor(0), '\0');
  out.append(last.data(), stream.finish(last.data()));
  *replaced = stream.replaced();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::size_t cutBytes = data[0] % 8;
  if (size < 4 + cutBytes) return 0;
  const calvane::PageShape shape{1 + data[1] % 4, 1 + data[2] % 5};
  const auto& builtIn = calvane::builtInBorders()[data[3] % 3];
  const std::string_view cuts(reinterpret_cast<const char*>(data) + 4,
                              cutBytes);
  const std::string_view text(
      reinterpret_cast<const char*>(data) + 4 + cutBytes, size - 4 - cutBytes);

  CarriedCharacters wholeCarried, cutCarried;
  int64_t wholeReplaced = 0, cutReplaced = 0;
  const std::string whole = decode(text, {}, &wholeCarried, &wholeReplaced);
  const std::string cut = decode(text, cuts, &cutCarried, &cutReplaced);
  check(whole == cut, "a cut text decodes as the whole one");
  check(wholeReplaced == cutReplaced, "a cut text has as many replaced");
  check(wholeCarried.size() == standIns(whole),
        "a character is carried for each stand-in");
  check(wholeCarried.size() == cutCarried.size(),
        "a cut text carries as many characters");
  for (std::size_t i = 0; i < wholeCarried.size(); ++i) {
    check(wholeCarried.at(i) == cutCarried.at(i),
          "a cut text carries the same characters");
  }

  const calvane::BorderSet border = *calvane::parseBorderSet(builtIn.text);
  calvane::Utf8Pages utf8(shape, border);
  Utf8Sink sink(utf8, wholeCarried, shape.columnsPerPage == 1);
  calvane::ConversionStream stream(shape, border,
                                   calvane::TraditionalMode::kOff, sink);
  check(stream.feed(whole) && stream.finish(), "the conversion runs");
  check(wholeCarried.empty(), "every carried character is written");
  return 0;
}
