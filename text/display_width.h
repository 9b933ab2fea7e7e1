// How wide a fixed-width font shows a character that GBK cannot hold: every
// cell of a page is two columns wide, and a character shown in one column
// must be followed by a space to keep the columns of the page aligned.
//
// Wide are the characters Unicode's East Asian Width calls wide or
// full-width (the ideographs of every extension, kana, hangul, the
// full-width forms, the emoji shown as pictures) and the private-use area,
// where the user-defined ideographs of the Chinese code pages live; every
// other character counts as half-width. Pure; thread-safe.
#ifndef CALVANE_TEXT_DISPLAY_WIDTH_H_
#define CALVANE_TEXT_DISPLAY_WIDTH_H_

namespace calvane {

// Whether a fixed-width font shows c in one column.
[[nodiscard]] bool showsHalfWidth(char32_t c);

}  // namespace calvane

#endif  // CALVANE_TEXT_DISPLAY_WIDTH_H_
