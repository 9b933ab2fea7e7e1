/*
 * Holds the table of markup keys and the window's menu built over it. findMarkupKey searches the
 * table by either name, and markupText writes a key in its typed form. markupFor turns a selection
 * into markup for a menu entry. Keys used kAfter or kBefore put one mark beside the whole
 * selection. Wrapping keys and 书名线 mark each non-empty line of the selection separately and keep
 * the line ends as they were.
 */
#include "convert/book/markup_keys.h"

namespace calvane {
namespace {

constexpr MarkupKey kKeys[] = {
    {"专", "專", MarkupKind::kProperName, MarkupText::kRequired, "专名线",
     MarkupMenuUse::kWrap},
    {"圈", "", MarkupKind::kCircles, MarkupText::kRequired, "圈点",
     MarkupMenuUse::kWrap},
    {"点", "點", MarkupKind::kDots, MarkupText::kRequired, "着重",
     MarkupMenuUse::kWrap},
    {"批", "", MarkupKind::kSideNote, MarkupText::kRequired, "侧批…",
     MarkupMenuUse::kAfter},
    {"眉", "", MarkupKind::kHeadNote, MarkupText::kRequired, "眉批…",
     MarkupMenuUse::kAfter},
    {"抬", "", MarkupKind::kRaise, MarkupText::kLevel, "抬头",
     MarkupMenuUse::kBefore},
    {"换叶", "換葉", MarkupKind::kNewLeaf, MarkupText::kNone, "换叶",
     MarkupMenuUse::kBefore},
    {"换半叶", "換半葉", MarkupKind::kNewHalfLeaf, MarkupText::kNone, "换半叶",
     MarkupMenuUse::kBefore},
    {"尾", "", MarkupKind::kEndLine, MarkupText::kRequired, "卷尾…",
     MarkupMenuUse::kBefore},
};

// The menu points into kKeys by index, so 专, 圈, 点, 批 and 眉 must stay at 0..4 if kKeys is
// reordered; the first entry has no key and is 书名线, written as 《…》.
const MarkupMenuEntry kMenu[] = {
    {"书名线", nullptr}, {"专名线", &kKeys[0]}, {"圈点", &kKeys[1]},
    {"着重", &kKeys[2]}, {"侧批…", &kKeys[3]},  {"眉批…", &kKeys[4]},
};

// text without its line breaks: a markup ends with its line.
std::string oneLine(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

}  // namespace

std::span<const MarkupKey> markupKeys() { return kKeys; }

const MarkupKey* findMarkupKey(std::string_view name) {
  for (const MarkupKey& key : kKeys) {
    // An empty traditional form means the key has none, so an empty name cannot match those keys
    // through it.
    if (key.name == name ||
        (!key.traditional.empty() && key.traditional == name))
      return &key;
  }
  return nullptr;
}

std::string markupText(const MarkupKey& key, std::string_view text) {
  std::string out = "〖";
  out += key.name;
  if (!text.empty()) {
    out += "：";
    out += text;
  }
  out += "〗";
  return out;
}

std::span<const MarkupMenuEntry> markupMenu() { return kMenu; }

std::string markupFor(const MarkupMenuEntry& entry, std::string_view selection,
                      std::string_view typed) {
  const MarkupKey* key = entry.key;
  // Keys that do not wrap give one mark for the whole selection, with typed flattened to one line;
  // 批 on "文" with typed "好" gives "文〖批：好〗".
  if (key != nullptr && key->menu != MarkupMenuUse::kWrap) {
    const std::string mark =
        markupText(*key, entry.asksText() ? oneLine(typed) : std::string());
    return key->menu == MarkupMenuUse::kAfter ? std::string(selection) + mark
                                              : mark + std::string(selection);
  }
  std::string out;
  // Marks line by line, keeping each "\r" outside the markup: 专 on "甲\r\n\r\n乙" gives
  // "〖专：甲〗\r\n\r\n〖专：乙〗".
  while (true) {
    const std::size_t end = selection.find('\n');
    std::string_view line = selection.substr(0, end);
    const bool cr = !line.empty() && line.back() == '\r';
    if (cr) line.remove_suffix(1);
    if (!line.empty()) {
      out += key == nullptr ? "《" + std::string(line) + "》"
                            : markupText(*key, line);
    }
    if (cr) out += '\r';
    if (end == std::string_view::npos) break;
    out += '\n';
    selection.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace calvane
