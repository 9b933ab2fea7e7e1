#include "convert/book/book_layout.h"

#include <algorithm>
#include <cassert>

#include "convert/break_rules.h"
#include "text/carried_characters.h"

namespace calvane {
namespace {

constexpr uint16_t kHash = 0xA3A3;   // ＃
constexpr uint16_t kSpace = 0xA1A1;  // 　
constexpr uint16_t kBar = 0xA3FC;    // ｜, where a note may be split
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

// The brackets of a book's title, as the normalisation leaves them ("《"
// becomes "︽") and in the forms a text may hold already.
[[nodiscard]] bool opensTitle(uint16_t code) {
  return code == 0xA6E6 || code == 0xA1B6 || code == 0xA1B4 || code == 0xA6E4;
}
[[nodiscard]] bool closesTitle(uint16_t code) {
  return code == 0xA6E7 || code == 0xA1B7 || code == 0xA1B5 || code == 0xA6E5;
}

// Where a note's share of a column is split: n of its characters in the
// column, right of them in the right small column. No small column begins
// with a closing mark nor ends with an opening one: the split between the
// small columns moves by a character or two, or the column takes a few
// fewer; where nothing helps the balanced split stands.
void splitNote(const LeafCell* cells, std::size_t held, std::size_t room,
               std::size_t* n, std::size_t* right) {
  const auto bad = [&](std::size_t at) {  // a small column begins at `at`
    return closing(cells[at].code) || opening(cells[at - 1].code);
  };
  const std::size_t most = *n;
  for (std::size_t tryN = most; tryN >= 1 && tryN + 3 > most; --tryN) {
    if (tryN < held && bad(tryN)) continue;
    const std::size_t balanced = (tryN + 1) / 2;
    // The balanced split, then the right small column longer, then the
    // left one.
    for (std::size_t r = balanced; r <= std::min(room, tryN); ++r) {
      if (tryN - r <= room && (r == tryN || !bad(r))) {
        *n = tryN;
        *right = r;
        return;
      }
    }
    for (std::size_t r = balanced; r-- > 1;) {
      if (tryN - r <= room && !bad(r)) {
        *n = tryN;
        *right = r;
        return;
      }
    }
  }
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
    case 0xA1B4:  // 〈, which no rule of the breaks knows
    case 0xA1B5:  // 〉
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

BookLayout::BookLayout(PageShape shape, LeafSink& sink, MarkMode marks,
                       CommentRoom room)
    : sink_(&sink),
      columns_(2 * shape.columnsPerPage),
      rows_(shape.charsPerColumn),
      stride_(shape.charsPerColumn + kMaxRaise),
      markMode_(marks),
      room_(room) {
  assert(shape.columnsPerPage >= 1 && shape.columnsPerPage <= 1000);
  assert(shape.charsPerColumn >= 1 && shape.charsPerColumn <= 1000);
  if (room_.sideSlots <= 0) room_.sideSlots = rows_;
  if (room_.headColumns <= 0) room_.headColumns = shape.columnsPerPage;
  if (std::all_of(room_.headSlots.begin(), room_.headSlots.end(),
                  [](int32_t n) { return n <= 0; })) {
    room_.headSlots = {4, 3, 2, 1};
  }
  // A head column over an unraised column holds something, so that the
  // comments always go on.
  room_.headSlots[0] = std::max(room_.headSlots[0], 1);
  const auto cells = static_cast<std::size_t>(columns_ * stride_);
  codes_.assign(cells, 0);
  heading_.assign(cells, 0);
  judou_.assign(cells, 0);
  marks_.assign(cells, 0);
  standIn_.assign(cells, 0);
  hanging_.assign(static_cast<std::size_t>(columns_), 0);
  raise_.assign(static_cast<std::size_t>(columns_), 0);
  leaf_.shape = shape;
  leaf_.cells.reserve(static_cast<std::size_t>(columns_ * (rows_ + 1)));
}

void BookLayout::put(uint16_t code) {
  if (stopped_) return;
  // Every mark's code is in rows A1 to A9 of GBK's symbols, far from the
  // ideographs', so that most characters are no mark at a glance.
  if (markMode_ != MarkMode::kCells && code >= 0xA1A1 && code <= 0xA9FE) {
    const MarkKind mark = markKind(code);
    if (mark != MarkKind::kNotAMark) {
      // A mark right after "＃" or "＃＃" makes the paragraph text, as it
      // does when marks take cells; at a paragraph's start it follows no
      // character.
      if (start_ == Start::kUndecided) settleParagraph();
      // A book's title: a wavy line beside it instead of its brackets (not
      // in a comment, whose lines are too narrow for one).
      if (opensTitle(code) && !inComment_) {
        ++titles_;
        beginLine(LeafCell::kTitleLine);
      } else if (closesTitle(code) && !inComment_ && titles_ > 0) {
        --titles_;
        endLine();
      } else if (markMode_ == MarkMode::kJudou && mark != MarkKind::kOther) {
        markLast(mark == MarkKind::kSentence ? LeafCell::Judou::kCircle
                                             : LeafCell::Judou::kDot);
      }
      return;
    }
  }
  if (inComment_) {
    Comment& comment = comments_.back();
    comment.chars.push_back(CommentCell{comment.kind, 0, 0, code});
    if (code == kStandInCode)
      comment.chars.back().standIn = static_cast<uint32_t>(standIns_++);
    last_ = Last::kComment;
    lastIndex_ = comment.chars.size() - 1;
    return;
  }
  if (inNote_) {
    if (code == kBar) {
      if (!notePlaced_ && noteSplit_ < 0)
        noteSplit_ = static_cast<int32_t>(noteHeld_.size());
      return;
    }
    noteHeld_.push_back(LeafCell{
        0, 0, code, LeafCell::Kind::kNoteRight, LeafCell::Judou::kNone,
        takeMarks(),
        static_cast<uint32_t>(code == kStandInCode ? standIns_++ : 0)});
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
  notePlaced_ = false;
  noteSplit_ = -1;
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
    case Last::kComment:
      comments_.back().chars[lastIndex_].judou = judou;
      break;
  }
}

void BookLayout::markLastWith(uint8_t marks) {
  switch (last_) {
    case Last::kNone:
    case Last::kComment:
      break;
    case Last::kGrid:
      marks_[lastIndex_] |= marks;
      break;
    case Last::kNote:
      notes_[lastIndex_].marks |= marks;
      break;
    case Last::kHeld:
      noteHeld_.back().marks |= marks;
      break;
  }
}

void BookLayout::updateMarks() {
  marksNow_ =
      static_cast<uint8_t>(line_ | (circles_ > 0 ? LeafCell::kCircled : 0) |
                           (dots_ > 0 ? LeafCell::kDotted : 0));
  nextMarks_ =
      static_cast<uint8_t>(marksNow_ | (nextMarks_ & LeafCell::kLineFirst));
}

void BookLayout::beginLine(uint8_t line) {
  if (lineDepth_++ == 0) line_ = line;
  updateMarks();
  if (lineDepth_ == 1) nextMarks_ |= LeafCell::kLineFirst;
}

void BookLayout::endLine() {
  if (lineDepth_ == 0) return;
  if (--lineDepth_ == 0) {
    // A run without characters (marks only, left out) has nothing to end.
    if ((nextMarks_ & LeafCell::kLineFirst) == 0)
      markLastWith(LeafCell::kLineLast);
    line_ = 0;
    nextMarks_ = 0;
  }
  updateMarks();
}

void BookLayout::openComment(CommentCell::Kind kind) {
  Comment comment;
  comment.kind = kind;
  // Level with the character before it, or where the next one goes.
  int column = column_;
  int row = std::min(row_, rows_ - 1);
  if (last_ == Last::kGrid) {
    column = static_cast<int>(lastIndex_) / stride_;
    row = static_cast<int>(lastIndex_) % stride_ - kMaxRaise;
  } else if (last_ == Last::kNote) {
    column = notes_[lastIndex_].column;
    row = notes_[lastIndex_].row;
  }
  comment.column = static_cast<int16_t>(column);
  comment.row = static_cast<int16_t>(row);
  lastBeforeComment_ = last_;
  lastIndexBeforeComment_ = lastIndex_;
  comments_.push_back(std::move(comment));
  inComment_ = true;
}

void BookLayout::openMarkup(MarkupKind kind) {
  if (stopped_) return;
  // A markup at a paragraph's start begins it (as body text: "＃" and a
  // markup make no heading).
  settleParagraph();
  if (stopped_) return;
  switch (kind) {
    case MarkupKind::kProperName:
      beginLine(LeafCell::kProperLine);
      break;
    case MarkupKind::kCircles:
      ++circles_;
      updateMarks();
      break;
    case MarkupKind::kDots:
      ++dots_;
      updateMarks();
      break;
    case MarkupKind::kSideNote:
      openComment(CommentCell::Kind::kSide);
      break;
    case MarkupKind::kHeadNote:
      openComment(CommentCell::Kind::kHead);
      break;
    case MarkupKind::kEndLine: {
      // The last column of this half-leaf, or of the next when the text
      // has reached it.
      freshColumn();
      const int32_t half = columns_ / 2;
      const int32_t last = column_ < half ? half - 1 : columns_ - 1;
      while (!stopped_ && column_ < last) nextColumn();
      break;
    }
    case MarkupKind::kRaise:
    case MarkupKind::kNewLeaf:
    case MarkupKind::kNewHalfLeaf:
      break;
  }
}

void BookLayout::closeMarkup(MarkupKind kind) {
  if (stopped_) return;
  switch (kind) {
    case MarkupKind::kProperName:
      endLine();
      break;
    case MarkupKind::kCircles:
      circles_ = std::max(circles_ - 1, 0);
      updateMarks();
      break;
    case MarkupKind::kDots:
      dots_ = std::max(dots_ - 1, 0);
      updateMarks();
      break;
    case MarkupKind::kSideNote:
    case MarkupKind::kHeadNote:
      if (!inComment_) break;
      inComment_ = false;
      // A comment of marks alone, left out, is no comment.
      if (comments_.back().chars.empty()) comments_.pop_back();
      // A reading mark after it belongs to the text before it.
      last_ = lastBeforeComment_;
      lastIndex_ = lastIndexBeforeComment_;
      break;
    case MarkupKind::kEndLine:
      // The text after it starts the next half-leaf.
      freshColumn();
      break;
    case MarkupKind::kRaise:
    case MarkupKind::kNewLeaf:
    case MarkupKind::kNewHalfLeaf:
      break;
  }
}

void BookLayout::markupPoint(MarkupKind kind, int level) {
  if (stopped_) return;
  settleParagraph();
  if (stopped_) return;
  const int32_t half = columns_ / 2;
  switch (kind) {
    case MarkupKind::kRaise:
      freshColumn();
      if (stopped_) return;
      raise_[static_cast<std::size_t>(column_)] =
          static_cast<int8_t>(std::clamp(level, 0, kMaxRaise));
      row_ = top(column_);
      break;
    case MarkupKind::kNewLeaf:
      if (!leafEmpty()) handOut();
      break;
    case MarkupKind::kNewHalfLeaf:
      if ((column_ == 0 || column_ == half) && !used_) break;
      if (column_ < half) {
        column_ = half;
        row_ = 0;
        used_ = false;
      } else {
        handOut();
      }
      break;
    default:
      break;
  }
}

void BookLayout::freshColumn() {
  if (used_) nextColumn();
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
    const LeafCell* cells = noteHeld_.data() + taken;
    std::size_t n = std::min(held, 2 * room);
    std::size_t right = (n + 1) / 2;
    const auto split = static_cast<std::size_t>(noteSplit_);
    if (noteSplit_ >= 0 && !notePlaced_ && n == held && split <= room &&
        held - split <= room) {
      right = split;  // where its "｜" stood
    } else if ((n < held &&
                (closing(cells[n].code) || opening(cells[n - 1].code))) ||
               (right < n && (closing(cells[right].code) ||
                              opening(cells[right - 1].code)))) {
      splitNote(cells, held, room, &n, &right);
    }
    for (std::size_t i = 0; i < n; ++i) {
      LeafCell cell = cells[i];
      const bool onRight = i < right;
      cell.kind =
          onRight ? LeafCell::Kind::kNoteRight : LeafCell::Kind::kNoteLeft;
      cell.column = static_cast<int16_t>(column_);
      cell.row = static_cast<int16_t>(row_ + (onRight ? i : i - right));
      notes_.push_back(cell);
    }
    const std::size_t length = std::max(right, n - right);
    for (std::size_t r = 0; r < length; ++r) {
      const std::size_t index = indexOf(column_, row_) + r;
      codes_[index] = kNoteCode;
      heading_[index] = kNoteFlag;
    }
    row_ += static_cast<int32_t>(length);
    used_ = true;
    taken += n;
    notePlaced_ = true;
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
  if (inComment_) closeMarkup(MarkupKind::kSideNote);
  // A title not closed ends with its paragraph.
  for (; titles_ > 0; --titles_) endLine();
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
    const int length = rows_ - top(column_);
    int moved = 0;
    while (moved < length && closing(at(column_, rows_ - 1 - moved))) ++moved;
    ++moved;
    while (moved < length && opening(at(column_, rows_ - 1 - moved))) ++moved;
    bool canMove = moved < length && !closing(at(column_, rows_ - moved)) &&
                   hanging_[static_cast<std::size_t>(column_)] == 0;
    // A note's cells stay where they are.
    for (int i = 1; canMove && i <= moved; ++i)
      canMove = heading_[indexOf(column_, rows_ - i)] != kNoteFlag;
    if (canMove) {
      uint16_t cells[3][64];
      uint32_t standIns[64];
      const int n = moved < 64 ? moved : 64;
      for (int i = 0; i < n; ++i) {
        const std::size_t index = indexOf(column_, rows_ - n + i);
        cells[0][i] = codes_[index];
        cells[1][i] = heading_[index];
        cells[2][i] = marks_[index];
        standIns[i] = standIn_[index];
        codes_[index] = 0;
        heading_[index] = 0;
        judou_[index] = 0;  // no marks with marks in cells
        marks_[index] = 0;
      }
      // A comment beside the characters that move goes with them.
      const bool lastColumn = column_ == columns_ - 1;
      for (Comment& c : comments_) {
        if (c.carried || c.nextLeaf || c.column != column_ ||
            c.row < rows_ - n) {
          continue;
        }
        c.row = static_cast<int16_t>(c.row - (rows_ - n));
        c.column = static_cast<int16_t>(lastColumn ? 0 : column_ + 1);
        c.nextLeaf = lastColumn;
      }
      nextColumn();
      for (int i = 0; i < n && !stopped_; ++i) {
        const std::size_t index = indexOf(column_, row_);
        codes_[index] = cells[0][i];
        heading_[index] = static_cast<uint8_t>(cells[1][i]);
        marks_[index] = static_cast<uint8_t>(cells[2][i]);
        standIn_[index] = standIns[i];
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
  if (row_ == rows_ - 1 && row_ > top(column_) && opening(code)) nextColumn();
  if (stopped_) return;
  const std::size_t index = indexOf(column_, row_);
  codes_[index] = code;
  heading_[index] = kind == LeafCell::Kind::kHeading;
  // Most characters have no marks and stand for themselves.
  if (nextMarks_ != 0) marks_[index] = takeMarks();
  if (code == kStandInCode)
    standIn_[index] = static_cast<uint32_t>(standIns_++);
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

void BookLayout::placeComments() {
  leaf_.comments.clear();
  const int32_t half = columns_ / 2;
  const int32_t heads = room_.headColumns;
  // The first free places: beside the columns, and of the head columns.
  int32_t sideColumn = 0, sideSlot = 0, headColumn = 0;
  std::size_t kept = 0;  // comments that go on to the next leaf
  for (Comment& c : comments_) {
    // Kept in order at the front (never moved onto itself, which would
    // empty it).
    const auto keep = [&] {
      if (&comments_[kept] != &c) comments_[kept] = std::move(c);
      ++kept;
    };
    if (c.nextLeaf) {
      c.nextLeaf = false;
      keep();
      continue;
    }
    const std::size_t total = c.chars.size();
    if (c.kind == CommentCell::Kind::kSide) {
      int32_t column = c.carried ? 0 : c.column;
      int32_t slot =
          c.carried || c.row <= 0 ? 0 : c.row * room_.sideSlots / rows_;
      if (column < sideColumn || (column == sideColumn && slot < sideSlot)) {
        column = sideColumn;
        slot = sideSlot;
      }
      while (c.placed < total && column < columns_) {
        CommentCell cell = c.chars[c.placed++];
        cell.column = static_cast<int16_t>(column);
        cell.slot = static_cast<int16_t>(slot);
        leaf_.comments.push_back(cell);
        if (++slot == room_.sideSlots) {
          slot = 0;
          ++column;
        }
      }
      sideColumn = column;
      sideSlot = slot;
    } else {
      int32_t column = headColumn;
      if (!c.carried) {
        // The first head column whose right edge is over the column.
        const int32_t over =
            c.column / half * heads +
            std::min(heads - 1, (c.column % half * heads + half - 1) / half);
        column = std::max(column, over);
      }
      for (; c.placed < total && column < 2 * heads; ++column) {
        // Fewer characters over a raised column, which reaches up into the
        // margin.
        const int32_t local = column % heads;
        const int32_t first = column / heads * half + local * half / heads;
        const int32_t last =
            column / heads * half +
            std::max(local * half / heads, ((local + 1) * half - 1) / heads);
        int raised = 0;
        for (int32_t b = first; b <= last; ++b)
          raised = std::max<int>(raised, raise_[static_cast<std::size_t>(b)]);
        const int32_t room = room_.headSlots[static_cast<std::size_t>(raised)];
        for (int32_t slot = 0; slot < room && c.placed < total; ++slot) {
          CommentCell cell = c.chars[c.placed++];
          cell.column = static_cast<int16_t>(column);
          cell.slot = static_cast<int16_t>(slot);
          leaf_.comments.push_back(cell);
        }
      }
      headColumn = column;
    }
    if (c.placed < total) {
      c.carried = true;
      keep();
    }
  }
  comments_.resize(kept);
  // Side comments first, each kind in reading order.
  std::stable_partition(
      leaf_.comments.begin(), leaf_.comments.end(),
      [](const CommentCell& c) { return c.kind == CommentCell::Kind::kSide; });
}

void BookLayout::handOut() {
  if (stopped_) return;
  // A heading longer than what is left of its leaf: named by what the leaf
  // holds of it.
  nameHeading();
  placeComments();
  leaf_.cells.clear();
  std::size_t note = 0;  // the next of notes_, which are in reading order
  for (int column = 0; column < columns_; ++column) {
    for (int row = top(column); row < rows_; ++row) {
      const std::size_t index = indexOf(column, row);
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
          static_cast<LeafCell::Judou>(judou_[index]), marks_[index],
          codes_[index] == kStandInCode ? standIn_[index] : 0});
    }
    if (const uint16_t mark = hanging_[static_cast<std::size_t>(column)]) {
      leaf_.cells.push_back(LeafCell{static_cast<int16_t>(column),
                                     static_cast<int16_t>(rows_ - 1), mark,
                                     LeafCell::Kind::kHanging});
    }
  }
  leaf_.raised = raise_;
  // What is still to be shown: the open note's held characters and the
  // comments' carried ones, and what the text brings next.
  leaf_.standIns = standIns_;
  leaf_.nextStandIn = standIns_;
  const auto notShown = [&](uint16_t code, uint32_t standIn) {
    if (code == kStandInCode) {
      leaf_.nextStandIn =
          std::min(leaf_.nextStandIn, standInNumber(leaf_, standIn));
    }
  };
  for (const LeafCell& cell : noteHeld_) notShown(cell.code, cell.standIn);
  for (Comment& c : comments_) {
    // A comment's stand-ins follow each other in order: its first one not
    // shown, found once however long the comment.
    while (
        c.standInAt < c.chars.size() &&
        (c.standInAt < c.placed || c.chars[c.standInAt].code != kStandInCode)) {
      ++c.standInAt;
    }
    if (c.standInAt < c.chars.size())
      notShown(kStandInCode, c.chars[c.standInAt].standIn);
  }
  stopped_ = !sink_->takeLeaf(leaf_);
  std::fill(codes_.begin(), codes_.end(), 0);
  std::fill(heading_.begin(), heading_.end(), 0);
  std::fill(judou_.begin(), judou_.end(), 0);
  std::fill(marks_.begin(), marks_.end(), 0);
  std::fill(hanging_.begin(), hanging_.end(), 0);
  std::fill(raise_.begin(), raise_.end(), 0);
  notes_.clear();
  if (last_ != Last::kHeld) last_ = Last::kNone;
  leaf_.cells.clear();
  leaf_.outline.clear();
  leaf_.comments.clear();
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
  // Comments longer than the text's leaves go on to blank leaves.
  while (!stopped_ && !comments_.empty()) handOut();
  return !stopped_;
}

}  // namespace calvane
