// The font the vertical pages are shown in (the source and result boxes, the
// border preview): "宋体" where it is installed, otherwise a font in which
// every two-byte character is exactly as wide as two one-byte characters, so
// that the frames of the pages line up.
//
// GUI thread only (it asks Qt's font database).
#ifndef CALVANE_UI_PAGE_FONT_H_
#define CALVANE_UI_PAGE_FONT_H_

#include <QFont>

namespace calvane {

// The page font at the given pixel height, normal weight, hinted to whole
// pixels.
[[nodiscard]] QFont pageFont(int pixelSize);

}  // namespace calvane

#endif  // CALVANE_UI_PAGE_FONT_H_
