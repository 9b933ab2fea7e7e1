// NoteScanner: where the interlinear notes of a book-style text begin and
// end. A note is the text between "【" and "】" on one line; a "【" that no
// "】" closes on its line, a "【" inside a note and a "】" outside one are
// refused, named by line and character (both from 1, a two-byte character
// counting one), so the user can find them. The book style's stream and
// the window's check before an export read the text through the same
// scanner, so both refuse the same texts with the same message.
//
// The text is GBK as the user wrote it, before any text step (the
// normalisation would turn the brackets into vertical forms).
//
// Not thread-safe: one thread at a time.
#ifndef CALVANE_CONVERT_BOOK_NOTE_SCANNER_H_
#define CALVANE_CONVERT_BOOK_NOTE_SCANNER_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/gbk_text.h"

namespace calvane {

struct NoteProblem {
  enum class Kind : uint8_t {
    kUnclosed,  // a "【" that its line does not close
    kNested,    // a "【" inside a note
    kStray,     // a "】" outside any note
  };
  Kind kind = Kind::kUnclosed;
  int64_t line = 1;       // of the bracket at fault
  int64_t character = 1;  // within its line
};

// The message that refuses the text (GBK), in the program's words:
// "第3行第5字的“【”没有对应的“】”，请补上或删去！".
[[nodiscard]] GbkText noteProblemMessage(const NoteProblem& problem);

class NoteScanner {
 public:
  // What a character is to the notes.
  enum class Step : uint8_t { kText, kOpen, kClose, kRefused };

  // The next character: two bytes (lead, trail) or one (lead < 0x80,
  // trail ignored); a line break goes to lineBreak() instead. Once the
  // text is refused every character is kRefused.
  Step character(unsigned char lead, unsigned char trail);
  // A line break ("\r\n"): a note still open there is refused.
  void lineBreak();
  // The end of the text, which ends its last line.
  void end() { lineBreak(); }

  [[nodiscard]] bool inNote() const { return open_.has_value(); }
  [[nodiscard]] const std::optional<NoteProblem>& problem() const {
    return problem_;
  }

 private:
  int64_t line_ = 1;
  int64_t character_ = 0;            // characters of the line so far
  std::optional<NoteProblem> open_;  // where the open note begins
  std::optional<NoteProblem> problem_;
};

// The first problem of the notes of a whole text (GBK, lines ended by
// "\r\n"), or nothing.
[[nodiscard]] std::optional<NoteProblem> findNoteProblem(std::string_view text);

}  // namespace calvane

#endif  // CALVANE_CONVERT_BOOK_NOTE_SCANNER_H_
