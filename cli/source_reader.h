// SourceReader: the source text of calvane-convert as GBK, block by block,
// from a file or standard input, in either encoding: with --encoding gbk the
// bytes as they stand (the first 0x00 byte noted, for the refusal), with
// utf-8 decoded, one leading byte order mark dropped, every line break made
// "\r\n" and characters GBK cannot hold made "〓" and counted.
//
// Messages are UTF-8, for standard error. Not thread-safe.
#ifndef CALVANE_CLI_SOURCE_READER_H_
#define CALVANE_CLI_SOURCE_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "text/gbk_codec.h"

namespace calvane {

class SourceReader {
 public:
  explicit SourceReader(const Options& o);
  ~SourceReader();

  SourceReader(const SourceReader&) = delete;
  SourceReader& operator=(const SourceReader&) = delete;

  // Opens the input; the message on failure.
  [[nodiscard]] std::optional<std::string> open();

  // Sets text to the next piece of the source text, empty once the input
  // has ended (it may be empty before that too: check ended()). The text
  // is valid until the next call. The message on failure.
  [[nodiscard]] std::optional<std::string> next(std::string_view& text);

  [[nodiscard]] bool ended() const { return ended_; }
  // Whether the input is a regular file (named, or as standard input),
  // which a read never waits on. REQUIRES: open() succeeded.
  [[nodiscard]] bool isRegularFile() const;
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

}  // namespace calvane

#endif  // CALVANE_CLI_SOURCE_READER_H_
