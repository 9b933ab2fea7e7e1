#include "cli/source_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace calvane {
namespace {

// Input is read this much at a time. Large enough that system calls cost
// nothing; small enough that the one buffer, reused, stays in the cache
// and its first touch of fresh memory stays cheap.
constexpr std::size_t kReadBlock = std::size_t{256} << 10;

}  // namespace

SourceReader::SourceReader(const Options& o)
    : fromStdin_(!o.inputPath || *o.inputPath == "-"),
      name_(fromStdin_ ? std::string("标准输入")
                       : "文件" + quoted(*o.inputPath)),
      path_(fromStdin_ ? std::string() : *o.inputPath),
      encoding_(o.encoding),
      buffer_(new char[kReadBlock]) {
  static_assert(Utf8ToGbkStream::capacityFor(kReadBlock) ==
                Gb18030ToGbkStream::capacityFor(kReadBlock));
  if (encoding_ != Encoding::kGbk)
    decoded_.reset(new char[Utf8ToGbkStream::capacityFor(kReadBlock)]);
  utf8_.carryInto(&carried_);
}

SourceReader::~SourceReader() {
  if (!fromStdin_ && fd_ >= 0) ::close(fd_);
}

std::optional<std::string> SourceReader::open() {
  fd_ = fromStdin_ ? STDIN_FILENO : ::open(path_.c_str(), O_RDONLY);
  if (fd_ < 0) return "无法打开" + name_ + "：" + std::strerror(errno);
  return std::nullopt;
}

bool SourceReader::isRegularFile() const {
  struct stat st;
  return ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> SourceReader::next(std::string_view& text) {
  text = {};
  if (ended_) return std::nullopt;
  ssize_t n;
  do {
    n = ::read(fd_, buffer_.get(), kReadBlock);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return "无法读取" + name_ + "：" + std::strerror(errno);
  const std::string_view bytes(buffer_.get(), static_cast<std::size_t>(n));
  ended_ = n == 0;
  if (encoding_ == Encoding::kGbk) {
    if (const void* nul = std::memchr(bytes.data(), 0, bytes.size())) {
      nulAt_ = offset_ + (static_cast<const char*>(nul) - bytes.data()) + 1;
    }
    offset_ += n;
    text = bytes;
    return std::nullopt;
  }
  char* end;
  if (encoding_ == Encoding::kGb18030) {
    end = ended_ ? gb18030_.finish(decoded_.get())
                 : gb18030_.feed(bytes, decoded_.get());
  } else {
    end = ended_ ? utf8_.finish(decoded_.get())
                 : utf8_.feed(bytes, decoded_.get());
  }
  text = std::string_view(decoded_.get(),
                          static_cast<std::size_t>(end - decoded_.get()));
  return std::nullopt;
}

}  // namespace calvane
