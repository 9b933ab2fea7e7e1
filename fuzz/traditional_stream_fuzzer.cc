// Fuzzes the simplified-to-traditional conversion in every way, whole and
// streamed: a text made of dictionary words, their beginnings and arbitrary
// bytes is cut into blocks at fuzzed places, and the stream must hand out
// exactly the whole-text result, never hold more than it may, and keep the
// byte length and every one-byte character. Any broken rule aborts.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/traditional/traditional_stream.h"
#include "fuzz/fuzz_util.h"

namespace {

using calvane::toTraditional;
using calvane::TraditionalMode;
using calvane::TraditionalStream;
using calvane::fuzzing::check;

// GBK words of the dictionaries, overlapping ones among them (头发 and 发生,
// 心理 and 理发), the longest keys (12 and 14 characters), and regional
// ones in their traditional form.
constexpr std::string_view kWords[] = {
    "\xCD\xB7\xB7\xA2",                  // 头发
    "\xC7\xB0\xCD\xB7\xB7\xA2\xC9\xFA",  // 前头发生
    "\xD0\xC4\xC0\xED\xB7\xA2\xD5\xB9",  // 心理发展
    "\xBB\xCA\xBA\xF3",                  // 皇后
    "\xB8\xC9\xB2\xBF",                  // 干部
    "\xC3\xE6\xCC\xF5",                  // 面条
    "\xD5\xC5\xB6\xB0\xC1\xBA",          // 张栋梁
    "\xC0\xEF\xC3\xE6",                  // 里面
    // 大白日里借不出个干灯盏来
    "\xB4\xF3\xB0\xD7\xC8\xD5\xC0\xEF\xBD\xE8\xB2\xBB\xB3\xF6\xB8\xF6\xB8\xC9"
    "\xB5\xC6\xD5\xB5\xC0\xB4",
    // 截取通訊及監察事務專員祕書處
    "\xBD\xD8\xC8\xA1\xCD\xA8\xD3\x8D\xBC\xB0\xB1\x4F\xB2\xEC\xCA\xC2\x84\xD5"
    "\x8C\xA3\x86\x54\xB5\x7A\x95\xF8\xCC\x8E",
    "\xD2\xBB\xBB\xC3\xC0\xAD\xC3\xE6",  // 一幻拉面
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const auto mode =
      static_cast<TraditionalMode>(in.ConsumeIntegralInRange(0, 4));
  // The text: words, parts of words and arbitrary bytes (no 0x00: texts
  // never hold it).
  std::string text;
  const int pieces = in.ConsumeIntegralInRange(0, 24);
  for (int k = 0; k < pieces; ++k) {
    const std::string_view word = kWords[in.ConsumeIntegralInRange<std::size_t>(
        0, std::size(kWords) - 1)];
    switch (in.ConsumeIntegralInRange(0, 2)) {
      case 0:
        text += word;
        break;
      case 1:
        text += word.substr(
            0, in.ConsumeIntegralInRange<std::size_t>(0, word.size()));
        break;
      default:
        for (char c :
             in.ConsumeBytesAsString(in.ConsumeIntegralInRange(1, 4))) {
          text += c == '\0' ? '\n' : c;
        }
    }
  }
  const std::string whole = toTraditional(text, mode).bytes();
  check(whole.size() == text.size(), "the byte length stays");
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      check(whole[i] == text[i], "one-byte characters stay");
      ++i;
    } else {
      i += 2;
    }
  }

  TraditionalStream stream(mode);
  std::string out;
  std::size_t fed = 0;
  while (fed < text.size()) {
    const std::size_t n =
        in.remaining_bytes() == 0
            ? text.size() - fed
            : in.ConsumeIntegralInRange<std::size_t>(0, text.size() - fed);
    stream.feed(std::string_view(text).substr(fed, n), out);
    fed += n;
    check(fed - out.size() <= TraditionalStream::kMaxHeldBytes,
          "the stream holds at most kMaxHeldBytes");
  }
  stream.finish(out);
  check(out == whole, "the stream's output is the whole text's");
  return 0;
}
