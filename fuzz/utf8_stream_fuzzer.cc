// The command line's UTF-8 edges on any bytes: the input decoder fed in
// blocks cut at fuzzed places must give what it gives for the whole text
// (the same GBK, the same count of replaced characters, never more than
// capacityFor of a block), and the pages made of that text, written as
// UTF-8 by Utf8Pages batch by batch, must be byte for byte gbkToUtf8 of
// the page text. The first bytes choose the cuts, the page shape and the
// border.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/pages/border_set.h"
#include "convert/pages/conversion_stream.h"
#include "convert/pages/utf8_pages.h"
#include "fuzz/fuzz_util.h"
#include "text/gbk_codec.h"

namespace {

using calvane::fuzzing::check;

// Pages written as UTF-8 by Utf8Pages, checked against gbkToUtf8.
class Utf8Sink : public calvane::PageSink {
 public:
  explicit Utf8Sink(const calvane::Utf8Pages& utf8) : utf8_(utf8) {}
  bool takePages(std::string_view pages, int64_t count) override {
    buffer_.resize(utf8_.capacityFor(count));
    const std::size_t n = utf8_.encode(pages, count, buffer_.data());
    check(n <= buffer_.size(), "Utf8Pages stays in its capacity");
    check(std::string_view(buffer_.data(), n) == calvane::gbkToUtf8(pages),
          "Utf8Pages writes what gbkToUtf8 does");
    return true;
  }

 private:
  const calvane::Utf8Pages& utf8_;
  std::vector<char> buffer_;
};

// text decoded by one stream, cut where cuts says (each 1 to 16 bytes).
std::string decode(std::string_view text, std::string_view cuts,
                   int64_t* replaced) {
  calvane::Utf8ToGbkStream stream;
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

  int64_t wholeReplaced = 0, cutReplaced = 0;
  const std::string whole = decode(text, {}, &wholeReplaced);
  const std::string cut = decode(text, cuts, &cutReplaced);
  check(whole == cut, "a cut text decodes as the whole one");
  check(wholeReplaced == cutReplaced, "a cut text has as many replaced");

  const calvane::BorderSet border = *calvane::parseBorderSet(builtIn.text);
  const calvane::Utf8Pages utf8(shape, border);
  Utf8Sink sink(utf8);
  calvane::ConversionStream stream(shape, border,
                                   calvane::TraditionalMode::kOff, sink);
  check(stream.feed(whole) && stream.finish(), "the conversion runs");
  return 0;
}
