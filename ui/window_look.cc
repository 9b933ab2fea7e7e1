/*
 * Sets object names, palettes, fonts, wrap and scroll-bar policies on widgets the caller passes in
 * or receives back parented. The label and button makers create children of parent; the setters
 * change only the given widget's properties.
 */
#include "ui/window_look.h"

#include <QBrush>
#include <QLabel>
#include <QLinearGradient>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>

#include "render/qt_text.h"
#include "ui/page_font.h"

namespace calvane::window_look {

QLabel* makeShadedLabel(QWidget* parent, const char* name,
                        const QGradientStops& stops) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // In ObjectMode, (0,0) to (0,1) is relative to the label's own rectangle, so the shading always
  // spans its full height top to bottom, whatever size the layout gives it.
  QLinearGradient shading(0, 0, 0, 1);
  shading.setCoordinateMode(QGradient::ObjectMode);
  shading.setStops(stops);
  QPalette palette = label->palette();
  palette.setBrush(QPalette::Window, QBrush(shading));
  label->setPalette(palette);
  // Without auto-fill, the Window brush set above is never painted behind the label.
  label->setAutoFillBackground(true);
  return label;
}

void setPaleBackground(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, QColor(kPale));
  widget->setPalette(palette);
  // Auto-fill makes the pale Window colour actually fill the widget.
  widget->setAutoFillBackground(true);
}

void setWhiteBase(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, Qt::white);
  // Only the Base role changes, so the style's other colours stay.
  widget->setPalette(palette);
}

void setUpTextBox(QPlainTextEdit* box, const char* name, int fontPixels,
                  bool wrap) {
  box->setObjectName(name);
  box->setFont(pageFont(fontPixels));
  box->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth
                            : QPlainTextEdit::NoWrap);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A wrapped box never needs sideways scrolling, so its horizontal bar is off; an unwrapped one
  // always shows it.
  box->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff
                                         : Qt::ScrollBarAlwaysOn);
  // Tab moves the focus instead of inserting a tab character.
  box->setTabChangesFocus(true);
  setWhiteBase(box);
}

QPushButton* makeButton(QWidget* parent, const char* name,
                        std::u8string_view caption, std::u8string_view tip) {
  auto* button = new QPushButton(toQString(caption), parent);
  button->setObjectName(name);
  button->setToolTip(toQString(tip));
  return button;
}

}  // namespace calvane::window_look
