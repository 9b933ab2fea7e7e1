// The front matter of a book in the woodblock-edition style, made from the
// book's own settings, and the places of its seals:
//   - the title leaf (书名页): its right half-leaf parted by two rules into
//     three columns, the author at the top of the right one, the title in
//     large characters spread down the middle one, the publisher at the
//     foot of the left one; framed as the body's leaves are, its centre
//     column without text; its left half-leaf holds the colophon or is
//     blank;
//   - the colophon (牌记): the text in a single-line box, centred on its
//     half-leaf, in columns of the body's font at a smaller size (a space
//     starts a new column);
//   - the table of contents (目录): a column for each chapter and, one
//     cell lower, each section, in the body's layout, with the leaf number
//     it begins on at the column's foot (a chapter's only when the numbers
//     run through the book: otherwise its name says where it is); its
//     leaves are numbered on their own under the name 目录 in the centre
//     column.
// The headings come from a first pass over the text (ContentsCollector),
// which lays it out as the body will be and keeps only where each heading
// begins.
//
// Plain values and pure functions, but for the collector (one thread at a
// time); thread-safe.
#ifndef CALVANE_CONVERT_BOOK_FRONT_MATTER_H_
#define CALVANE_CONVERT_BOOK_FRONT_MATTER_H_

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "convert/book/book_layout.h"
#include "convert/book/book_options.h"
#include "convert/book/book_page.h"

namespace calvane {

// A heading of the text and where it begins.
struct ContentsEntry {
  int level = 1;  // 1: chapter, 2: section
  GbkText title;
  int64_t leafIndex = 0;   // from 0, over the body
  int64_t leafNumber = 1;  // as its leaf prints it
  // Which of the text's stand-ins is the title's first (OutlineEntry's).
  int64_t firstStandIn = 0;
};

// The headings of a text as its leaves go by; draws nothing.
class ContentsCollector : public LeafSink {
 public:
  explicit ContentsCollector(LeafNumbers numbers) : numbers_(numbers) {}
  bool takeLeaf(const BookLeaf& leaf) override;
  [[nodiscard]] const std::vector<ContentsEntry>& entries() const {
    return entries_;
  }

 private:
  LeafNumbers numbers_;
  std::vector<ContentsEntry> entries_;
};

// Why the book's own texts cannot be set in their places of g (UTF-8: a
// title, centre-column foot text, author, publisher or colophon too long,
// with how many characters fit; a title leaf without a title), or empty.
[[nodiscard]] std::string refuseBookTexts(const BookGeometry& g,
                                          const BookOptions& options);

// The title leaf, its left half-leaf holding the colophon when withColophon.
void composeTitleLeaf(const BookGeometry& g, const BookOptions& options,
                      bool withColophon, LeafPart part, BookPage* page);

// A leaf whose right half-leaf holds the colophon.
void composeColophonLeaf(const BookGeometry& g, const BookOptions& options,
                         LeafPart part, BookPage* page);

// The leaves of the table of contents of entries, numbered from 1, for
// composeBookPage.
[[nodiscard]] std::vector<BookLeaf> contentsLeaves(
    std::span<const ContentsEntry> entries, PageShape shape,
    const BookOptions& options);

// Where a seal of the given side stands, in leaf coordinates: on the first
// body leaf at the top right of the text, under the chapter's heading when
// the leaf opens with one; on the title leaf above the publisher in its
// left column; after the last character of leaf (below it in its column,
// else at the top of the next column, else at the foot of its column).
[[nodiscard]] BookBox firstLeafSeal(const BookLeaf& leaf, const BookGeometry& g,
                                    double side);
[[nodiscard]] BookBox titleLeafSeal(const BookGeometry& g,
                                    const BookOptions& options, double side);
[[nodiscard]] BookBox lastCharacterSeal(const BookLeaf& leaf,
                                        const BookGeometry& g, double side);

// The name of the table of contents in the centre column and the outline:
// 目录 (GBK).
[[nodiscard]] GbkText contentsName();

}  // namespace calvane

#endif  // CALVANE_CONVERT_BOOK_FRONT_MATTER_H_
