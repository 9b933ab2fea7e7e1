/*
 * Works on INI bytes only. parseIni cuts them into lines whose views point into the input, and
 * classifyIniLine marks each line as a section, key or other line. The lookups and edits walk
 * these lines, tracking whether the current section matches by trimmed name. Edits never rebuild
 * the file: withIniValue splices one value or one insertion into the original bytes, and
 * withoutIniSection copies every kept line as it stands. The iniCanHold checks write a candidate
 * line and parse it back, refusing any name that would not come back unchanged.
 */
#include "settings/ini_file.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

#include "text/gbk_codec.h"

namespace calvane {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kDefaultLineEnd = "\r\n";

// Tab, space and the other control bytes count as blanks; NUL does not.
bool isBlank(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x01 && b <= 0x20;
}

bool isLead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

std::size_t skipBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  return i;
}

// Steps from the character at i to the next one; a lone lead byte at the end
// is one character of its own.
std::size_t nextCharacter(std::string_view s, std::size_t i) {
  // A lead byte takes the next byte as its trail, so in "\x81]" the "]" is skipped. A lead byte in
  // the last position steps by one, which keeps loops from running past the end.
  return isLead(s[i]) && i + 1 < s.size() ? i + 2 : i + 1;
}

bool holdsLineBreakOrNul(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos;
}

// The line end every new line gets: that of the file's first ended line.
std::string_view lineEndOf(const IniFile& file) {
  // The first non-empty end wins; a file with no line end at all gets CR LF.
  for (const IniLine& line : file.lines) {
    if (!line.end.empty()) return line.end;
  }
  return kDefaultLineEnd;
}

std::size_t offsetIn(std::string_view whole, std::string_view part) {
  return static_cast<std::size_t>(part.data() - whole.data());
}

std::string spliced(std::string_view bytes, std::size_t at, std::size_t removed,
                    std::string_view inserted) {
  std::string out;
  out.reserve(bytes.size() - removed + inserted.size());
  out.append(bytes.substr(0, at));
  out.append(inserted);
  out.append(bytes.substr(at + removed));
  return out;
}

}  // namespace

std::string_view trimIniBlanks(std::string_view name) {
  name.remove_prefix(skipBlanks(name));
  while (!name.empty() && isBlank(name.back())) name.remove_suffix(1);
  return name;
}

bool sameIniName(std::string_view a, std::string_view b) {
  return trimIniBlanks(a) == trimIniBlanks(b);
}

bool isUtf8Ini(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) {
    return isUtf8(bytes.substr(kByteOrderMark.size()));
  }
  for (const char c : bytes) {
    // An all-ASCII file without a mark counts as not UTF-8, since both readings give the same
    // text.
    if (static_cast<unsigned char>(c) >= 0x80) return isUtf8(bytes);
  }
  return false;
}

IniLine classifyIniLine(std::string_view content) {
  IniLine line;
  line.content = content;
  const std::size_t start = skipBlanks(content);
  if (start < content.size() && content[start] == '[') {
    // Every "]" at a character boundary moves close, so the last one wins: "[a]b]" names the
    // section "a]b".
    std::size_t close = content.npos;
    for (std::size_t i = start + 1; i < content.size();
         i = nextCharacter(content, i)) {
      if (content[i] == ']') close = i;
    }
    if (close != content.npos) {
      line.kind = IniLineKind::kSection;
      line.name = content.substr(start + 1, close - start - 1);
      return line;
    }
  }
  // The search for "=" starts after the leading blanks, but the key keeps them. " k =v" gives key
  // " k " and value "v", which later lookups match by trimmed name.
  for (std::size_t i = start; i < content.size();
       i = nextCharacter(content, i)) {
    if (content[i] == '=') {
      line.kind = IniLineKind::kKey;
      line.name = content.substr(0, i);
      line.value = content.substr(i + 1);
      return line;
    }
  }
  return line;
}

IniFile parseIni(std::string_view bytes) {
  IniFile file;
  if (bytes.starts_with(kByteOrderMark)) {
    file.byteOrderMark = bytes.substr(0, kByteOrderMark.size());
    bytes.remove_prefix(kByteOrderMark.size());
  }
  while (!bytes.empty()) {
    const std::size_t brk = bytes.find_first_of("\r\n");
    std::size_t endSize = 0;
    if (brk != bytes.npos) {
      // A CR followed by LF is one two-byte end, and any other CR or LF is one byte. So "a\r\r\nb"
      // gives the ends "\r", "\r\n" and "".
      endSize =
          bytes[brk] == '\r' && brk + 1 < bytes.size() && bytes[brk + 1] == '\n'
              ? 2
              : 1;
    }
    const std::size_t contentSize = brk == bytes.npos ? bytes.size() : brk;
    IniLine line = classifyIniLine(bytes.substr(0, contentSize));
    line.end = bytes.substr(contentSize, endSize);
    file.lines.push_back(line);
    bytes.remove_prefix(contentSize + endSize);
  }
  return file;
}

bool iniCanHoldSection(std::string_view name) {
  // A trailing lone lead byte would swallow the "]": the check below sees it.
  if (holdsLineBreakOrNul(name) || trimIniBlanks(name).empty()) return false;
  // Only a name that "[name]" parses back to unchanged is accepted. Because the last "]" closes
  // the section, a name holding "]" still passes.
  const std::string line = "[" + std::string(name) + "]";
  const IniLine parsed = classifyIniLine(line);
  return parsed.kind == IniLineKind::kSection && parsed.name == name;
}

bool iniCanHoldKey(std::string_view key) {
  if (holdsLineBreakOrNul(key) || trimIniBlanks(key).empty() ||
      trimIniBlanks(key).front() == '[') {
    return false;
  }
  const std::string line = std::string(key) + "=";
  const IniLine parsed = classifyIniLine(line);
  // Parsing "key=" back refuses a key holding "=": "a=b" reads as the key "a", which differs.
  return parsed.kind == IniLineKind::kKey && parsed.name == key;
}

bool iniCanHoldValue(std::string_view value) {
  return !holdsLineBreakOrNul(value);
}

std::optional<std::string_view> findIniValue(std::string_view bytes,
                                             std::string_view section,
                                             std::string_view key) {
  bool inSection = false;
  for (const IniLine& line : parseIni(bytes).lines) {
    if (line.kind == IniLineKind::kSection) {
      // Each section line resets the match. The parts of a repeated section are therefore searched
      // in file order, and the first matching key returns.
      inSection = sameIniName(line.name, section);
    } else if (inSection && line.kind == IniLineKind::kKey &&
               sameIniName(line.name, key)) {
      return line.value;
    }
  }
  return std::nullopt;
}

std::vector<std::string_view> iniSectionNames(std::string_view bytes) {
  std::vector<std::string_view> names;
  std::unordered_set<std::string_view> seen;
  for (const IniLine& line : parseIni(bytes).lines) {
    if (line.kind != IniLineKind::kSection) continue;
    const std::string_view trimmed = trimIniBlanks(line.name);
    if (trimmed.empty() || trimmed.find('\0') != trimmed.npos) continue;
    // Repeats are found by trimmed name, but the first spelling is listed as it stands: " a"
    // followed by "a" lists only " a".
    if (seen.insert(trimmed).second) names.push_back(line.name);
  }
  return names;
}

std::optional<std::string> withIniValue(std::string_view bytes,
                                        std::string_view section,
                                        std::string_view key,
                                        std::string_view value) {
  if (!iniCanHoldSection(section) || !iniCanHoldKey(key) ||
      !iniCanHoldValue(value)) {
    return std::nullopt;
  }
  const IniFile file = parseIni(bytes);
  bool inSection = false;
  bool inFirstPart = false;
  const IniLine* insertAfter = nullptr;  // in the first part of the section
  for (const IniLine& line : file.lines) {
    if (line.kind == IniLineKind::kSection) {
      inSection = sameIniName(line.name, section);
      // Only the first matching section line finds insertAfter empty, so only that part's key
      // lines move the insertion point. Later parts are still searched for an existing key.
      inFirstPart = inSection && insertAfter == nullptr;
      if (inFirstPart) insertAfter = &line;
    } else if (inSection && line.kind == IniLineKind::kKey) {
      if (sameIniName(line.name, key)) {
        // An existing key is changed in place, in whichever part it stands, by splicing over just
        // its value bytes. An equal value returns the bytes unchanged.
        if (line.value == value) return std::string(bytes);
        return spliced(bytes, offsetIn(bytes, line.value), line.value.size(),
                       value);
      }
      if (inFirstPart) insertAfter = &line;
    }
  }

  std::string added;
  std::size_t at = bytes.size();
  std::string_view lineEnd = lineEndOf(file);
  if (insertAfter != nullptr) {
    // A new key goes right after the line end of the section line, or of the first part's last key
    // line.
    at = offsetIn(bytes, insertAfter->end) + insertAfter->end.size();
    // A lone CR right before an empty LF line would join it into one CR LF.
    if (lineEnd == "\r" && at < bytes.size() && bytes[at] == '\n') {
      lineEnd = kDefaultLineEnd;
    }
  }
  // Only the very last line can lack its line end.
  const bool lastLineOpen = at == bytes.size() && !file.lines.empty() &&
                            file.lines.back().end.empty();
  // Adding j=v to section a of "[a]\r\nk=1" inserts at the end, after the unended "k=1", and gives
  // "[a]\r\nk=1\r\nj=v\r\n".
  if (lastLineOpen) added.append(lineEnd);
  if (insertAfter == nullptr) {
    added.append("[").append(section).append("]").append(lineEnd);
  }
  added.append(key).append("=").append(value).append(lineEnd);
  return spliced(bytes, at, 0, added);
}

std::optional<std::string> withoutIniSection(std::string_view bytes,
                                             std::string_view section) {
  if (!iniCanHoldSection(section)) return std::nullopt;
  const IniFile file = parseIni(bytes);
  // The byte-order mark is copied first, since parseIni keeps it out of the lines.
  std::string out(file.byteOrderMark);
  out.reserve(bytes.size());
  bool dropping = false;
  for (const IniLine& line : file.lines) {
    if (line.kind == IniLineKind::kSection) {
      // Dropping starts at each matching section line and stops at the next other section line.
      // Lines before the first section and every part of other sections are kept.
      dropping = sameIniName(line.name, section);
    }
    if (!dropping) out.append(line.content).append(line.end);
  }
  return out;
}

}  // namespace calvane
