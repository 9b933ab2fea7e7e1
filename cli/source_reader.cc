#include "cli/source_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "convert/options/settings_block.h"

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
  // UTF-16 becomes at most 1.5 times as many bytes of UTF-8, and the head
  // held until the form is known is at most one byte more than a block.
  if (encoding_ != Encoding::kGbk)
    decoded_.reset(new char[3 * Utf8ToGbkStream::capacityFor(kReadBlock)]);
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

ssize_t SourceReader::read(char* into, std::size_t size) {
  if (pendingAt_ < pending_.size()) {
    const std::size_t n = std::min(size, pending_.size() - pendingAt_);
    std::memcpy(into, pending_.data() + pendingAt_, n);
    pendingAt_ += n;
    if (pendingAt_ == pending_.size()) {
      std::string().swap(pending_);
      pendingAt_ = 0;
    }
    return static_cast<ssize_t>(n);
  }
  if (pendingEnded_) return 0;
  ssize_t n;
  do {
    n = ::read(fd_, into, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

std::optional<std::string> SourceReader::readSettingsBlock(std::string* block) {
  block->clear();
  // Reads on until pending_ holds at least least bytes or the input ends.
  // What is read past the block waits in pending_ for next().
  const auto fill = [&](std::size_t least) -> std::optional<std::string> {
    char chunk[4096];
    while (pending_.size() < least && !pendingEnded_) {
      ssize_t n;
      do {
        n = ::read(fd_, chunk, sizeof chunk);
      } while (n < 0 && errno == EINTR);
      if (n < 0) return "无法读取" + name_ + "：" + std::strerror(errno);
      if (n == 0) pendingEnded_ = true;
      pending_.append(chunk, static_cast<std::size_t>(n));
    }
    return std::nullopt;
  };
  // "---" and a line break, after a byte order mark of UTF-8 or UTF-16.
  if (auto problem = fill(12)) return problem;
  const bool little = pending_.starts_with("\xFF\xFE");
  const bool utf16 = encoding_ == Encoding::kUtf8 &&
                     (little || pending_.starts_with("\xFE\xFF"));
  // The block is found in UTF-8: the bytes as they stand (its lines are
  // ASCII in every encoding read here), or UTF-16 turned into it, with
  // the offset in pending_ of each UTF-16 unit's first UTF-8 byte.
  std::string utf8;
  std::vector<std::size_t> offsets;
  const auto decode = [&] {
    if (!utf16) {
      utf8 = pending_;
      return;
    }
    utf8.clear();
    offsets.clear();
    for (std::size_t i = 2; i + 1 < pending_.size(); i += 2) {
      const auto lo = static_cast<unsigned char>(pending_[little ? i : i + 1]);
      const auto hi = static_cast<unsigned char>(pending_[little ? i + 1 : i]);
      const char32_t u = char32_t{hi} << 8 | lo;
      // A surrogate never makes a line of the block: "〓" will do.
      appendUtf8(utf8, u >= 0xD800 && u <= 0xDFFF ? U'\u3013' : u);
      offsets.resize(utf8.size(), i);
    }
    offsets.push_back(pending_.size() - (pending_.size() % 2));
  };
  decode();
  if (!opensSettingsBlock(utf8)) return std::nullopt;
  std::size_t end = settingsBlockEnd(utf8);
  while (end == std::string_view::npos && !pendingEnded_ &&
         pending_.size() <= kMaxSettingsBlock) {
    if (auto problem = fill(pending_.size() + 1)) return problem;
    decode();
    end = settingsBlockEnd(utf8);
  }
  if (end == std::string_view::npos) {
    // Unclosed: the reader of the block says so.
    *block = std::move(utf8);
    return std::nullopt;
  }
  std::size_t rawEnd = end;
  if (utf16) {
    rawEnd = offsets[end];
    // The text after the block is UTF-16 without its mark.
    form_ = little ? Form::kUtf16LE : Form::kUtf16BE;
    *block = utf8.substr(0, end);
  } else if (encoding_ == Encoding::kUtf8) {
    form_ = Form::kUtf8;
    *block = utf8.substr(0, end);
  } else {
    // The values of GBK and GB18030 become UTF-8, as the command line's
    // are.
    const std::string_view raw = std::string_view(pending_).substr(0, end);
    std::optional<std::string> decoded = gb18030ToUtf8(raw);
    *block = decoded ? std::move(*decoded) : gbkToUtf8(raw);
  }
  offset_ = static_cast<int64_t>(rawEnd);
  pendingAt_ = rawEnd;
  if (pendingAt_ == pending_.size()) {
    std::string().swap(pending_);
    pendingAt_ = 0;
  }
  return std::nullopt;
}

std::optional<std::string> SourceReader::next(std::string_view& text) {
  text = {};
  if (ended_) return std::nullopt;
  const ssize_t n = read(buffer_.get(), kReadBlock);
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
  if (encoding_ == Encoding::kGb18030) {
    char* const end = ended_ ? gb18030_.finish(decoded_.get())
                             : gb18030_.feed(bytes, decoded_.get());
    text = std::string_view(decoded_.get(),
                            static_cast<std::size_t>(end - decoded_.get()));
    return std::nullopt;
  }
  std::string_view utf8 = bytes;
  if (form_ == Form::kUnknown) {
    // A pipe may hand over the first byte alone: the mark needs two.
    head_.append(bytes);
    if (head_.size() < 2 && !ended_) return std::nullopt;
    const std::string_view h = head_;
    form_ = h.starts_with("\xFF\xFE")   ? Form::kUtf16LE
            : h.starts_with("\xFE\xFF") ? Form::kUtf16BE
                                        : Form::kUtf8;
    utf8 = form_ == Form::kUtf8 ? h : h.substr(2);
    if (form_ != Form::kUtf8) utf8 = fromUtf16(utf8, ended_);
  } else if (form_ != Form::kUtf8) {
    utf8 = fromUtf16(bytes, ended_);
  }
  // Decoded in pieces the output buffer has room for.
  char* end = decoded_.get();
  while (utf8.size() > kReadBlock) {
    end = utf8_.feed(utf8.substr(0, kReadBlock), end);
    utf8.remove_prefix(kReadBlock);
  }
  end = utf8_.feed(utf8, end);
  if (ended_) end = utf8_.finish(end);
  if (!head_.empty()) std::string().swap(head_);
  text = std::string_view(decoded_.get(),
                          static_cast<std::size_t>(end - decoded_.get()));
  return std::nullopt;
}

std::string_view SourceReader::fromUtf16(std::string_view bytes, bool last) {
  utf16Out_.clear();
  const bool little = form_ == Form::kUtf16LE;
  const auto unit = [little](char a, char b) {
    const auto lo = static_cast<unsigned char>(little ? a : b);
    const auto hi = static_cast<unsigned char>(little ? b : a);
    return static_cast<char16_t>(hi << 8 | lo);
  };
  // "〓" itself, counted here: a U+FFFD would be carried as a character.
  const auto replace = [this] {
    appendUtf8(utf16Out_, U'\u3013');
    ++utf16Replaced_;
  };
  const auto take = [&](char16_t u) {
    if (highSurrogate_ != 0) {
      if (u >= 0xDC00 && u <= 0xDFFF) {
        appendUtf8(utf16Out_, 0x10000 +
                                  ((char32_t{highSurrogate_} - 0xD800) << 10) +
                                  (u - 0xDC00));
        highSurrogate_ = 0;
        return;
      }
      highSurrogate_ = 0;
      replace();
    }
    if (u >= 0xD800 && u <= 0xDBFF) {
      highSurrogate_ = u;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      replace();
    } else {
      appendUtf8(utf16Out_, u);
    }
  };
  if (!utf16Held_.empty() && !bytes.empty()) {
    take(unit(utf16Held_[0], bytes[0]));
    utf16Held_.clear();
    bytes.remove_prefix(1);
  }
  for (; bytes.size() >= 2; bytes.remove_prefix(2))
    take(unit(bytes[0], bytes[1]));
  utf16Held_.append(bytes);
  if (last) {
    // The characters the last block leaves unfinished.
    if (highSurrogate_ != 0) {
      highSurrogate_ = 0;
      replace();
    }
    if (!utf16Held_.empty()) {
      utf16Held_.clear();
      replace();
    }
  }
  return utf16Out_;
}

}  // namespace calvane
