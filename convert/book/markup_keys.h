// The inline markup of a book-style text, declared once: 〖KEY：TEXT〗 (a
// full-width or ASCII colon) or 〖KEY〗 where nothing follows. Each key says
// whether it takes TEXT, what it becomes on the leaf and how the window's
// menu names and writes it. The scanner of the book's text
// (markup_scanner.h) reads the keys from markupKeys(); the window's menu
// on a selection offers markupMenu() and writes what markupFor() returns.
//
// The text pages (grid style, text output) know nothing of the markup: it
// stays the characters it is made of.
//
// Plain values and pure functions; thread-safe.
#ifndef CALVANE_CONVERT_BOOK_MARKUP_KEYS_H_
#define CALVANE_CONVERT_BOOK_MARKUP_KEYS_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace calvane {

// What a key becomes.
enum class MarkupKind : uint8_t {
  kProperName,   // 专: TEXT with a straight line on its left (专名线)
  kCircles,      // 圈: a small circle beside each character of TEXT
  kDots,         // 点: a small dot beside each (着重)
  kSideNote,     // 批: TEXT in small characters beside the columns (侧批)
  kHeadNote,     // 眉: TEXT in small columns in the top margin (眉批)
  kRaise,        // 抬: the text after it starts a new column raised (抬头)
  kNewLeaf,      // 换叶: the text after it starts a new leaf
  kNewHalfLeaf,  // 换半叶: ... a new half-leaf
  kEndLine,      // 尾: TEXT in the last column of the half-leaf (卷终)
};

// What may follow a key.
enum class MarkupText : uint8_t {
  kRequired,  // 〖KEY：TEXT〗, TEXT not empty
  kNone,      // 〖KEY〗 only
  kLevel,     // 〖KEY〗 (level 1) or 〖KEY：N〗, N a digit 0..3
};

// How the window's menu writes a key on a selection.
enum class MarkupMenuUse : uint8_t {
  kWrap,    // the selection becomes TEXT: 〖专：selection〗
  kAfter,   // asks for TEXT, written after the selection
  kBefore,  // written before the selection, asking for TEXT if it takes it
};

struct MarkupKey {
  std::string_view name;  // UTF-8, as typed after "〖": "专", "换半叶"
  // The name in traditional characters, where they differ ("專"), which a
  // text written so, or turned so by words before the layout reads it,
  // holds; empty where they do not.
  std::string_view traditional;
  MarkupKind kind;
  MarkupText text;
  std::string_view label;  // the window's menu (UTF-8); "…": it asks for TEXT
  MarkupMenuUse menu;
};

// Every key, in the order the manual lists them.
[[nodiscard]] std::span<const MarkupKey> markupKeys();

// The key named name (UTF-8, exact; its traditional name too), or nullptr.
[[nodiscard]] const MarkupKey* findMarkupKey(std::string_view name);

// The markup as typed (UTF-8): "〖KEY：TEXT〗", or "〖KEY〗" when text is
// empty.
[[nodiscard]] std::string markupText(const MarkupKey& key,
                                     std::string_view text);

// An entry of the window's menu on a selection: a key, or the book title's
// line (书名线), which is no key but 《…》 itself.
struct MarkupMenuEntry {
  std::string_view label;          // UTF-8: "书名线", "侧批…"
  const MarkupKey* key = nullptr;  // nullptr: 书名线
  [[nodiscard]] bool asksText() const {
    return key != nullptr && key->menu != MarkupMenuUse::kWrap &&
           key->text == MarkupText::kRequired;
  }
};

// The menu's entries in the order it shows them: 书名线, 专名线, 圈点, 着重,
// 侧批…, 眉批….
[[nodiscard]] std::span<const MarkupMenuEntry> markupMenu();

// What replaces selection (UTF-8, lines ended by "\n") when entry is
// chosen, typed being the TEXT the window asked for (ignored unless
// entry.asksText()). A selection of several lines is marked line by line,
// since no markup runs past the end of its line; an empty line stays
// empty.
[[nodiscard]] std::string markupFor(const MarkupMenuEntry& entry,
                                    std::string_view selection,
                                    std::string_view typed = {});

}  // namespace calvane

#endif  // CALVANE_CONVERT_BOOK_MARKUP_KEYS_H_
