// The page layout: paragraphs in, the vertical page text out. Characters run
// top to bottom down each column, columns right to left, every page framed
// by the symbols of a BorderSet; every line ends in "\r\n".
//
// Every content cell is one two-byte character: paragraphs are widened
// before they are padded, and any one-byte character still left (a control
// character) becomes one ideographic space "　", so every paragraph starts at
// the top of a column and no character is split. Frame symbols of any width
// are drawn as they stand; content cells are found from the real widths.
// A conversion lays its pages out with a PageWriter (page_writer.h) as the
// text streams in; the functions here lay out paragraphs that are already
// at hand with the same writer.
//
// Pure functions; thread-safe.
#ifndef CALVANE_CONVERT_PAGES_PAGE_LAYOUT_H_
#define CALVANE_CONVERT_PAGES_PAGE_LAYOUT_H_

#include <cstdint>
#include <string_view>

#include "convert/break_rules.h"
#include "convert/page_shape.h"
#include "convert/pages/border_set.h"
#include "text/gbk_text.h"

namespace calvane {

// The joined text of the paragraphs: each widened, its one-byte characters
// turned into "　", then padded with "　" to whole columns; an empty paragraph
// is one blank column. Every character of the result is two bytes.
// REQUIRES: shape.charsPerColumn >= 1.
[[nodiscard]] GbkText joinParagraphs(const TextList& paragraphs,
                                     PageShape shape);

// Pages needed for a joined text: ceil(characters / (cols * chars)).
// REQUIRES: both fields of shape >= 1.
[[nodiscard]] int64_t pageCount(std::string_view joined, PageShape shape);

// pageCount(joinParagraphs(paragraphs, shape), shape), without building the
// joined text.
// REQUIRES: both fields of shape >= 1.
[[nodiscard]] int64_t pageCount(const TextList& paragraphs, PageShape shape);

// Byte length of the page text for pageCount pages with this border, from
// the real widths of its symbols; INT64_MAX when it would not fit in one.
// REQUIRES: both fields of shape >= 1, pages >= 0.
[[nodiscard]] int64_t pageTextSize(int64_t pages, PageShape shape,
                                   const BorderSet& border);

// 1-based byte position of the content cell of page p, column c (from the
// right), row r (from the top), for a frame whose symbols are all two bytes.
// REQUIRES: both fields of shape >= 1; 1 <= c <= cols; 1 <= r <= chars;
// p >= 1.
[[nodiscard]] int64_t cellPosition(int64_t p, int32_t c, int32_t r,
                                   PageShape shape);

// The vertical page text of the paragraphs; with ColumnBreaks::kAvoidMarks
// columns end early to keep marks off their edges (page_writer.h), and the
// counts above no longer tell its pages.
// REQUIRES: both fields of shape >= 1, and the page text fits in memory.
[[nodiscard]] GbkText layoutPages(
    const TextList& paragraphs, PageShape shape, const BorderSet& border,
    ColumnBreaks breaks = ColumnBreaks::kAnywhere);

}  // namespace calvane

#endif  // CALVANE_CONVERT_PAGES_PAGE_LAYOUT_H_
