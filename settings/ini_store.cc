// The settings store on the file system.
//
// How the store treats what the file format leaves open (the line rules
// themselves are in ini_file.h):
//
//  - Names match byte for byte once blanks (0x01..0x20) are trimmed from
//    both ends: "ABC" and "abc" are two sections, "[  abc ]" and "abc" one.
//    So a border named "  abc", written as "[  abc]" with its blanks kept, is
//    found again by a read, which skips those blanks, and is listed as
//    "  abc".
//  - Values are read and written exactly as they stand after the first "=":
//    a border symbol of two spaces survives, and so does a "=" inside a
//    value. A read stops at a NUL byte in the file (a text never holds one)
//    and after 10,239 bytes.
//  - Refused writes and deletions (the call returns false and the file is
//    not touched): CR, LF or NUL in a section name, key or value; a section
//    name or key that is empty once trimmed; a key with "=" or beginning
//    with "["; a name or key ending in a lone lead byte. A section name with
//    "]" needs no escape (the name runs to the last "]" of its line), nor one
//    with "[" or with leading blanks. Cutting or escaping such names instead
//    would make a stored border come back under another name.
//  - Duplicates: the parts of a section that stands twice read as one
//    section; the first line of a key wins and is the one a write replaces;
//    later copies are kept as they are. A deletion removes every part.
//  - Lines before the first section line, lines that are neither section
//    nor key lines, a UTF-8 byte-order mark and any damage are kept byte for
//    byte by every write; only the line of the key being written (or the
//    lines of the section being deleted) change.
//  - A new key goes after the last key of its section's first part, a new
//    section at the end of the file; new lines end like the file's first
//    line (CR LF in a new file, as the files have always been written).
//  - A write that changes nothing leaves the file alone.
//  - A file an editor saved as UTF-8 (ini_file.h, isUtf8Ini), or as UTF-16
//    with its byte-order mark, is read as such: every read sees it as the
//    GBK text it stands for. The next write or deletion rewrites the whole
//    file in GBK, without the byte-order mark, so a file never holds two
//    encodings. Characters GBK cannot hold become "〓" in that rewrite; the
//    file is then first kept whole beside it as "<name>.utf8" or
//    "<name>.utf16", and when that copy cannot be made the change is not
//    made either.
//  - The listing leaves out the names no read can reach (empty once trimmed
//    or holding NUL) instead of ending at them, so a damaged section line
//    does not hide every border after it.
#include "settings/ini_store.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "settings/ini_file.h"
#include "settings/locked_file.h"
#include "text/gbk_codec.h"
#include "text/text_file.h"

namespace calvane {
namespace {

std::string_view skipLeadingBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x01 &&
         static_cast<unsigned char>(s[i]) <= 0x20) {
    ++i;
  }
  return s.substr(i);
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string fileName(std::string_view path) { return gbkToUtf8(path); }

// A file an editor saved in Unicode, as the GBK text the store works on,
// and the name its copy gets beside the rewrite.
struct UnicodeIni {
  EncodeResult gbk;
  std::string_view copySuffix;
};

// Nothing for a GBK file.
std::optional<UnicodeIni> unicodeIni(std::string_view bytes) {
  if (isUtf8Ini(bytes)) {
    if (bytes.starts_with(kByteOrderMark))
      bytes.remove_prefix(kByteOrderMark.size());
    return UnicodeIni{utf8ToGbk(bytes), ".utf8"};
  }
  // Decoded only with its mark: GBK is never taken for UTF-16.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    const std::optional<DecodedText> text = decodeTextFile(bytes);
    if (text && (text->encoding == TextEncoding::kUtf16LE ||
                 text->encoding == TextEncoding::kUtf16BE)) {
      return UnicodeIni{utf8ToGbk(text->utf8), ".utf16"};
    }
  }
  return std::nullopt;
}

// The file's contents as GBK; nothing when it cannot be read.
std::optional<std::string> readAsGbk(std::string_view path) {
  std::optional<std::string> bytes = readWholeFile(fileName(path));
  if (!bytes) return bytes;
  if (std::optional<UnicodeIni> unicode = unicodeIni(*bytes))
    return std::move(unicode->gbk.text).release();
  return bytes;
}

// Runs change on the file's contents as GBK. A file saved in Unicode is
// handed over converted, so the result replaces it whole in GBK; when the
// conversion loses characters, the file is first copied beside it.
EditOutcome editAsGbk(std::string_view path, bool create,
                      const FileEdit& change) {
  const std::string name = fileName(path);
  return editFileLocked(
      name, create,
      [&](std::string_view contents) -> std::optional<std::string> {
        const std::optional<UnicodeIni> unicode = unicodeIni(contents);
        if (!unicode) return change(contents);
        const auto copy = [&](std::string_view) {
          return std::optional<std::string>(contents);
        };
        if (unicode->gbk.replaced > 0 &&
            editFileLocked(name + std::string(unicode->copySuffix),
                           /*create=*/true, copy) != EditOutcome::kDone) {
          return std::nullopt;
        }
        // Even a write of a value the file holds already gives a whole GBK
        // file: the result differs from the file's bytes.
        return change(unicode->gbk.text);
      });
}

}  // namespace

GbkText readValue(std::string_view path, std::string_view section,
                  std::string_view key) {
  return findValue(path, section, key).value_or(GbkText());
}

std::optional<GbkText> findValue(std::string_view path,
                                 std::string_view section,
                                 std::string_view key) {
  path = skipLeadingBlanks(path);
  section = skipLeadingBlanks(section);
  key = skipLeadingBlanks(key);
  if (path.empty() || section.empty() || key.empty()) return std::nullopt;
  const std::optional<std::string> bytes = readAsGbk(path);
  if (!bytes) return std::nullopt;
  const std::optional<std::string_view> value =
      findIniValue(*bytes, section, key);
  if (!value) return std::nullopt;
  std::string_view text = value->substr(0, value->find('\0'));
  return GbkText(text.substr(0, kValueBufferBytes - 1));
}

bool writeValue(std::string_view path, std::string_view section,
                std::string_view key, std::string_view value) {
  if (!iniCanHoldSection(section) || !iniCanHoldKey(key) ||
      !iniCanHoldValue(value)) {
    return false;
  }
  return editAsGbk(path, /*create=*/true, [&](std::string_view contents) {
           return withIniValue(contents, section, key, value);
         }) == EditOutcome::kDone;
}

bool deleteSection(std::string_view path, std::string_view section) {
  if (!iniCanHoldSection(section)) return false;
  const EditOutcome outcome =
      editAsGbk(path, /*create=*/false, [&](std::string_view contents) {
        return withoutIniSection(contents, section);
      });
  return outcome == EditOutcome::kDone || outcome == EditOutcome::kMissing;
}

TextList listSections(std::string_view path) {
  TextList names;
  const std::optional<std::string> bytes = readAsGbk(path);
  if (!bytes) return names;
  std::size_t used = 1;  // the NUL that closes the list
  for (std::string_view name : iniSectionNames(*bytes)) {
    used += name.size() + 1;
    if (used > kSectionListBufferBytes) break;
    names.emplace_back(name);
  }
  return names;
}

}  // namespace calvane
