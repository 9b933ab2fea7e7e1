#include "convert/book/book_layout.h"

#include <algorithm>
#include <cassert>

#include "convert/break_rules.h"
#include "text/carried_characters.h"

namespace calvane {
namespace {

constexpr uint16_t kHash = 0xA3A3;   // ＃
constexpr uint16_t kSpace = 0xA1A1;  // 　
// What codes_ holds where a note's characters stand (no two-byte code), and
// heading_ there.
constexpr uint16_t kNoteCode = 1;
constexpr uint8_t kNoteFlag = 2;

[[nodiscard]] bool closing(uint16_t code) {
  return code != 0 && isClosingMark(static_cast<unsigned char>(code >> 8),
                                    static_cast<unsigned char>(code & 0xFF));
}

[[nodiscard]] bool opening(uint16_t code) {
  return code != 0 && isOpeningMark(static_cast<unsigned char>(code >> 8),
                                    static_cast<unsigned char>(code & 0xFF));
}

void appendCode(uint16_t code, GbkText* text) {
  std::string bytes = std::move(*text).release();
  bytes.push_back(static_cast<char>(code >> 8));
  bytes.push_back(static_cast<char>(code & 0xFF));
  *text = GbkText(std::move(bytes));
}

}  // namespace

MarkKind markKind(uint16_t code) {
  switch (code) {
    case 0xA1A3:  // 。
    case 0xA3BF:  // ？
    case 0xA3A1:  // ！
      return MarkKind::kSentence;
    case 0xA3AC:  // ，
    case 0xA3BB:  // ；
    case 0xA1A2:  // 、
    case 0xA3BA:  // ：
      return MarkKind::kPause;
    case 0xA9AB:  // ┇, the normalisation's "…"
    case 0xA9A6:  // │, its "—"
    case 0xA1AD:  // …
    case 0xA1AA:  // —
    case 0xA1A4:  // ·
      return MarkKind::kOther;
    default:
      return closing(code) || opening(code) ? MarkKind::kOther
                                            : MarkKind::kNotAMark;
  }
}

BookLayout::BookLayout(const BookLayout& other, LeafSink& sink)
    : BookLayout(other) {
  sink_ = &sink;
}

BookLayout::BookLayout(PageShape shape, LeafSink& sink, MarkMode marks)
    : sink_(&sink),
      columns_(2 * shape.columnsPerPage),
      rows_(shape.charsPerColumn),
      marks_(marks) {
  assert(shape.columnsPerPage >= 1 && shape.columnsPerPage <= 1000);
  assert(shape.charsPerColumn >= 1 && shape.charsPerColumn <= 1000);
  const auto cells = static_cast<std::size_t>(columns_ * rows_);
  codes_.assign(cells, 0);
  heading_.assign(cells, 0);
  judou_.assign(cells, 0);
  hanging_.assign(static_cast<std::size_t>(columns_), 0);
  leaf_.shape = shape;
  leaf_.cells.reserve(cells + static_cast<std::size_t>(columns_));
}

void BookLayout::put(uint16_t code) {
  if (stopped_) return;
  if (marks_ != MarkMode::kCells) {
    const MarkKind mark = markKind(code);
    if (mark != MarkKind::kNotAMark) {
      // A mark right after "＃" or "＃＃" makes the paragraph text, as it
      // does when marks take cells; at a paragraph's start it follows no
      // character.
      if (start_ == Start::kUndecided) settleParagraph();
      if (marks_ == MarkMode::kJudou && mark != MarkKind::kOther) {
        markLast(mark == MarkKind::kSentence ? LeafCell::Judou::kCircle
                                             : LeafCell::Judou::kDot);
      }
      return;
    }
  }
  if (code == kStandInCode) ++standIns_;
  if (inNote_) {
    noteHeld_.push_back(LeafCell{0, 0, code, LeafCell::Kind::kNoteRight});
    last_ = Last::kHeld;
    placeNote(false);
    return;
  }
  if (start_ == Start::kNone) {
    start_ = Start::kUndecided;
    head_.clear();
  }
  if (start_ != Start::kUndecided) {
    place(code, kind_);
    // After placing, which may hand out a leaf named by what it holds.
    if (kind_ == LeafCell::Kind::kHeading && !headingNameEnded_ &&
        headingText_.size() < 2 * kMaxHeadingName) {
      appendCode(code, &headingText_);
    }
    return;
  }
  // Whether the paragraph is a heading shows in its first cells.
  head_.push_back(code);
  Start kind = Start::kUndecided;
  if (head_[0] != kHash) {
    kind = Start::kBody;
  } else if (head_.size() >= 2 && head_[1] == kSpace) {
    kind = Start::kChapter;
  } else if (head_.size() >= 2 && head_[1] != kHash) {
    kind = Start::kBody;
  } else if (head_.size() == 3) {
    kind = head_[2] == kSpace ? Start::kSection : Start::kBody;
  }
  if (kind == Start::kUndecided) return;
  beginParagraph(kind);
  if (kind == Start::kBody) {
    for (const uint16_t c : head_) place(c, kind_);
  }
}

void BookLayout::beginParagraph(Start kind) {
  start_ = kind;
  if (row_ > 0 || used_) nextColumn();
  if (stopped_) return;
  if (kind == Start::kBody) {
    kind_ = LeafCell::Kind::kBody;
    return;
  }
  const bool chapter = kind == Start::kChapter;
  if (chapter && !leafEmpty()) handOut();
  // A section heading never stands alone in a leaf's last column.
  if (!chapter && column_ == columns_ - 1 && !leafEmpty()) handOut();
  if (chapter) {
    leaf_.number = 1;
    leaf_.chapter = GbkText();
    leaf_.chapterStandIn = standIns_;
  }
  chapterHeading_ = chapter;
  kind_ = LeafCell::Kind::kHeading;
  headingText_ = GbkText();
  headingNameEnded_ = false;
  outlineEntry_ = leaf_.outline.size();
  leaf_.outline.push_back(OutlineEntry{
      chapter ? 1 : 2, GbkText(), static_cast<int16_t>(column_), standIns_});
  used_ = true;  // a heading without text still takes its column
}

void BookLayout::settleParagraph() {
  if (start_ == Start::kNone) {
    head_.clear();
    beginParagraph(Start::kBody);
  } else if (start_ == Start::kUndecided) {
    beginParagraph(Start::kBody);
    for (const uint16_t c : head_) place(c, kind_);
  }
}

void BookLayout::beginNote() {
  assert(!inNote_);
  if (stopped_) return;
  settleParagraph();
  // A heading's name ends where a note in it begins, so that its
  // stand-ins follow each other.
  headingNameEnded_ = true;
  inNote_ = true;
  noteHeld_.clear();
}

void BookLayout::endNote() {
  assert(inNote_);
  placeNote(true);
  inNote_ = false;
}

void BookLayout::markLast(LeafCell::Judou judou) {
  switch (last_) {
    case Last::kNone:
      break;
    case Last::kGrid:
      judou_[lastIndex_] = static_cast<uint8_t>(judou);
      break;
    case Last::kNote:
      notes_[lastIndex_].judou = judou;
      break;
    case Last::kHeld:
      noteHeld_.back().judou = judou;
      break;
  }
}

void BookLayout::placeNote(bool ended) {
  std::size_t taken = 0;  // of noteHeld_, placed
  while (!stopped_ && taken < noteHeld_.size()) {
    if (row_ == rows_) nextColumn();
    if (stopped_) break;
    const auto room = static_cast<std::size_t>(rows_ - row_);
    const std::size_t held = noteHeld_.size() - taken;
    // Until the note ends, only a column's full share is sure of its
    // place: the last characters may still be balanced with more.
    if (!ended && held <= 2 * room) break;
    const std::size_t n = std::min(held, 2 * room);
    const std::size_t right = (n + 1) / 2;
    for (std::size_t i = 0; i < n; ++i) {
      LeafCell cell = noteHeld_[taken + i];
      const bool onRight = i < right;
      cell.kind =
          onRight ? LeafCell::Kind::kNoteRight : LeafCell::Kind::kNoteLeft;
      cell.column = static_cast<int16_t>(column_);
      cell.row = static_cast<int16_t>(row_ + (onRight ? i : i - right));
      notes_.push_back(cell);
    }
    for (std::size_t r = 0; r < right; ++r) {
      const auto index = static_cast<std::size_t>(column_ * rows_ + row_) + r;
      codes_[index] = kNoteCode;
      heading_[index] = kNoteFlag;
    }
    row_ += static_cast<int32_t>(right);
    used_ = true;
    taken += n;
    if (taken == noteHeld_.size()) {
      last_ = Last::kNote;
      lastIndex_ = notes_.size() - 1;
    }
  }
  noteHeld_.erase(noteHeld_.begin(),
                  noteHeld_.begin() + static_cast<std::ptrdiff_t>(taken));
}

void BookLayout::endParagraph() {
  if (stopped_) return;
  if (inNote_) endNote();
  const bool blank = start_ == Start::kNone;
  settleParagraph();
  if (blank) used_ = true;  // a blank column
  nameHeading();
  start_ = Start::kNone;
  kind_ = LeafCell::Kind::kBody;
  last_ = Last::kNone;  // a reading mark never reaches back past a break
}

void BookLayout::place(uint16_t code, LeafCell::Kind kind) {
  if (stopped_) return;
  if (row_ == rows_ && closing(code)) {
    // A closing mark would begin the next column: the character before it
    // comes down with it, with the closing marks after that character and
    // an opening mark before it.
    int moved = 0;
    while (moved < rows_ && closing(at(column_, rows_ - 1 - moved))) ++moved;
    ++moved;
    while (moved < rows_ && opening(at(column_, rows_ - 1 - moved))) ++moved;
    bool canMove = moved < rows_ && !closing(at(column_, rows_ - moved)) &&
                   hanging_[static_cast<std::size_t>(column_)] == 0;
    // A note's cells stay where they are.
    for (int i = 1; canMove && i <= moved && i <= rows_; ++i) {
      canMove =
          heading_[static_cast<std::size_t>(column_ * rows_ + rows_ - i)] !=
          kNoteFlag;
    }
    if (canMove) {
      uint16_t cells[2][64];
      const int n = moved < 64 ? moved : 64;
      for (int i = 0; i < n; ++i) {
        const int row = rows_ - n + i;
        const auto index = static_cast<std::size_t>(column_ * rows_ + row);
        cells[0][i] = codes_[index];
        cells[1][i] = heading_[index];
        codes_[index] = 0;
        heading_[index] = 0;
        judou_[index] = 0;  // no marks with marks in cells
      }
      nextColumn();
      for (int i = 0; i < n && !stopped_; ++i) {
        at(column_, row_) = cells[0][i];
        heading_[static_cast<std::size_t>(column_ * rows_ + row_)] =
            static_cast<uint8_t>(cells[1][i]);
        ++row_;
        used_ = true;
      }
    } else if (hanging_[static_cast<std::size_t>(column_)] == 0) {
      hanging_[static_cast<std::size_t>(column_)] = code;
      return;
    }
  }
  if (row_ == rows_) nextColumn();
  // An opening mark does not end a column: it starts the next one.
  if (row_ == rows_ - 1 && row_ > 0 && opening(code)) nextColumn();
  if (stopped_) return;
  at(column_, row_) = code;
  const auto index = static_cast<std::size_t>(column_ * rows_ + row_);
  heading_[index] = kind == LeafCell::Kind::kHeading;
  last_ = Last::kGrid;
  lastIndex_ = index;
  ++row_;
  used_ = true;
}

void BookLayout::nameHeading() {
  if (kind_ != LeafCell::Kind::kHeading) return;
  if (outlineEntry_ < leaf_.outline.size())
    leaf_.outline[outlineEntry_].title = headingText_;
  if (chapterHeading_) leaf_.chapter = headingText_;
}

void BookLayout::nextColumn() {
  if (column_ == columns_ - 1) {
    handOut();
    return;
  }
  ++column_;
  row_ = 0;
  used_ = false;
}

void BookLayout::handOut() {
  if (stopped_) return;
  // A heading longer than what is left of its leaf: named by what the leaf
  // holds of it.
  nameHeading();
  leaf_.cells.clear();
  std::size_t note = 0;  // the next of notes_, which are in reading order
  for (int column = 0; column < columns_; ++column) {
    for (int row = 0; row < rows_; ++row) {
      const auto index = static_cast<std::size_t>(column * rows_ + row);
      if (heading_[index] == kNoteFlag) {
        // A run of note cells: the notes that stand in it, right small
        // columns before left ones, as they were laid out.
        int end = row;
        while (end + 1 < rows_ &&
               heading_[index + static_cast<std::size_t>(end + 1 - row)] ==
                   kNoteFlag) {
          ++end;
        }
        while (note < notes_.size() && notes_[note].column == column &&
               notes_[note].row <= end) {
          leaf_.cells.push_back(notes_[note++]);
        }
        row = end;
        continue;
      }
      if (codes_[index] == 0) continue;
      leaf_.cells.push_back(LeafCell{
          static_cast<int16_t>(column), static_cast<int16_t>(row),
          codes_[index],
          heading_[index] ? LeafCell::Kind::kHeading : LeafCell::Kind::kBody,
          static_cast<LeafCell::Judou>(judou_[index])});
    }
    if (const uint16_t mark = hanging_[static_cast<std::size_t>(column)]) {
      leaf_.cells.push_back(LeafCell{static_cast<int16_t>(column),
                                     static_cast<int16_t>(rows_ - 1), mark,
                                     LeafCell::Kind::kHanging});
    }
  }
  stopped_ = !sink_->takeLeaf(leaf_);
  std::fill(codes_.begin(), codes_.end(), 0);
  std::fill(heading_.begin(), heading_.end(), 0);
  std::fill(judou_.begin(), judou_.end(), 0);
  std::fill(hanging_.begin(), hanging_.end(), 0);
  notes_.clear();
  if (last_ != Last::kHeld) last_ = Last::kNone;
  leaf_.cells.clear();
  leaf_.outline.clear();
  outlineEntry_ = static_cast<std::size_t>(-1);
  ++leaf_.index;
  ++leaf_.number;
  column_ = 0;
  row_ = 0;
  used_ = false;
}

bool BookLayout::finish() {
  if (start_ != Start::kNone) endParagraph();
  if (!stopped_ && !leafEmpty()) handOut();
  return !stopped_;
}

}  // namespace calvane
