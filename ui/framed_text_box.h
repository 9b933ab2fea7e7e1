// FramedTextBox: a plain-text box for vertical pages (the result box, the
// border editor's preview) in which the frames join from row to row.
//
// A text box sets its lines farther apart than the font's em (its line
// height takes the font's ascent, descent and leading), so the box-drawing
// symbols of a frame, which fill exactly the em, leave a gap between rows:
// a solid side looks dashed. After the text is painted, the box draws each
// symbol's downward line on across the gap to the symbol below it, when
// that one reaches up (both by their Unicode names, render/box_drawing.h).
// The line is copied from the font's own straight line of that weight ("│",
// "┃" or "║") as drawn at the screen's scale, its anti-aliased edges
// included, so it meets the symbols to the pixel at 100 % and 200 % alike.
// The text itself is not changed: copying it gives what the box holds.
//
// A Qt widget: GUI thread only; owned by its parent.
#ifndef CALVANE_UI_FRAMED_TEXT_BOX_H_
#define CALVANE_UI_FRAMED_TEXT_BOX_H_

#include <QHash>
#include <QPlainTextEdit>
#include <QVector>

class QPaintEvent;

namespace calvane {

class FramedTextBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit FramedTextBox(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // A straight upright line of one weight as the font draws it, in device
  // pixels: its rows from the baseline (down), its columns from the left of
  // its cell.
  struct Stroke {
    bool inked = false;
    int top = 0;     // the first row drawn at half strength or more
    int bottom = 0;  // the last one
    QVector<QPair<int, int>> columns;  // column and cover, across the line
  };
  // weight: 1 light, 2 heavy, 3 double.
  const Stroke& strokeOf(uint8_t weight, qreal dpr);

  QHash<quint64, Stroke> strokes_;  // by symbol and scale
};

}  // namespace calvane

#endif  // CALVANE_UI_FRAMED_TEXT_BOX_H_
