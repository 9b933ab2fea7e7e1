// Normalisation and page layout on real Chinese text (the Tang and Song
// poems and the Chinese fortunes of fortunes-zh, as GBK with "\r\n" line
// ends), in MB of input per second, and the peak memory of one conversion.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bench/leaf_counter.h"
#include "convert/book/book_stream.h"
#include "convert/conversion.h"
#include "convert/normalise.h"
#include "convert/pages/border_set.h"
#include "convert/pages/conversion_stream.h"
#include "convert/pages/page_layout.h"
#include "text/gbk_codec.h"
#include "text/text_ops.h"

namespace calvane {
namespace {

// At least `bytes` bytes of GBK text, cut at a character boundary; empty
// when fortunes-zh is not installed.
std::string realText(std::size_t bytes) {
  std::string utf8;
  for (const char* name : {"tang300", "song100", "chinese"}) {
    std::ifstream in(std::string("/usr/share/games/fortunes/") + name,
                     std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    for (char c : content.str()) {
      if (c == '\n') utf8 += '\r';
      utf8 += c;
    }
  }
  const std::string gbk = utf8ToGbk(utf8).text.bytes();
  if (gbk.empty()) return {};
  std::string text;
  while (text.size() < bytes) text += gbk;
  std::size_t end = 0;
  while (end < bytes) {
    end += static_cast<unsigned char>(text[end]) >= 0x80 ? 2 : 1;
  }
  text.resize(end);
  return text;
}

const std::string& input(std::size_t bytes) {
  static std::map<std::size_t, std::string> texts;
  auto it = texts.find(bytes);
  if (it == texts.end()) it = texts.emplace(bytes, realText(bytes)).first;
  return it->second;
}

long statusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(key);
  while (std::getline(status, line)) {
    if (line.compare(0, n, key) == 0) return std::stol(line.substr(n + 1));
  }
  return -1;
}

// Peak resident memory that f adds, in bytes, measured in a child process
// so that nothing allocated before (or by other benchmarks) counts. There
// every large block is its own mapping and free memory is handed back
// first, so each buffer counts when it is touched and stops counting when
// it is freed.
template <typename F>
long long peakBytesOf(F&& f) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024);
    malloc_trim(0);  // what earlier runs freed must not be reused unseen
    long long peak = -1;
    if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", clear);  // resets the high-water mark to now
      std::fclose(clear);
      const long before = statusKb("VmRSS:");
      f();
      peak = (statusKb("VmHWM:") - before) * 1024LL;
    }
    const ssize_t written = write(fds[1], &peak, sizeof peak);
    _exit(written == sizeof peak ? 0 : 1);
  }
  close(fds[1]);
  long long peak = -1;
  if (read(fds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return peak;
}

const PageShape kShape{10, 10};

BorderSet border() { return *parseBorderSet(builtInBorders()[0].text); }

// The whole window-free conversion without the traditional step:
// normalisation, the cut into paragraphs, the size check and the layout;
// the second argument 1 keeps marks off the edges of columns.
void BM_Conversion(benchmark::State& state) {
  const std::string& text = input(static_cast<std::size_t>(state.range(0)));
  if (text.empty()) {
    state.SkipWithError("fortunes-zh is not installed");
    return;
  }
  const BorderSet frame = border();
  const auto breaks = static_cast<ColumnBreaks>(state.range(1));
  std::size_t outputSize = 0;
  for (auto _ : state) {
    ConversionResult result = convertToPages(
        text, TraditionalMode::kOff, kShape, frame, KeepGoing(), breaks);
    outputSize = result.pages.size();
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  const long long peak = peakBytesOf([&] {
    ConversionResult result = convertToPages(
        text, TraditionalMode::kOff, kShape, frame, KeepGoing(), breaks);
    benchmark::DoNotOptimize(result);
  });
  state.counters["output_MB"] = static_cast<double>(outputSize) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["peak_per_output"] =
      static_cast<double>(peak) / static_cast<double>(outputSize);
}
BENCHMARK(BM_Conversion)
    ->Args({256 << 10, 0})
    ->Args({1 << 20, 0})
    ->Args({4 << 20, 0})
    ->Args({1 << 20, 1})
    ->Unit(benchmark::kMillisecond);

// Normalisation and layout alone: the cut into paragraphs between them is
// left out of the time.
void BM_NormaliseAndLayout(benchmark::State& state) {
  const std::string& text = input(1 << 20);
  const BorderSet frame = border();
  TextList paragraphs;  // replaced (and the old freed) outside the time
  for (auto _ : state) {
    GbkText normalised = normaliseCharacters(text);
    state.PauseTiming();
    paragraphs = split(normalised, "\r\n");
    state.ResumeTiming();
    GbkText pages = layoutPages(paragraphs, kShape, frame);
    benchmark::DoNotOptimize(pages);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_NormaliseAndLayout)->Unit(benchmark::kMillisecond);

void BM_Normalise(benchmark::State& state) {
  const std::string& text = input(1 << 20);
  for (auto _ : state) {
    GbkText normalised = normaliseCharacters(text);
    benchmark::DoNotOptimize(normalised);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Normalise)->Unit(benchmark::kMillisecond);

// The layout of 1 MB of normalised text, cut into paragraphs outside the
// time.
void BM_Layout(benchmark::State& state) {
  const std::string& text = input(1 << 20);
  const TextList paragraphs = split(normaliseCharacters(text), "\r\n");
  const BorderSet frame = border();
  for (auto _ : state) {
    GbkText pages = layoutPages(paragraphs, kShape, frame);
    benchmark::DoNotOptimize(pages);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);

// Takes the pages and drops them, as a converter writing to /dev/null.
class DroppingSink : public PageSink {
 public:
  bool takePages(std::string_view pages, int64_t) override {
    benchmark::DoNotOptimize(pages.data());
    return true;
  }
};

// The streaming conversion that calvane-convert runs, fed 1 MiB blocks
// of a 16 MiB text, with the pages dropped as they come: no page text is
// kept, so this is the pace of the text steps alone.
void BM_Stream(benchmark::State& state) {
  const std::string& text = input(16 << 20);
  if (text.empty()) {
    state.SkipWithError("fortunes-zh is not installed");
    return;
  }
  const BorderSet frame = border();
  const auto traditional = static_cast<TraditionalMode>(state.range(0));
  constexpr std::size_t kBlock = 1 << 20;
  for (auto _ : state) {
    DroppingSink sink;
    ConversionStream stream(kShape, frame, traditional, sink,
                            static_cast<ColumnBreaks>(state.range(1)));
    for (std::size_t at = 0; at < text.size(); at += kBlock) {
      stream.feed(std::string_view(text).substr(at, kBlock));
    }
    stream.finish();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
// The second argument 1 keeps marks off the edges of columns.
BENCHMARK(BM_Stream)
    ->Args({static_cast<int>(TraditionalMode::kOff), 0})
    ->Args({static_cast<int>(TraditionalMode::kCharacters), 0})
    ->Args({static_cast<int>(TraditionalMode::kWords), 0})
    ->Args({static_cast<int>(TraditionalMode::kOff), 1})
    ->Unit(benchmark::kMillisecond);

// The book's layout (8 columns of 21 a half-leaf) of 4 MiB of real text as
// one line, fed in 1 MiB blocks: argument 0 a paragraph, 1 a chapter's
// heading ("# " in front), which costs what the paragraph does.
void BM_BookLongLine(benchmark::State& state) {
  std::string line = input(4 << 20);
  if (line.empty()) {
    state.SkipWithError("fortunes-zh is not installed");
    return;
  }
  std::erase(line, '\r');
  std::erase(line, '\n');
  if (state.range(0) == 1) line.insert(0, "# ");
  constexpr std::size_t kBlock = 1 << 20;
  int64_t leaves = 0;
  for (auto _ : state) {
    LeafCounter sink;
    BookStream stream({8, 21}, TraditionalMode::kOff, sink);
    for (std::size_t at = 0; at < line.size(); at += kBlock)
      stream.feed(std::string_view(line).substr(at, kBlock));
    stream.finish();
    leaves = sink.leaves;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(line.size()));
  state.counters["leaves"] = static_cast<double>(leaves);
}
BENCHMARK(BM_BookLongLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calvane

// The benchmark program's one main; the other bench/ files only register.
BENCHMARK_MAIN();
