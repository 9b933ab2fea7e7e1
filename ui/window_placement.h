// Where the main window opens: the place it was closed at, when that is
// still usable on one of today's screens, else centred. Pure functions of
// the stored place and the screens' areas, so that every case (a screen
// unplugged, a smaller screen, a place saved by another program) is tested
// without a window.
//
// Stateless; any thread.
#ifndef CALVANE_UI_WINDOW_PLACEMENT_H_
#define CALVANE_UI_WINDOW_PLACEMENT_H_

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace calvane {

// The stored client area made usable: on the first of screenAreas (each a
// screen's available area) that shows at least 100 x 50 pixels of it, no
// smaller than least and no larger than that screen (unless least is),
// moved back onto the screen where it stands out past the right or bottom
// edge, its top left kept on the screen. Nothing when no screen shows
// enough of it.
[[nodiscard]] std::optional<QRect> restoredPlace(
    const QRect& stored, const QList<QRect>& screenAreas, QSize least);

// The top left that centres a window of outer size (frame included) in
// area.
[[nodiscard]] QPoint centredPlace(QSize outer, const QRect& area);

}  // namespace calvane

#endif  // CALVANE_UI_WINDOW_PLACEMENT_H_
