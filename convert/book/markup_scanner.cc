/*
 * Reads GBK characters one at a time and tracks the notes and markups open on the current line in
 * a stack. After a "〖", up to three two-byte characters are held while they begin some key's name.
 * A colon or "〗" after an exact name goes to keyEnds, which checks where the key stands and
 * whether it takes TEXT; anything else hands the held characters back as text. lineBreak refuses
 * whatever its line leaves open and resets the per-line state. Only the first problem is kept, and
 * findMarkupProblem runs a scanner over a whole text while discarding its events.
 */
#include "convert/book/markup_scanner.h"

#include <array>
#include <string>

#include "text/gbk_codec.h"

namespace calvane {
namespace {

constexpr uint16_t kOpenMarkup = 0xA1BC;   // 〖
constexpr uint16_t kCloseMarkup = 0xA1BD;  // 〗
constexpr uint16_t kOpenNote = 0xA1BE;     // 【
constexpr uint16_t kCloseNote = 0xA1BF;    // 】
constexpr uint16_t kColon = 0xA3BA;        // ：
constexpr uint16_t kZero = 0xA3B0;         // ０

// Matches the three slots of held_; a name longer than this would be cut short in keyCodes.
constexpr int kLongestKey = 3;

// The keys' names in GBK codes, both forms of each, made once from the
// table.
struct KeyCodes {
  std::array<uint16_t, kLongestKey> code{};
  int length = 0;
  const MarkupKey* key = nullptr;
};

// Built on the first call. Each of a key's forms becomes its own entry pointing at the same key,
// so 专 and 專 both resolve to one key. Each code packs the lead byte high and the trail byte low.
const std::vector<KeyCodes>& keyCodes() {
  static const std::vector<KeyCodes> codes = [] {
    std::vector<KeyCodes> all;
    for (const MarkupKey& key : markupKeys()) {
      for (const std::string_view form : {key.name, key.traditional}) {
        if (form.empty()) continue;
        const GbkText name = utf8ToGbk(form).text;
        KeyCodes k;
        k.key = &key;
        for (std::size_t i = 0; i + 1 < name.size() && k.length < kLongestKey;
             i += 2) {
          k.code[static_cast<std::size_t>(k.length++)] = static_cast<uint16_t>(
              static_cast<unsigned char>(name.view()[i]) << 8 |
              static_cast<unsigned char>(name.view()[i + 1]));
        }
        all.push_back(k);
      }
    }
    return all;
  }();
  return codes;
}

// Used by canOpen: these keys hold no marks of characters.
bool isCommentOrEnd(const MarkupKey& key) {
  return key.kind == MarkupKind::kSideNote ||
         key.kind == MarkupKind::kHeadNote || key.kind == MarkupKind::kEndLine;
}

bool isCharacterMark(const MarkupKey& key) {
  return key.kind == MarkupKind::kProperName ||
         key.kind == MarkupKind::kCircles || key.kind == MarkupKind::kDots;
}

// Names the bracket at fault in a kMisplaced message: a note's "【", or the key in brackets.
std::string named(const MarkupKey* key) {
  return key == nullptr ? "“【”" : "“〖" + std::string(key->name) + "〗”";
}

}  // namespace

// Uses the key's simplified name even when the text wrote the traditional one.
GbkText markupProblemMessage(const MarkupProblem& problem) {
  std::string text = "第" + std::to_string(problem.line) + "行第" +
                     std::to_string(problem.character) + "字的";
  const std::string key =
      problem.key != nullptr ? std::string(problem.key->name) : std::string();
  switch (problem.kind) {
    case MarkupProblem::Kind::kUnclosedNote:
      text += "“【”没有对应的“】”，请补上或删去！";
      break;
    case MarkupProblem::Kind::kNestedNote:
      text += "“【”在另一个注释里，注释里不能再有注释！";
      break;
    case MarkupProblem::Kind::kStray:
      text += "“】”前面没有对应的“【”！";
      break;
    case MarkupProblem::Kind::kUnclosed:
      text += "“〖" + key + "”没有对应的“〗”，请补上或删去！";
      break;
    case MarkupProblem::Kind::kNeedsText:
      text += "“〖" + key + "〗”要有文字，请写成“〖" + key + "：文字〗”！";
      break;
    case MarkupProblem::Kind::kTakesNoText:
      text += "“〖" + key + "〗”不能带文字，请写成“〖" + key + "〗”！";
      break;
    case MarkupProblem::Kind::kBadLevel:
      text += "“〖" + key + "〗”只能带0到3的数字，例如“〖" + key + "：2〗”！";
      break;
    case MarkupProblem::Kind::kMisplaced:
      text += named(problem.key) + "不能写在" +
              (problem.inside == nullptr ? std::string("夹注")
                                         : named(problem.inside)) +
              "里！";
      break;
  }
  return utf8ToGbk(text).text;
}

void MarkupScanner::refuse(MarkupProblem::Kind kind, int64_t line,
                           int64_t character, const MarkupKey* key,
                           const MarkupKey* inside) {
  // Later refusals are ignored, so the message points at the earliest fault.
  if (problem_) return;
  problem_ = MarkupProblem{kind, line, character, key, inside};
}

// The name must match exactly, in length and in every code; a prefix alone returns nullptr.
const MarkupKey* MarkupScanner::heldKey() const {
  for (const KeyCodes& k : keyCodes()) {
    bool same = k.length == heldCount_;
    for (int i = 0; i < heldCount_ && same; ++i) {
      same = k.code[static_cast<std::size_t>(i)] ==
             (held_[i][0] << 8 | held_[i][1]);
    }
    if (same) return k.key;
  }
  return nullptr;
}

void MarkupScanner::releaseHeld() {
  // These are the lead and trail bytes of kOpenMarkup. The "〖" was taken when it was read, so it
  // is handed out first, then the held characters, all before the character that decided them.
  events_.push_back(MarkupEvent{MarkupEvent::Kind::kText, 0xA1, 0xBC});
  for (int i = 0; i < heldCount_; ++i) {
    events_.push_back(
        MarkupEvent{MarkupEvent::Kind::kText, held_[i][0], held_[i][1]});
  }
  // Its "〗" is text too, where it would close a markup.
  if (!open_.empty() && open_.back().key != nullptr) ++literal_;
  heldCount_ = 0;
  mode_ = Mode::kNormal;
}

bool MarkupScanner::canOpen(const MarkupKey* key, const MarkupKey** inside,
                            bool* inNote) const {
  *inNote = false;
  *inside = nullptr;
  // Checks each open item from the outermost in; the first that forbids key is reported as its
  // holder. For example, 〖专：〖批：x〗〗 passes, while 【〖批：x〗】 is refused with a note as holder.
  for (const Open& o : open_) {
    bool allowed;
    if (key == nullptr || !isCharacterMark(*key)) {
      // Notes, comments and the leaf's own keys stand in no note, and in no
      // markup but (for comments) the marks of characters.
      allowed = o.key != nullptr && isCharacterMark(*o.key) && key != nullptr &&
                (key->kind == MarkupKind::kSideNote ||
                 key->kind == MarkupKind::kHeadNote);
    } else {
      // Marks of characters may stand in notes and in one another, but not in 批, 眉 or 尾.
      allowed = o.key == nullptr || !isCommentOrEnd(*o.key);
    }
    if (!allowed) {
      *inside = o.key;
      *inNote = o.key == nullptr;
      return false;
    }
  }
  return true;
}

MarkupScanner::Step MarkupScanner::keyEnds(const MarkupKey& key, bool colon) {
  // The hold ends whatever happens next, so a refusal or success leaves the scanner in kNormal.
  mode_ = Mode::kNormal;
  heldCount_ = 0;
  const MarkupKey* inside = nullptr;
  bool inNote = false;
  if (!canOpen(&key, &inside, &inNote)) {
    refuse(MarkupProblem::Kind::kMisplaced, heldLine_, heldCharacter_, &key,
           inside);
    return Step::kRefused;
  }
  switch (key.text) {
    case MarkupText::kRequired:
      // Without a colon (〖批〗), control leaves the switch and reaches the kNeedsText refusal at the
      // end.
      if (!colon) break;
      // textFrom is one past the colon. A "〗" right after the colon (〖批：〗) lands on textFrom and
      // is refused as empty.
      open_.push_back(Open{&key, heldLine_, heldCharacter_, character_ + 1});
      events_.push_back(MarkupEvent{MarkupEvent::Kind::kOpen, 0, 0, 0, &key});
      return Step::kTaken;
    case MarkupText::kNone:
      if (colon) {
        refuse(MarkupProblem::Kind::kTakesNoText, heldLine_, heldCharacter_,
               &key);
        return Step::kRefused;
      }
      events_.push_back(MarkupEvent{MarkupEvent::Kind::kPoint, 0, 0, 0, &key});
      return Step::kTaken;
    case MarkupText::kLevel:
      if (colon) {
        // With a colon, 抬 waits for a digit and then "〗"; without one, its level is 1.
        mode_ = Mode::kLevel;
        levelKey_ = &key;
        return Step::kTaken;
      }
      events_.push_back(MarkupEvent{MarkupEvent::Kind::kPoint, 0, 0, 1, &key});
      return Step::kTaken;
  }
  refuse(MarkupProblem::Kind::kNeedsText, heldLine_, heldCharacter_, &key);
  return Step::kRefused;
}

MarkupScanner::Step MarkupScanner::slowCharacter(unsigned char lead,
                                                 unsigned char trail) {
  // After a refusal nothing is counted and every character is refused.
  if (problem_) return Step::kRefused;
  ++character_;
  const bool two = lead >= 0x80;
  const uint16_t code =
      two ? static_cast<uint16_t>(lead << 8 | trail) : uint16_t{lead};
  switch (mode_) {
    case Mode::kNormal:
      break;
    case Mode::kKey: {
      // A one-byte character's code is its lead byte, so ':' compares directly.
      const bool colon = code == kColon || code == ':';
      if (colon || code == kCloseMarkup) {
        if (const MarkupKey* key = heldKey()) return keyEnds(*key, colon);
      } else if (two && heldCount_ < kLongestKey) {
        // Held while some key begins with what is held.
        for (const KeyCodes& k : keyCodes()) {
          bool prefix = k.length > heldCount_;
          for (int i = 0; i <= heldCount_ && prefix; ++i) {
            const uint16_t c =
                i < heldCount_
                    ? static_cast<uint16_t>(held_[i][0] << 8 | held_[i][1])
                    : code;
            prefix = k.code[static_cast<std::size_t>(i)] == c;
          }
          if (prefix) {
            held_[heldCount_][0] = lead;
            held_[heldCount_][1] = trail;
            ++heldCount_;
            return Step::kTaken;
          }
        }
      }
      // Covers a one-byte character, a fourth character, or no matching key. The character that
      // decided it is then read normally, so a new "〖" starts a new hold.
      releaseHeld();
      break;  // and the character is read as any other
    }
    case Mode::kLevel: {
      int digit = -1;
      // Accepts ASCII or full-width 0..3; the full-width digits are counted from kZero.
      if (code >= '0' && code <= '3') digit = code - '0';
      if (code >= kZero && code <= kZero + 3) digit = code - kZero;
      if (digit < 0) {
        refuse(MarkupProblem::Kind::kBadLevel, heldLine_, heldCharacter_,
               levelKey_);
        return Step::kRefused;
      }
      level_ = static_cast<int8_t>(digit);
      mode_ = Mode::kLevelEnd;
      return Step::kTaken;
    }
    case Mode::kLevelEnd:
      // A second digit or any other character, as in 〖抬：12〗, refuses the level.
      if (code != kCloseMarkup) {
        refuse(MarkupProblem::Kind::kBadLevel, heldLine_, heldCharacter_,
               levelKey_);
        return Step::kRefused;
      }
      mode_ = Mode::kNormal;
      events_.push_back(
          MarkupEvent{MarkupEvent::Kind::kPoint, 0, 0, level_, levelKey_});
      return Step::kTaken;
  }
  switch (code) {
    case kOpenMarkup:
      mode_ = Mode::kKey;
      heldLine_ = line_;
      heldCharacter_ = character_;
      heldCount_ = 0;
      return Step::kTaken;
    case kCloseMarkup: {
      // A "〗" is text when the innermost open item is a note or nothing is open.
      if (open_.empty() || open_.back().key == nullptr) return Step::kText;
      // A "〗" owed to a literal "〖" is used up before one that closes the markup.
      if (literal_ > 0) {
        --literal_;
        return Step::kText;
      }
      const Open o = open_.back();
      if (character_ <= o.textFrom) {
        refuse(MarkupProblem::Kind::kNeedsText, o.line, o.character, o.key);
        return Step::kRefused;
      }
      open_.pop_back();
      events_.push_back(MarkupEvent{MarkupEvent::Kind::kClose, 0, 0, 0, o.key});
      return Step::kTaken;
    }
    case kOpenNote: {
      const MarkupKey* inside = nullptr;
      bool inNote = false;
      if (!canOpen(nullptr, &inside, &inNote)) {
        refuse(inNote ? MarkupProblem::Kind::kNestedNote
                      : MarkupProblem::Kind::kMisplaced,
               line_, character_, nullptr, inside);
        return Step::kRefused;
      }
      open_.push_back(Open{nullptr, line_, character_, 0});
      events_.push_back(MarkupEvent{MarkupEvent::Kind::kOpenNote});
      return Step::kTaken;
    }
    case kCloseNote: {
      bool inNote = false;
      // A "】" needs some note open on the line; the note must then be the innermost item.
      for (const Open& o : open_) inNote = inNote || o.key == nullptr;
      if (!inNote) {
        refuse(MarkupProblem::Kind::kStray, line_, character_, nullptr);
        return Step::kRefused;
      }
      if (open_.back().key != nullptr) {
        // A markup inside the note is still open.
        refuse(MarkupProblem::Kind::kUnclosed, open_.back().line,
               open_.back().character, open_.back().key);
        return Step::kRefused;
      }
      open_.pop_back();
      events_.push_back(MarkupEvent{MarkupEvent::Kind::kCloseNote});
      return Step::kTaken;
    }
    default:
      return Step::kText;
  }
}

void MarkupScanner::lineBreak() {
  if (!problem_) {
    // A complete key name at the line's end is an unclosed markup; a partial one is handed back as
    // text.
    if (mode_ == Mode::kKey) {
      if (const MarkupKey* key = heldKey()) {
        refuse(MarkupProblem::Kind::kUnclosed, heldLine_, heldCharacter_, key);
      } else {
        releaseHeld();
      }
    } else if (mode_ != Mode::kNormal) {
      refuse(MarkupProblem::Kind::kUnclosed, heldLine_, heldCharacter_,
             levelKey_);
    }
    if (!open_.empty()) {
      // front() is the outermost, so the outermost bracket left open is the one reported.
      const Open& o = open_.front();
      refuse(o.key != nullptr ? MarkupProblem::Kind::kUnclosed
                              : MarkupProblem::Kind::kUnclosedNote,
             o.line, o.character, o.key);
    }
  }
  // Per-line state is reset even after a problem, and line_ still advances.
  open_.clear();
  literal_ = 0;
  heldCount_ = 0;
  mode_ = Mode::kNormal;
  ++line_;
  character_ = 0;
}

std::optional<MarkupProblem> findMarkupProblem(std::string_view text) {
  MarkupScanner scanner;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  // A byte of 0x80 or more together with the next byte is one character; a last lone byte, a "\r"
  // without "\n", or a lone "\n" is read as one byte. Events are cleared at each step since only
  // the problem is wanted.
  for (std::size_t i = 0; i < n && !scanner.problem();) {
    if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') {
      scanner.lineBreak();
      i += 2;
    } else if (p[i] >= 0x80 && i + 1 < n) {
      (void)scanner.character(p[i], p[i + 1]);
      i += 2;
    } else {
      (void)scanner.character(p[i], 0);
      ++i;
    }
    scanner.clearEvents();
  }
  // Ends the last line, so a bracket it leaves open is refused too.
  scanner.end();
  return scanner.problem();
}

}  // namespace calvane
