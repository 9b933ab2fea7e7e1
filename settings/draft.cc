/*
 * Reads and writes the draft, converting the GBK path to UTF-8 for the file calls. A read tells a
 * missing file from an unreadable one. A write replaces the whole content under editFileLocked and
 * counts only kDone as success.
 */
#include "settings/draft.h"

#include <sys/stat.h>

#include <optional>

#include "settings/locked_file.h"
#include "text/gbk_codec.h"
#include "text/text_file.h"

namespace calvane {

Draft readDraft(std::string_view path) {
  const std::string name = gbkToUtf8(path);
  const std::optional<std::string> bytes = readWholeFile(name);
  if (!bytes) {
    // lstat, so that a dangling link counts as a draft that is there.
    struct stat st;
    return Draft{::lstat(name.c_str(), &st) == 0 ? Draft::State::kUnreadable
                                                 : Draft::State::kMissing,
                 {}};
  }
  std::optional<DecodedText> text = decodeTextFile(*bytes);
  if (!text) return Draft{Draft::State::kUnreadable, {}};
  return Draft{Draft::State::kRead, std::move(text->utf8)};
}

bool writeDraft(std::string_view path, std::string_view utf8) {
  return editFileLocked(gbkToUtf8(path), /*create=*/true,
                        [&](std::string_view) {
                          // The old content is ignored; the callback always returns the new text
                          // whole.
                          return std::optional<std::string>(utf8);
                        }) == EditOutcome::kDone;
}

}  // namespace calvane
