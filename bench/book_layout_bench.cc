// The book style's layout alone (BookStream: the text steps, the notes and
// the markup, BookLayout), on about a million characters of the poems of
// fortunes-zh as GBK with "\r\n" line ends, the leaves dropped as they
// come. First argument 0: the plain text; 1: the same text with notes and every
// kind of markup on about a tenth of its characters, made as
// bench/book_bench.sh makes the text of its pictures.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "bench/leaf_counter.h"
#include "convert/book/book_layout.h"
#include "convert/book/book_stream.h"
#include "text/gbk_codec.h"

namespace calvane {
namespace {

// The poems, a line a paragraph, repeated to about chars characters
// (UTF-8, "\n" line ends); empty when fortunes-zh is not installed.
std::string poems(std::size_t chars) {
  std::string all;
  for (const char* name : {"tang300", "song100"}) {
    std::ifstream in(std::string("/usr/share/games/fortunes/") + name,
                     std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    all += content.str();
  }
  std::string lines;
  std::size_t count = 0;
  std::istringstream in(all);
  std::string line;
  while (!all.empty() && count < chars) {
    if (!std::getline(in, line)) {
      in.clear();
      in.seekg(0);
      continue;
    }
    // The colour escapes of the fortune program, and blank lines.
    if (line.empty() || line[0] == '\x1b' || line == "%") continue;
    lines += line + "\n";
    count += line.size() / 3;
  }
  return lines;
}

// One line in six or so with a markup: a 专名线 and a 侧批, circles and a
// 眉批, dots and a 书名线, a note, and now and then a raised column or a new
// half-leaf; about a tenth of the characters stand in markup. As
// bench/book_bench.sh writes its text.
std::string withMarkup(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  std::string line;
  for (int n = 0; std::getline(in, line); ++n) {
    // Three-byte characters: thirds cut at character boundaries.
    const std::size_t third = line.size() / 9 * 3;
    const std::string a = line.substr(0, third);
    const std::string b = line.substr(third, third);
    const std::string c = line.substr(2 * third);
    if (third < 6) {
      out += line;
    } else if (n % 25 == 1) {
      out += "〖专：" + a.substr(0, 6) + "〗" + a.substr(6) + b + "〖批：" + a +
             "〗" + c;
    } else if (n % 25 == 7) {
      out += "〖圈：" + a + "〗" + b + c + "〖眉：" + a + "〗";
    } else if (n % 25 == 13) {
      out += "〖点：" + a + "〗《" + b + "》" + c;
    } else if (n % 25 == 19) {
      out += a + "【" + b + c + "】";
    } else if (n % 64 == 0) {
      out += "〖抬〗" + line;
    } else if (n % 256 == 2) {
      out += "〖换半叶〗" + line;
    } else {
      out += line;
    }
    out += '\n';
  }
  return out;
}

std::string gbkWithCrLf(const std::string& utf8) {
  std::string crlf;
  for (const char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return utf8ToGbk(crlf).text.bytes();
}

void BM_BookLayout(benchmark::State& state) {
  static const std::string plain = poems(1'000'000);
  if (plain.empty()) {
    state.SkipWithError("fortunes-zh is not installed");
    return;
  }
  static const std::string texts[2] = {gbkWithCrLf(plain),
                                       gbkWithCrLf(withMarkup(plain))};
  const std::string& text = texts[state.range(0)];
  constexpr std::size_t kBlock = 256 << 10;
  int64_t leaves = 0;
  for (auto _ : state) {
    LeafCounter sink;
    BookStream stream(
        PageShape{8, 21}, TraditionalMode::kOff, sink,
        state.range(1) != 0 ? MarkMode::kJudou : MarkMode::kCells);
    for (std::size_t at = 0; at < text.size(); at += kBlock)
      stream.feed(std::string_view(text).substr(at, kBlock));
    if (!stream.finish()) state.SkipWithError("the text was refused");
    leaves = sink.leaves;
  }
  state.counters["leaves"] = static_cast<double>(leaves);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
// The second argument 1 sets the marks as reading marks (句读).
BENCHMARK(BM_BookLayout)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calvane
