// BookLayout: the text laid out as the leaves (叶) of a classical book, a
// leaf at a time. A leaf is two half-leaves either side of the centre
// column, each `columnsPerPage` columns of `charsPerColumn` characters; its
// columns are numbered from the right across both halves (0 .. 2N-1), so
// the right half-leaf, read first, holds columns 0 .. N-1.
//
// Cells come in one at a time, each a two-byte character after the text
// steps (BookStream feeds them), and paragraphs end when the caller says
// so. What it does with them:
//   - a paragraph starts at the top of a new column; one without cells is
//     one blank column;
//   - a paragraph that begins "＃　" (a line "# " of the source, after the
//     normalisation) is a chapter (卷) heading: it starts a new leaf, stands
//     as its first column without the mark, names the chapter from that
//     leaf on and restarts the leaf numbers at 1; one that begins "＃＃　" is
//     a section heading, which only starts a new column (never the last of
//     a leaf, so that it is not parted from its text). Both become outline
//     entries of the leaf they start on. A heading's name keeps its first
//     kMaxHeadingName characters (more than any centre column shows), so
//     that a heading of any length costs what a paragraph does, and ends
//     where a note in it begins;
//   - no column begins with a closing mark and none ends with an opening
//     one (convert/break_rules.h): when a closing mark would begin a
//     column, the character before it (with the closing marks after it, and
//     an opening mark before it) moves down into the new column and the
//     column it left ends early; where that cannot be done (the column
//     would be emptied, or the moved cells would not fit) the mark hangs in
//     the foot of the previous column's last cell instead. An opening mark
//     that would end a column starts the next one. Nothing is dropped;
//   - with MarkMode::kJudou (句读) the marks take no cell: "。？！" become a
//     small circle and "，；、：" a small dot beside the character before
//     them (LeafCell::judou), every other mark (quotation marks, brackets,
//     ellipses, dashes) is left out, and the characters close up; with
//     MarkMode::kNone (白文) every mark is left out;
//   - between beginNote() and endNote() the cells are an interlinear note
//     (夹注): two small columns in the body's column, the right one read
//     first, one small character a cell in each. A note with H cells left
//     in its column takes the first 2H of its characters there, the right
//     small column ceil(n / 2) of the n it takes, the left floor(n / 2);
//     the rest goes on at the top of the next column, balanced again, on
//     the next leaf too. The text after a note starts on the next whole
//     cell. At most 2 * charsPerColumn characters of a note are held at a
//     time, so a note of any length costs no more memory.
//
// Each leaf goes to the LeafSink once it is complete and the first cell
// after it is known (a closing mark may still pull cells off its last
// column), so memory is one leaf whatever the text's length.
//
// Not thread-safe: one thread at a time. The sink is borrowed and must
// outlive the layout.
#ifndef CALVANE_CONVERT_BOOK_BOOK_LAYOUT_H_
#define CALVANE_CONVERT_BOOK_BOOK_LAYOUT_H_

#include <cstdint>
#include <vector>

#include "convert/page_shape.h"
#include "text/gbk_text.h"

namespace calvane {

// What stands in one cell of a leaf.
struct LeafCell {
  enum class Kind : uint8_t {
    kBody,
    kHeading,  // a chapter or section heading's character
    // A closing mark drawn in the foot of the cell of the character before
    // it (same column and row).
    kHanging,
    // A note's character, in the right or the left small column of its
    // cell.
    kNoteRight,
    kNoteLeft,
  };
  // A reading mark beside the character (句读): a dot (读) or a circle (句).
  enum class Judou : uint8_t { kNone, kDot, kCircle };
  int16_t column = 0;  // 0 .. 2 * columnsPerPage - 1, from the right
  int16_t row = 0;     // 0 .. charsPerColumn - 1, from the top
  uint16_t code = 0;   // lead * 256 + trail
  Kind kind = Kind::kBody;
  Judou judou = Judou::kNone;
};

// How the layout sets punctuation marks.
enum class MarkMode : uint8_t {
  kCells,  // each mark takes a cell, as modern text is set
  kJudou,  // 句读: reading marks beside the characters, no cells
  kNone,   // 白文: no marks at all
};

// What a mark is to the reading marks: "。？！" end a sentence (句), "，；、："
// a pause (读); every other mark (quotation marks, brackets, ellipses,
// dashes, the middle dot) is none of them. Codes after the normalisation.
enum class MarkKind : uint8_t { kNotAMark, kSentence, kPause, kOther };
[[nodiscard]] MarkKind markKind(uint16_t code);

// The most characters a heading's name keeps (OutlineEntry::title,
// BookLeaf::chapter).
inline constexpr std::size_t kMaxHeadingName = 256;

// A heading that starts on a leaf.
struct OutlineEntry {
  int level = 1;  // 1: chapter (卷), 2: section
  GbkText title;  // without the "＃" marks
  int16_t column = 0;
  // Which of the text's stand-ins (text/carried_characters.h), counted
  // from 0 in the order of the text, is the title's first; the others
  // follow it. The title's stand-ins are the heading's cells' own, on this
  // leaf.
  int64_t firstStandIn = 0;
};

struct BookLeaf {
  PageShape shape;     // per half-leaf
  int64_t index = 0;   // from 0, over the whole text
  int64_t number = 1;  // the leaf number, from 1 in each chapter
  GbkText chapter;     // the current chapter's name; empty before the first
  // Which of the text's stand-ins is the chapter name's first, as
  // OutlineEntry::firstStandIn; the centre column shows them on every leaf
  // of the chapter, the heading's cells on the first leaf or leaves only.
  int64_t chapterStandIn = 0;
  std::vector<LeafCell> cells;  // in reading order
  std::vector<OutlineEntry> outline;
};

// What receives the leaves.
class LeafSink {
 public:
  virtual ~LeafSink() = default;
  // The leaf is valid during the call only. False stops the layout.
  virtual bool takeLeaf(const BookLeaf& leaf) = 0;
};

class BookLayout {
 public:
  // REQUIRES: both fields of shape >= 1 and <= 1000.
  BookLayout(PageShape shape, LeafSink& sink,
             MarkMode marks = MarkMode::kCells);

  // A copy of other as it stands, handing its leaves to sink from then on:
  // the state of a long book's layout kept at a place, so that the leaves
  // after it can be laid out again without all those before (a
  // checkpoint). Everything the layout carries over (a note's characters
  // held, a paragraph's undecided start) is in its members, by value.
  BookLayout(const BookLayout& other, LeafSink& sink);
  BookLayout& operator=(const BookLayout&) = delete;

  // Places one two-byte character (lead * 256 + trail).
  void put(uint16_t code);
  // Ends a paragraph. A note still open is ended first.
  void endParagraph();
  // The cells from here to endNote() are an interlinear note. A note
  // begins a paragraph that has not begun, as text does.
  // REQUIRES: !inNote().
  void beginNote();
  // REQUIRES: inNote().
  void endNote();
  [[nodiscard]] bool inNote() const { return inNote_; }
  // Ends the text: the last leaf goes out (a text without cells has none).
  // False when the sink has asked to stop, now or before.
  bool finish();

  [[nodiscard]] bool stopped() const { return stopped_; }
  [[nodiscard]] int64_t leavesHandedOut() const { return leaf_.index; }

 private:
  enum class Start { kNone, kUndecided, kBody, kChapter, kSection };
  // Places code at the cursor (the column's head handled by the rules).
  void place(uint16_t code, LeafCell::Kind kind);
  // Moves the cursor to the top of the next column, handing out the leaf
  // when it was the last.
  void nextColumn();
  void handOut();
  // Lays out the start of a paragraph once its kind is known.
  void beginParagraph(Start kind);
  [[nodiscard]] uint16_t& at(int column, int row) {
    return codes_[static_cast<std::size_t>(column * rows_ + row)];
  }
  // Decides a paragraph whose kind is still open as body text.
  void settleParagraph();
  // Names the heading being read, if any, in the leaf's outline (and the
  // chapter) after the text of it read so far.
  void nameHeading();
  // Attaches a reading mark to the character placed last, if any.
  void markLast(LeafCell::Judou judou);
  // Places the note's held characters that are sure of their places (all
  // of them when the note has ended).
  void placeNote(bool ended);
  [[nodiscard]] bool leafEmpty() const { return column_ == 0 && !used_; }

  BookLayout(const BookLayout&) = default;

  LeafSink* sink_;
  const int32_t columns_;  // both halves
  const int32_t rows_;
  // The current leaf: codes by column and row (0: empty), the heading
  // flags, and a hanging mark per column (0: none).
  std::vector<uint16_t> codes_;
  std::vector<uint8_t> heading_;
  std::vector<uint16_t> hanging_;
  BookLeaf leaf_;
  int32_t column_ = 0;
  int32_t row_ = 0;    // the next row of column_
  bool used_ = false;  // column_ holds a cell or a blank paragraph
  Start start_ = Start::kNone;
  std::vector<uint16_t> head_;  // a paragraph's first cells, undecided
  LeafCell::Kind kind_ = LeafCell::Kind::kBody;
  GbkText headingText_;
  bool headingNameEnded_ = false;  // a note in the heading has begun
  bool chapterHeading_ = false;
  std::size_t outlineEntry_ = 0;  // of the heading being read, in leaf_
  int64_t standIns_ = 0;          // of the text's stand-ins, placed so far
  bool stopped_ = false;

  const MarkMode marks_;
  std::vector<uint8_t> judou_;  // by column and row, a LeafCell::Judou
  // The notes' characters placed in the current leaf, in reading order;
  // their cells hold kNoteCell in codes_.
  std::vector<LeafCell> notes_;
  bool inNote_ = false;
  // The characters of the open note not placed yet, with their marks.
  std::vector<LeafCell> noteHeld_;
  // Where the character placed last is, for a reading mark after it: in
  // codes_ (an index), in notes_ (an index), in noteHeld_, or nowhere.
  enum class Last : uint8_t { kNone, kGrid, kNote, kHeld };
  Last last_ = Last::kNone;
  std::size_t lastIndex_ = 0;
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_BOOK_BOOK_LAYOUT_H_
