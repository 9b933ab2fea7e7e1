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
//     cell. No small column begins with a closing mark nor ends with an
//     opening one (the split moves by a character or two; with reading
//     marks there are no marks left to move). A "｜" in a note that fits in
//     its column splits it there between the right and the left small
//     column; elsewhere it is left out. At most 2 * charsPerColumn
//     characters of a note are held at a time, so a note of any length
//     costs no more memory;
//   - the markup (markup_keys.h), opened and closed by the caller:
//     专名线 (a straight line), 书名线 (a wavy line: with MarkMode::kJudou
//     or kNone the text between "《" and "》", or "〈" and "〉", whose
//     brackets take no cell), circles and dots are LeafCell::marks of the
//     characters they stand beside, a line's run marked where it begins and
//     ends so that two names side by side stay two lines; 侧批 and 眉批 are
//     held and placed into the leaf's comments when it is handed out (see
//     CommentRoom), never moving a body cell, what does not fit going on in
//     the next leaf, on blank leaves after the text if need be; 抬 starts a
//     new column whose first cell stands 0 to 3 rows above row 0 (negative
//     rows); 换叶 and 换半叶 start a new leaf or half-leaf unless one has
//     just begun; 尾 sets its text in the last column of the half-leaf
//     (of the next one when the text has filled it), and the text after it
//     starts the next half-leaf.
//
// Each leaf goes to the LeafSink once it is complete and the first cell
// after it is known (a closing mark may still pull cells off its last
// column), so memory is one leaf whatever the text's length.
//
// Not thread-safe: one thread at a time. The sink is borrowed and must
// outlive the layout; everything else is held by value, so that a layout
// may be copied between leaves.
#ifndef CALVANE_CONVERT_BOOK_BOOK_LAYOUT_H_
#define CALVANE_CONVERT_BOOK_BOOK_LAYOUT_H_

#include <array>
#include <cstdint>
#include <vector>

#include "convert/book/markup_keys.h"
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
  // The marks beside the character (bits): a straight line (专名线) or a
  // wavy one (书名线) on its left, where a run of the line begins and ends,
  // a circle (圈) or a dot (点, 着重) on its right.
  enum Mark : uint8_t {
    kProperLine = 1,
    kTitleLine = 2,
    kLineFirst = 4,
    kLineLast = 8,
    kCircled = 16,
    kDotted = 32,
  };
  int16_t column = 0;  // 0 .. 2 * columnsPerPage - 1, from the right
  // 0 .. charsPerColumn - 1, from the top; -1 .. -3 in a raised column.
  int16_t row = 0;
  uint16_t code = 0;  // lead * 256 + trail
  Kind kind = Kind::kBody;
  Judou judou = Judou::kNone;
  uint8_t marks = 0;
  // A stand-in's (text/carried_characters.h) place among the text's
  // stand-ins, from 0 in the order of the text (modulo 2^32).
  uint32_t standIn = 0;
};

// The most rows a column is raised by (三抬).
inline constexpr int kMaxRaise = 3;

// A comment's character on a leaf: a 侧批 beside a body column, in the
// space between it and the next column (to its left), or a 眉批 in one of
// the small columns of the top margin, numbered from the right across both
// half-leaves (the right half's first).
struct CommentCell {
  enum class Kind : uint8_t { kSide, kHead };
  Kind kind = Kind::kSide;
  int16_t column = 0;  // the body column (kSide) or the head column (kHead)
  int16_t slot = 0;    // from the top of its column, in characters
  uint16_t code = 0;
  LeafCell::Judou judou = LeafCell::Judou::kNone;
  uint32_t standIn = 0;  // as LeafCell's
};

// How many of the comments' small characters a leaf has room for, which
// the geometry of the leaf decides (book_page.h: bookGeometry). A side
// comment starts at the slot level with the character before it (slot
// row * sideSlots / charsPerColumn) or after the comment before, and runs
// on down the space beside the next columns; a head comment starts a head
// column of its own over the column where it stands (the first of a
// half-leaf's headColumns over its body column) or after the head comment
// before, and runs on leftwards.
struct CommentRoom {
  int32_t sideSlots = 0;    // beside one column; 0: one a row
  int32_t headColumns = 0;  // over one half-leaf; 0: one a column
  // In one head column, over columns raised by 0 .. kMaxRaise rows; all
  // 0: four, less one a raised row.
  std::array<int32_t, kMaxRaise + 1> headSlots{};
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
  // How many rows each column (0 .. 2N-1) is raised by (抬头).
  std::vector<int8_t> raised;
  // The side comments in reading order, then the head comments.
  std::vector<CommentCell> comments;
  // The first of the text's stand-ins that neither this leaf nor one before
  // it shows (those before it are done with): a later leaf's, or one of a
  // comment still to come. A comment is shown after the body of its leaf,
  // or on a later leaf, so a leaf's stand-ins are not the next ones in the
  // order of the text: each says which it is (LeafCell::standIn, whose
  // whole number standInNumber gives), and standIns is how many the text
  // has had up to the leaf's end.
  int64_t nextStandIn = 0;
  int64_t standIns = 0;
};

// The number of a stand-in of leaf whose low 32 bits are low (a cell's or a
// comment's standIn): the nearest below leaf.standIns.
[[nodiscard]] inline int64_t standInNumber(const BookLeaf& leaf, uint32_t low) {
  return leaf.standIns -
         static_cast<uint32_t>(static_cast<uint32_t>(leaf.standIns) - low);
}

// What receives the leaves.
class LeafSink {
 public:
  virtual ~LeafSink() = default;
  // The leaf is valid during the call only. False stops the layout.
  virtual bool takeLeaf(const BookLeaf& leaf) = 0;
};

class BookLayout {
 public:
  // REQUIRES: both fields of shape >= 1 and <= 1000; room's fields >= 0.
  BookLayout(PageShape shape, LeafSink& sink, MarkMode marks = MarkMode::kCells,
             CommentRoom room = {});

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
  // A markup's TEXT begins (专, 圈, 点, 批, 眉, 尾) or ends; the markup
  // scanner has checked where it stands and that it pairs up.
  void openMarkup(MarkupKind kind);
  void closeMarkup(MarkupKind kind);
  // A markup without TEXT: 抬 (level 0 .. kMaxRaise), 换叶, 换半叶.
  void markupPoint(MarkupKind kind, int level);
  // Ends the text: the last leaf goes out (a text without cells has none).
  // False when the sink has asked to stop, now or before.
  bool finish();

  [[nodiscard]] bool stopped() const { return stopped_; }
  [[nodiscard]] int64_t leavesHandedOut() const { return leaf_.index; }

 private:
  enum class Start { kNone, kUndecided, kBody, kChapter, kSection };
  // A comment not yet placed in full: where it began (the place of the
  // character before it) and its characters.
  struct Comment {
    CommentCell::Kind kind = CommentCell::Kind::kSide;
    int16_t column = 0, row = 0;  // on this leaf, unless carried
    bool carried = false;    // began on an earlier leaf: goes on from the top
    bool nextLeaf = false;   // its place moved onto the next leaf
    std::size_t placed = 0;  // of chars, on earlier leaves
    std::size_t standInAt = 0;  // no stand-in before it is still to come
    std::vector<CommentCell> chars;
  };

  // Places code at the cursor (the column's head handled by the rules).
  void place(uint16_t code, LeafCell::Kind kind);
  // Moves the cursor to the top of the next column, handing out the leaf
  // when it was the last.
  void nextColumn();
  void handOut();
  // Lays out the start of a paragraph once its kind is known.
  void beginParagraph(Start kind);
  // The index of a cell in the leaf's grids (rows from -kMaxRaise).
  [[nodiscard]] std::size_t indexOf(int column, int row) const {
    return static_cast<std::size_t>(column * stride_ + row + kMaxRaise);
  }
  [[nodiscard]] uint16_t& at(int column, int row) {
    return codes_[indexOf(column, row)];
  }
  // The first row of column (negative when it is raised).
  [[nodiscard]] int top(int column) const {
    return -raise_[static_cast<std::size_t>(column)];
  }
  // Decides a paragraph whose kind is still open as body text.
  void settleParagraph();
  // Names the heading being read, if any, in the leaf's outline (and the
  // chapter) after the text of it read so far.
  void nameHeading();
  // Attaches a reading mark to the character placed last, if any.
  void markLast(LeafCell::Judou judou);
  // The marks of the character placed next; the first of a line's run
  // takes kLineFirst.
  [[nodiscard]] uint8_t takeMarks() {
    const uint8_t marks = nextMarks_;
    nextMarks_ = marksNow_;
    return marks;
  }
  // Adds marks to the character placed last, if any.
  void markLastWith(uint8_t marks);
  // The markup's line (专名线, 书名线) begins or ends its run.
  void beginLine(uint8_t line);
  void endLine();
  void updateMarks();
  void openComment(CommentCell::Kind kind);
  // Places the note's held characters that are sure of their places (all
  // of them when the note has ended).
  void placeNote(bool ended);
  // Places what the leaf has room for of the comments held.
  void placeComments();
  // Starts the text after a break of the leaf's layout in a new column,
  // unless the current one is still empty.
  void freshColumn();
  [[nodiscard]] bool leafEmpty() const { return column_ == 0 && !used_; }

  BookLayout(const BookLayout&) = default;

  LeafSink* sink_;
  int32_t columns_;  // both halves
  int32_t rows_;
  int32_t stride_;  // rows_ + kMaxRaise: a column's cells in the grids
  // The current leaf: codes by column and row (0: empty), the heading
  // flags, the marks beside the characters, and per column a hanging mark
  // (0: none) and the rows it is raised by.
  std::vector<uint16_t> codes_;
  std::vector<uint8_t> heading_;
  std::vector<uint8_t> marks_;
  std::vector<uint16_t> hanging_;
  std::vector<int8_t> raise_;
  // Of a stand-in's cell, which of the text's it is.
  std::vector<uint32_t> standIn_;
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

  MarkMode markMode_;
  std::vector<uint8_t> judou_;  // by column and row, a LeafCell::Judou
  // The notes' characters placed in the current leaf, in reading order;
  // their cells hold kNoteCell in codes_.
  std::vector<LeafCell> notes_;
  bool inNote_ = false;
  // The characters of the open note not placed yet, with their marks.
  std::vector<LeafCell> noteHeld_;
  // Of the open note: whether part of it is placed, and where its "｜"
  // stands among its characters (-1: none).
  bool notePlaced_ = false;
  int32_t noteSplit_ = -1;
  // Where the character placed last is, for a reading mark after it: in
  // codes_ (an index), in notes_ (an index), in noteHeld_, in the open
  // comment, or nowhere.
  enum class Last : uint8_t { kNone, kGrid, kNote, kHeld, kComment };
  Last last_ = Last::kNone;
  std::size_t lastIndex_ = 0;

  // The markup of characters open now: how deep the lines' markup is and
  // which line it draws (the outermost's), and how deep the circles and
  // the dots are.
  int32_t lineDepth_ = 0;
  uint8_t line_ = 0;
  int32_t titles_ = 0;  // of the lines' depth, the "《" not closed yet
  int32_t circles_ = 0;
  int32_t dots_ = 0;
  // What the markup open now gives a character, and the next one (with
  // kLineFirst where a line's run begins): no marks, in most texts.
  uint8_t marksNow_ = 0;
  uint8_t nextMarks_ = 0;
  // The comments held, in the order of the text; whether one is open (its
  // characters go to comments_.back()), and where the last character was
  // before it, which a reading mark after it goes back to.
  CommentRoom room_;
  std::vector<Comment> comments_;
  bool inComment_ = false;
  Last lastBeforeComment_ = Last::kNone;
  std::size_t lastIndexBeforeComment_ = 0;
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_BOOK_BOOK_LAYOUT_H_
