// MarkupScanner: the notes and the markup of a book-style text, read a
// character at a time before any text step (the normalisation would turn
// the brackets into vertical forms).
//
// An interlinear note is the text between "【" and "】" on one line. A
// markup is 〖KEY：TEXT〗 (a full-width or ASCII colon) or 〖KEY〗, KEY one
// of markupKeys(); a "〖" that does not open a key is text as typed, and so
// is the "〗" that pairs with it, and a "〗" outside any markup. Whether a
// "〖" opens a key shows only a few characters later, so the scanner holds
// them until it knows and then hands them out as events (text or markup),
// in order, before the character that decided it.
//
// Refused, named by line and character (both from 1, a two-byte character
// counting one; the first line's number is given, so that a file's lines
// are counted after a settings block), so the user can find them: a "【"
// or a markup that its line does not close, a "【" inside a note and a "】"
// outside one, a key that needs TEXT without it (〖批〗) or that takes none
// with it (〖换叶：一〗), a 抬 with anything but a digit 0..3, and markup
// where it cannot stand: comments (批, 眉) hold no markup or notes and stand
// in no note; 抬, 换叶, 换半叶 and 尾 stand only in the body, outside any
// note or markup; a note stands in no markup. 专, 圈 and 点 may stand in
// notes and in one another. The book style's stream and the window's
// check before an export read the text through the same scanner, so both
// refuse the same texts with the same message.
//
// A plain value (copyable): not thread-safe, one thread at a time.
#ifndef CALVANE_CONVERT_BOOK_MARKUP_SCANNER_H_
#define CALVANE_CONVERT_BOOK_MARKUP_SCANNER_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "convert/book/markup_keys.h"
#include "text/gbk_text.h"

namespace calvane {

struct MarkupProblem {
  enum class Kind : uint8_t {
    kUnclosedNote,  // a "【" that its line does not close
    kNestedNote,    // a "【" inside a note
    kStray,         // a "】" outside any note
    kUnclosed,      // a markup that its line does not close
    kNeedsText,     // 〖批〗, 〖批：〗
    kTakesNoText,   // 〖换叶：…〗
    kBadLevel,      // 〖抬：x〗, x no digit 0..3
    kMisplaced,     // markup (or a "【") where it cannot stand
  };
  Kind kind = Kind::kUnclosedNote;
  int64_t line = 1;                // of the bracket at fault
  int64_t character = 1;           // within its line
  const MarkupKey* key = nullptr;  // the markup at fault; nullptr: a "【"
  // kMisplaced: what holds it; nullptr: a note.
  const MarkupKey* inside = nullptr;
};

// The message that refuses the text (GBK), in the program's words:
// "第3行第5字的“【”没有对应的“】”，请补上或删去！".
[[nodiscard]] GbkText markupProblemMessage(const MarkupProblem& problem);

// What the characters read make, in order.
struct MarkupEvent {
  enum class Kind : uint8_t {
    kText,       // lead, trail: a character of the text (trail 0 for one byte)
    kOpenNote,   // "【"
    kCloseNote,  // "】"
    kOpen,       // key's TEXT begins (keys that take TEXT)
    kClose,      // key's TEXT has ended
    kPoint,      // a key without TEXT (抬 with its level, 换叶, 换半叶)
  };
  Kind kind = Kind::kText;
  unsigned char lead = 0, trail = 0;
  int8_t level = 0;  // kPoint of 抬
  const MarkupKey* key = nullptr;
};

class MarkupScanner {
 public:
  // What the current character is: text, or taken by the scanner (a
  // bracket, a key, or held until a key is decided).
  enum class Step : uint8_t { kText, kTaken, kRefused };

  explicit MarkupScanner(int64_t firstLine = 1) : line_(firstLine) {}

  // The next character: two bytes (lead, trail) or one (lead < 0x80,
  // trail ignored); a line break goes to lineBreak() instead. Events that
  // come before the character may be waiting in events() after the call,
  // whatever the step. Once the text is refused every character is
  // kRefused.
  Step character(unsigned char lead, unsigned char trail) {
    if (mode_ == Mode::kNormal && lead != 0xA1 && !problem_) {
      ++character_;
      return Step::kText;
    }
    return slowCharacter(lead, trail);
  }
  // A line break ("\r\n"): what is held is handed out, and a note or
  // markup still open there is refused.
  void lineBreak();
  // The end of the text, which ends its last line.
  void end() { lineBreak(); }

  // The events of the latest calls not yet taken, in order; clear them
  // once taken.
  [[nodiscard]] bool hasEvents() const { return !events_.empty(); }
  [[nodiscard]] std::span<const MarkupEvent> events() const { return events_; }
  void clearEvents() { events_.clear(); }

  [[nodiscard]] const std::optional<MarkupProblem>& problem() const {
    return problem_;
  }

 private:
  enum class Mode : uint8_t {
    kNormal,
    kKey,       // after "〖": the key's characters are being held
    kLevel,     // after "〖抬：": a digit
    kLevelEnd,  // after "〖抬：2": the "〗"
  };
  // What is open, innermost last.
  struct Open {
    const MarkupKey* key = nullptr;  // nullptr: a note
    int64_t line = 0, character = 0;
    int64_t textFrom = 0;  // the character after its colon
  };

  Step slowCharacter(unsigned char lead, unsigned char trail);
  // The key the held characters name exactly, or nullptr.
  [[nodiscard]] const MarkupKey* heldKey() const;
  // The held "〖" and key characters as text.
  void releaseHeld();
  // The held key has met its colon (colon) or its "〗".
  Step keyEnds(const MarkupKey& key, bool colon);
  void refuse(MarkupProblem::Kind kind, int64_t line, int64_t character,
              const MarkupKey* key, const MarkupKey* inside = nullptr);
  // Why key (nullptr: a note) cannot open here, as what holds it.
  [[nodiscard]] bool canOpen(const MarkupKey* key, const MarkupKey** inside,
                             bool* inNote) const;

  int64_t line_;
  int64_t character_ = 0;  // characters of the line so far
  Mode mode_ = Mode::kNormal;
  std::vector<Open> open_;
  // "〖" that opened no key inside a markup, whose "〗" are text too.
  int32_t literal_ = 0;
  // The held key: its "〖"'s place and up to three characters after it.
  int64_t heldLine_ = 0, heldCharacter_ = 0;
  unsigned char held_[3][2] = {};
  int heldCount_ = 0;
  const MarkupKey* levelKey_ = nullptr;
  int8_t level_ = 0;
  std::vector<MarkupEvent> events_;
  std::optional<MarkupProblem> problem_;
};

// The first problem of the notes and markup of a whole text (GBK, lines
// ended by "\r\n"), or nothing.
[[nodiscard]] std::optional<MarkupProblem> findMarkupProblem(
    std::string_view text);

}  // namespace calvane

#endif  // CALVANE_CONVERT_BOOK_MARKUP_SCANNER_H_
