// SourceReader: the source text of calvane-convert as GBK, block by block,
// from a file or standard input, in any of its encodings: with --encoding
// gbk the bytes as they stand (the first 0x00 byte noted, for the refusal),
// with utf-8 or gb18030 decoded, one leading byte order mark dropped, every
// line break made "\r\n", characters GBK cannot hold made stand-ins and
// carried (text/carried_characters.h), bytes that are no character made
// "〓" and counted. With utf-8, an input that begins with the byte order
// mark of UTF-16 ("FF FE" or "FE FF") is read as UTF-16 in that byte order,
// as the window reads such a file; an unpaired surrogate or a lone last
// byte becomes "〓" too.
//
// Messages are UTF-8, for standard error. Not thread-safe.
#ifndef CALVANE_CLI_SOURCE_READER_H_
#define CALVANE_CLI_SOURCE_READER_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "text/carried_characters.h"
#include "text/gb18030.h"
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

  // Reads the settings block the input opens with, if it opens with one
  // (convert/options/settings_block.h), before any text: *block is the
  // block as UTF-8, empty when there is none; the text handed out then
  // begins after it. At most kMaxSettingsBlock bytes are read for it. The
  // message on failure. REQUIRES: open() succeeded, next() not called yet.
  [[nodiscard]] std::optional<std::string> readSettingsBlock(
      std::string* block);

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
  [[nodiscard]] int64_t replaced() const {
    return utf8_.replaced() + gb18030_.replaced() + utf16Replaced_;
  }
  // The characters behind the stand-ins of the text handed out so far and
  // not yet taken, in order; the caller moves them on (appendFrom).
  [[nodiscard]] CarriedCharacters& carried() { return carried_; }

 private:
  // Reads up to size bytes of the input (those read for the settings block
  // and left over first); -1 with errno on failure, 0 at the end.
  ssize_t read(char* into, std::size_t size);

  const bool fromStdin_;
  const std::string name_;
  const std::string path_;
  const Encoding encoding_;
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<char[]> decoded_;
  CarriedCharacters carried_;
  Utf8ToGbkStream utf8_;
  Gb18030ToGbkStream gb18030_{carried_};
  int fd_ = -1;
  bool ended_ = false;
  int64_t offset_ = 0;
  std::optional<int64_t> nulAt_;
  // Bytes read while looking for the settings block, not yet handed out.
  std::string pending_;
  std::size_t pendingAt_ = 0;
  bool pendingEnded_ = false;  // the input ended while they were read

  // What the UTF-8 reading found at the start of the input.
  enum class Form { kUnknown, kUtf8, kUtf16LE, kUtf16BE };
  // bytes of UTF-16 as UTF-8 in utf16Out_ (what the UTF-8 reading then
  // counts as replaced is U+FFFD); what ends a block unfinished (an odd
  // byte, a high surrogate) waits for the next one.
  std::string_view fromUtf16(std::string_view bytes, bool last);
  Form form_ = Form::kUnknown;
  std::string head_;  // the first bytes, until the form is known
  std::string utf16Out_;
  std::string utf16Held_;      // at most one byte
  int64_t utf16Replaced_ = 0;  // units that were no character, made "〓"
  char16_t highSurrogate_ = 0;
};

}  // namespace calvane

#endif  // CALVANE_CLI_SOURCE_READER_H_
