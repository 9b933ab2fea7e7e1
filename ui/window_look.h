// The main window's look: its colours (pale blue above, shading to deep
// blue below), its text boxes and its buttons. The window's controls are
// made with these, so the look is changed here and not control by control.
//
// Free functions on widgets the caller owns. GUI thread only.
#ifndef CALVANE_UI_WINDOW_LOOK_H_
#define CALVANE_UI_WINDOW_LOOK_H_

#include <QColor>
#include <QGradientStops>
#include <string_view>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace calvane::window_look {

inline constexpr QRgb kPale = qRgb(240, 248, 255);
inline constexpr QRgb kLightBlue = qRgb(193, 223, 255);
inline constexpr QRgb kDeepBlue = qRgb(89, 168, 255);
inline constexpr QRgb kStatusBlue = qRgb(0, 0, 255);

// A label named name that fills itself with a top-to-bottom shading
// through stops.
QLabel* makeShadedLabel(QWidget* parent, const char* name,
                        const QGradientStops& stops);
// Fills widget with the pale blue of the settings row.
void setPaleBackground(QWidget* widget);
// Gives an input control a white field.
void setWhiteBase(QWidget* widget);
// A source or result box: the page font at fontPixels, always a vertical
// scroll bar, wrapped at the box's width or else scrolled sideways, Tab
// moving the focus on.
void setUpTextBox(QPlainTextEdit* box, const char* name, int fontPixels,
                  bool wrap);
// A push button named name with its caption and tooltip.
QPushButton* makeButton(QWidget* parent, const char* name,
                        std::u8string_view caption, std::u8string_view tip);

}  // namespace calvane::window_look

#endif  // CALVANE_UI_WINDOW_LOOK_H_
