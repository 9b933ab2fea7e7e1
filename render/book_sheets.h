// What a whole book adds to the pictures of its leaves beyond the leaf
// itself: seals stamped at their places, the printer's fold and crop
// marks for folding and sewing (Imposition::kFold), and the pages' labels,
// so that a PDF viewer's and a printer's page numbers are the leaf numbers
// printed.
//
// Sizes on paper (a seal's millimetres, a mark's length) become picture
// units through the placement the picture is drawn at. Pure functions;
// thread-safe.
#ifndef CALVANE_RENDER_BOOK_SHEETS_H_
#define CALVANE_RENDER_BOOK_SHEETS_H_

#include <QString>
#include <cstdint>

#include "convert/book/book_page.h"
#include "render/page_picture.h"
#include "render/page_placement.h"
#include "render/render_options.h"

namespace calvane {

// The side of a seal in picture units on a picture drawn at placement.
[[nodiscard]] double sealSide(const RenderOptions& options,
                              const PagePlacement& placement);

// Stamps the seals of options placed at place into box (picture units,
// from the part's left edge: shift is subtracted from box.x), one beside
// the other leftwards when there are several. A box outside the picture's
// width is left out (a half-leaf that does not hold it).
void addSeals(const RenderOptions& options, SealPlace place, const BookBox& box,
              double shift, PagePicture* picture);

// Whether any seal of options goes to place.
[[nodiscard]] bool hasSeal(const RenderOptions& options, SealPlace place);

// Light fold marks above and below a whole leaf at its middle (the centre
// column's), outside the frame, and crop marks at the corners of the leaf
// and its margins where these are smaller than the paper, all in
// picture->guides.
void addFoldMarks(const PagePlacement& placement, PagePicture* picture);

// The label of a body leaf: its number, after its chapter's name when
// numbers start again in each chapter ("学而第一·3").
[[nodiscard]] PictureLabel leafLabel(const QString& chapter, int64_t number,
                                     LeafNumbers numbers);

}  // namespace calvane

#endif  // CALVANE_RENDER_BOOK_SHEETS_H_
