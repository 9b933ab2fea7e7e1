/*
 * Finds the first misplaced note bracket in a GBK text and words its message. NoteScanner is fed
 * one character or line break at a time. open_ holds the position of the 【 that opened the current
 * note, and problem_ holds the first fault, after which every character is refused and the
 * counters stop. findNoteProblem drives it over raw bytes, and end() must follow the last
 * character.
 */
#include "convert/book/note_scanner.h"

#include <string>

namespace calvane {

GbkText noteProblemMessage(const NoteProblem& problem) {
  std::string text = "\xB5\xDA";  // 第
  text += std::to_string(problem.line);
  text += "\xD0\xD0\xB5\xDA";  // 行第
  text += std::to_string(problem.character);
  switch (problem.kind) {
    case NoteProblem::Kind::kUnclosed:
      // 字的“【”没有对应的“】”，请补上或删去！
      text +=
          "\xD7\xD6\xB5\xC4\xA1\xB0\xA1\xBE\xA1\xB1\xC3\xBB\xD3\xD0\xB6\xD4"
          "\xD3\xA6\xB5\xC4\xA1\xB0\xA1\xBF\xA1\xB1\xA3\xAC\xC7\xEB\xB2\xB9"
          "\xC9\xCF\xBB\xF2\xC9\xBE\xC8\xA5\xA3\xA1";
      break;
    case NoteProblem::Kind::kNested:
      // 字的“【”在另一个注释里，注释里不能再有注释！
      text +=
          "\xD7\xD6\xB5\xC4\xA1\xB0\xA1\xBE\xA1\xB1\xD4\xDA\xC1\xED\xD2\xBB"
          "\xB8\xF6\xD7\xA2\xCA\xCD\xC0\xEF\xA3\xAC\xD7\xA2\xCA\xCD\xC0\xEF"
          "\xB2\xBB\xC4\xDC\xD4\xD9\xD3\xD0\xD7\xA2\xCA\xCD\xA3\xA1";
      break;
    case NoteProblem::Kind::kStray:
      // 字的“】”前面没有对应的“【”！
      text +=
          "\xD7\xD6\xB5\xC4\xA1\xB0\xA1\xBF\xA1\xB1\xC7\xB0\xC3\xE6\xC3\xBB"
          "\xD3\xD0\xB6\xD4\xD3\xA6\xB5\xC4\xA1\xB0\xA1\xBE\xA1\xB1\xA3\xA1";
      break;
  }
  return GbkText(std::move(text));
}

NoteScanner::Step NoteScanner::character(unsigned char lead,
                                         unsigned char trail) {
  if (problem_) return Step::kRefused;
  ++character_;
  // Only the two bracket codes matter here; a one-byte character is passed with trail 0 and so is
  // always text.
  if (lead != 0xA1 || (trail != 0xBE && trail != 0xBF)) return Step::kText;
  const NoteProblem here{NoteProblem::Kind::kUnclosed, line_, character_};
  if (trail == 0xBE) {  // 【
    if (open_) {
      // The second 【 is the one reported, at its own position, as kNested; the note it fell into
      // stays open.
      problem_ = here;
      problem_->kind = NoteProblem::Kind::kNested;
      return Step::kRefused;
    }
    open_ = here;
    return Step::kOpen;
  }
  if (!open_) {  // 】
    problem_ = here;
    problem_->kind = NoteProblem::Kind::kStray;
    return Step::kRefused;
  }
  open_.reset();
  return Step::kClose;
}

void NoteScanner::lineBreak() {
  // An open note is reported as kUnclosed at its 【, not at the break, unless an earlier fault is
  // already kept; each line then starts outside a note.
  if (!problem_ && open_) problem_ = open_;
  open_.reset();
  ++line_;
  character_ = 0;
}

std::optional<NoteProblem> findNoteProblem(std::string_view text) {
  NoteScanner scanner;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n && !scanner.problem();) {
    // Only the pair is a break: a lone "\r" or "\n" counts as a one-byte character of the line.
    if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') {
      scanner.lineBreak();
      i += 2;
    } else if (p[i] >= 0x80 && i + 1 < n) {
      (void)scanner.character(p[i], p[i + 1]);
      // A lead byte takes the next byte as its trail whatever that is; a lead byte in the last
      // position falls to the one-byte branch.
      i += 2;
    } else {
      (void)scanner.character(p[i], 0);
      ++i;
    }
  }
  // This call is needed even after a fault, since lineBreak keeps an existing problem; it is what
  // reports a note still open on the last line.
  scanner.end();
  return scanner.problem();
}

}  // namespace calvane
