// calvane-convert: the command-line converter. Reads a horizontal text from
// a file or standard input and writes its framed vertical pages to a file or
// standard output, with the same text steps and the same refusals as the
// window (cli/options.cc has the options and the help text).
//
// The text streams through: it is read in blocks, converted as it comes and
// written a batch of pages at a time, so memory stays small whatever the
// size of the input. Command-line arguments are UTF-8 and become GBK before
// the core sees them. With --encoding utf-8 (the default) the input is
// decoded (one leading byte order mark dropped), every LF, CR LF or lone CR
// becomes "\r\n", and the pages are written back as UTF-8; characters GBK
// cannot hold become "〓" and are counted in one warning. With --encoding
// gbk the input bytes are the source text as they stand and the output is
// the page text's own bytes; a 0x00 byte cannot be part of a GBK text, so
// such an input is refused, wherever the byte is.
//
// Exit status: 0 done; 1 a file could not be read or written; 2 a usage
// error or a refused input. A named output file is replaced only when
// everything went well (cli/output_file.h); pages already written to
// standard output stay written when a refusal or failure comes late.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cli/options.h"
#include "cli/output_file.h"
#include "convert/utf8_pages.h"
#include "convert/border_set.h"
#include "convert/conversion.h"
#include "convert/conversion_stream.h"
#include "text/gbk_codec.h"
#include "text/gbk_text.h"

namespace calvane {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitFileError = 1;
constexpr int kExitRefused = 2;

// Input is read this much at a time. Large enough that system calls cost
// nothing; small enough that the one buffer, reused, stays in the cache
// and its first touch of fresh memory stays cheap.
constexpr std::size_t kReadBlock = std::size_t{256} << 10;

void printError(std::string_view utf8Line) {
  std::string line(utf8Line);
  line += '\n';
  for (std::string_view rest = line; !rest.empty();) {
    const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

// A message of the conversion (GBK), as a line on standard error.
void printRefusal(std::string_view gbkMessage) {
  printError(gbkToUtf8(gbkMessage));
}

[[nodiscard]] int usageError(std::string_view what) {
  printError("calvane-convert：" + std::string(what));
  const std::string_view usage = usageText();
  printError(usage.substr(0, usage.size() - 1));
  return kExitRefused;
}

// The source text as GBK, block by block, from a file or standard input in
// either encoding.
class SourceReader {
 public:
  SourceReader(const Options& o)
      : fromStdin_(!o.inputPath || *o.inputPath == "-"),
        name_(fromStdin_ ? std::string("标准输入")
                         : "文件" + quoted(*o.inputPath)),
        path_(fromStdin_ ? std::string() : *o.inputPath),
        gbk_(o.encoding == Encoding::kGbk),
        buffer_(new char[kReadBlock]) {
    if (!gbk_) {
      decoded_.reset(new char[Utf8ToGbkStream::capacityFor(kReadBlock)]);
    }
  }
  ~SourceReader() {
    if (!fromStdin_ && fd_ >= 0) ::close(fd_);
  }

  // Opens the input; the message on failure.
  [[nodiscard]] std::optional<std::string> open() {
    fd_ = fromStdin_ ? STDIN_FILENO : ::open(path_.c_str(), O_RDONLY);
    if (fd_ < 0) return "无法打开" + name_ + "：" + std::strerror(errno);
    return std::nullopt;
  }

  // Sets text to the next piece of the source text, empty once the input
  // has ended (it may be empty before that too: check ended()). The
  // message on failure.
  [[nodiscard]] std::optional<std::string> next(std::string_view& text) {
    text = {};
    if (ended_) return std::nullopt;
    ssize_t n;
    do {
      n = ::read(fd_, buffer_.get(), kReadBlock);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return "无法读取" + name_ + "：" + std::strerror(errno);
    const std::string_view bytes(buffer_.get(), static_cast<std::size_t>(n));
    ended_ = n == 0;
    if (gbk_) {
      if (const void* nul = std::memchr(bytes.data(), 0, bytes.size())) {
        nulAt_ = offset_ + (static_cast<const char*>(nul) - bytes.data()) + 1;
      }
      offset_ += n;
      text = bytes;
      return std::nullopt;
    }
    char* end = ended_ ? utf8_.finish(decoded_.get())
                       : utf8_.feed(bytes, decoded_.get());
    text = std::string_view(decoded_.get(),
                            static_cast<std::size_t>(end - decoded_.get()));
    return std::nullopt;
  }

  [[nodiscard]] bool ended() const { return ended_; }
  // The 1-based position of the first 0x00 byte read so far (GBK only).
  [[nodiscard]] std::optional<int64_t> nulAt() const { return nulAt_; }
  [[nodiscard]] int64_t replaced() const { return utf8_.replaced(); }

 private:
  const bool fromStdin_;
  const std::string name_;
  const std::string path_;
  const bool gbk_;
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<char[]> decoded_;
  Utf8ToGbkStream utf8_;
  int fd_ = -1;
  bool ended_ = false;
  int64_t offset_ = 0;
  std::optional<int64_t> nulAt_;
};

// Writes each batch of pages as it comes, as GBK or, with utf8, as UTF-8.
class WritingSink : public PageSink {
 public:
  WritingSink(OutputFile& out, const Utf8Pages* utf8)
      : out_(out), utf8_(utf8) {}

  bool takePages(std::string_view pages, int64_t count) override {
    if (utf8_ == nullptr) return write(pages);
    const std::size_t room = utf8_->capacityFor(count);
    if (room > capacity_) {
      buffer_.reset(new char[room]);
      capacity_ = room;
    }
    return write(std::string_view(
        buffer_.get(), utf8_->encode(pages, count, buffer_.get())));
  }

  [[nodiscard]] const std::optional<std::string>& failure() const {
    return failure_;
  }

 private:
  bool write(std::string_view bytes) {
    failure_ = out_.write(bytes);
    return !failure_;
  }

  OutputFile& out_;
  const Utf8Pages* const utf8_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::optional<std::string> failure_;
};

std::string nulMessage(int64_t position) {
  return "输入的第" + std::to_string(position) +
         "个字节是零字节，这不是GBK文本，无法转换！";
}

int run(int argc, char** argv) {
  auto parsed = parseArguments(argc, argv);
  if (auto* problem = std::get_if<std::string>(&parsed)) {
    return usageError(*problem);
  }
  const Options& o = std::get<Options>(parsed);
  if (o.help) {
    OutputFile out;
    return out.write(usageText()) ? kExitFileError : kExitDone;
  }

  int64_t replacedInArguments = 0;
  // A border given as text stands where a custom border would: after the
  // built-ins.
  int32_t borderPosition = static_cast<int32_t>(builtInBorders().size());
  GbkText borderText;
  if (o.borderText) {
    EncodeResult encoded = utf8ToGbk(*o.borderText);
    replacedInArguments += encoded.replaced;
    borderText = std::move(encoded.text);
  } else {
    const GbkText name = utf8ToGbk(o.border).text;
    const auto& builtIns = builtInBorders();
    borderPosition = -1;
    for (std::size_t i = 0; i < builtIns.size(); ++i) {
      if (builtIns[i].name == name) {
        borderPosition = static_cast<int32_t>(i);
        borderText = builtIns[i].text;
      }
    }
    if (borderPosition < 0) {
      return usageError("没有名为" + quoted(o.border) +
                        "的边框，请选择默认1、默认2或默认3");
    }
  }

  const auto shape =
      readPageShape(utf8ToGbk(o.columns).text, utf8ToGbk(o.chars).text);
  if (const auto* refusal = std::get_if<Refusal>(&shape)) {
    printRefusal(refusal->message);
    return kExitRefused;
  }

  // The first piece of text decides whether there is any.
  SourceReader source(o);
  std::string_view text;
  if (auto problem = source.open()) {
    printError("calvane-convert：" + *problem);
    return kExitFileError;
  }
  do {
    if (auto problem = source.next(text)) {
      printError("calvane-convert：" + *problem);
      return kExitFileError;
    }
  } while (text.empty() && !source.ended());
  if (source.nulAt()) {
    printError(nulMessage(*source.nulAt()));
    return kExitRefused;
  }
  if (text.empty()) {
    printRefusal(messages::kSourceEmpty);
    return kExitRefused;
  }

  const auto border = readBorderSet(borderPosition, borderText);
  if (const auto* refusal = std::get_if<Refusal>(&border)) {
    printRefusal(refusal->message);
    return kExitRefused;
  }
  const PageShape pageShape = std::get<PageShape>(shape);
  const BorderSet& borderSet = std::get<BorderSet>(border);
  if (pageTooLarge(pageShape, borderSet)) {
    printRefusal(messages::kPagesTooLarge);
    return kExitRefused;
  }

  OutputFile out = o.outputPath ? OutputFile(*o.outputPath) : OutputFile();
  if (auto problem = out.open()) {
    printError("calvane-convert：" + *problem);
    return kExitFileError;
  }
  std::optional<Utf8Pages> utf8Pages;
  if (o.encoding == Encoding::kUtf8) utf8Pages.emplace(pageShape, borderSet);
  WritingSink sink(out, utf8Pages ? &*utf8Pages : nullptr);
  ConversionStream stream(pageShape, borderSet, o.traditional, sink);
  bool writing = stream.feed(text);
  while (writing && !source.ended()) {
    if (auto problem = source.next(text)) {
      printError("calvane-convert：" + *problem);
      return kExitFileError;
    }
    if (source.nulAt()) {
      // Found late: a named file keeps its old content; what went to
      // standard output stays there.
      printError(nulMessage(*source.nulAt()));
      return kExitRefused;
    }
    writing = stream.feed(text);
  }
  if (writing) writing = stream.finish();
  if (!writing || sink.failure()) {
    printError("calvane-convert：" + sink.failure().value_or("无法写入"));
    return kExitFileError;
  }
  if (auto problem = out.commit()) {
    printError("calvane-convert：" + *problem);
    return kExitFileError;
  }
  const int64_t replaced = replacedInArguments + source.replaced();
  if (replaced > 0) {
    printError("警告：有" + std::to_string(replaced) +
               "个字符无法用GBK表示，已换成〓。");
  }
  return kExitDone;
}

}  // namespace
}  // namespace calvane

int main(int argc, char** argv) { return calvane::run(argc, argv); }
