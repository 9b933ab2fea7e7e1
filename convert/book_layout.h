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
//     entries of the leaf they start on;
//   - no column begins with a closing mark and none ends with an opening
//     one (convert/break_rules.h): when a closing mark would begin a
//     column, the character before it (with the closing marks after it, and
//     an opening mark before it) moves down into the new column and the
//     column it left ends early; where that cannot be done (the column
//     would be emptied, or the moved cells would not fit) the mark hangs in
//     the foot of the previous column's last cell instead. An opening mark
//     that would end a column starts the next one. Nothing is dropped.
//
// Each leaf goes to the LeafSink once it is complete and the first cell
// after it is known (a closing mark may still pull cells off its last
// column), so memory is one leaf whatever the text's length.
//
// Not thread-safe: one thread at a time. The sink is borrowed and must
// outlive the layout.
#ifndef CALVANE_CONVERT_BOOK_LAYOUT_H_
#define CALVANE_CONVERT_BOOK_LAYOUT_H_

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
  };
  int16_t column = 0;  // 0 .. 2 * columnsPerPage - 1, from the right
  int16_t row = 0;     // 0 .. charsPerColumn - 1, from the top
  uint16_t code = 0;   // lead * 256 + trail
  Kind kind = Kind::kBody;
};

// A heading that starts on a leaf.
struct OutlineEntry {
  int level = 1;  // 1: chapter (卷), 2: section
  GbkText title;  // without the "＃" marks
  int16_t column = 0;
};

struct BookLeaf {
  PageShape shape;     // per half-leaf
  int64_t index = 0;   // from 0, over the whole text
  int64_t number = 1;  // the leaf number, from 1 in each chapter
  GbkText chapter;     // the current chapter's name; empty before the first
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
  BookLayout(PageShape shape, LeafSink& sink);

  BookLayout(const BookLayout&) = delete;
  BookLayout& operator=(const BookLayout&) = delete;

  // Places one two-byte character (lead * 256 + trail).
  void put(uint16_t code);
  // Ends a paragraph.
  void endParagraph();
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
  [[nodiscard]] bool leafEmpty() const { return column_ == 0 && !used_; }

  LeafSink& sink_;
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
  bool chapterHeading_ = false;
  std::size_t outlineEntry_ = 0;  // of the heading being read, in leaf_
  bool stopped_ = false;
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_BOOK_LAYOUT_H_
