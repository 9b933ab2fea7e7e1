// GrowingLayout: places the main window's controls for any size of the
// window at or above its start size. At the start size every control is
// exactly where it was put; the extra width goes to the controls that hold
// text to read (the source box, the result box, the web view) and the extra
// height to the source box and, most of it, the pages (the result box and
// the preview), while the settings row, the status line's buttons and the
// labels keep their sizes and only move down with the band they are in.
//
// The window is cut into bands from top to bottom. A band that grows takes
// a share of the extra height; every band below it moves down by as much:
//
//   kSettingsRow  the page shape, border, option and site link   (fixed)
//   kSource       the source box                                 (1/4)
//   kStatusRow    the status line and its buttons                (fixed)
//   kResult       the result box, the preview and its panel      (the rest)
//   kWeb          the web view                                   (fixed)
//
// A split moves the line between the result band and the web band: the
// result band is that much taller, the web band starts that much lower.
//
// A plain class; the widgets are the window's. GUI thread only.
#ifndef CALVANE_UI_GROWING_LAYOUT_H_
#define CALVANE_UI_GROWING_LAYOUT_H_

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace calvane {

class GrowingLayout {
 public:
  enum class Band { kSettingsRow, kSource, kStatusRow, kResult, kWeb };
  // What a control does with the extra size of its band.
  enum class Grow {
    kNone,        // keeps its size; moves down with its band
    kWidth,       // takes the extra width
    kBoth,        // takes the extra width and its band's extra height
    kWidthAndAll  // takes the extra width and all extra height: a backdrop
                  // that reaches from its band to the bottom
  };

  // startSize: the size of the window's client area that the start places
  // are given for.
  explicit GrowingLayout(QSize startSize) : startSize_(startSize) {}

  // Registers control at startPlace (its place at the start size) in band.
  // REQUIRES: control != nullptr.
  void add(QWidget* control, QRect startPlace, Band band, Grow grow);
  // add, and puts control at its start place now.
  void put(QWidget* control, QRect startPlace, Band band,
           Grow grow = Grow::kNone);

  // The start size the places are given for.
  [[nodiscard]] QSize startSize() const { return startSize_; }
  // Changes the start size (the window system's frame became known); the
  // start places stay.
  void setStartSize(QSize startSize) { startSize_ = startSize; }

  // Moves the line between the result and the web band down by pixels
  // (negative: up); 0 at first.
  void setSplit(int pixels) { split_ = pixels; }

  // How far band has moved down, and how much taller it is, in a client
  // area of size (never less than the start size is taken).
  [[nodiscard]] int offsetOf(Band band, QSize size) const;
  [[nodiscard]] int extraHeightOf(Band band, QSize size) const;

  // The place of a control registered with these values, at size.
  [[nodiscard]] QRect placeFor(QRect startPlace, Band band, Grow grow,
                               QSize size) const;

  // Places every registered control for a client area of size.
  void apply(QSize size) const;

 private:
  struct Entry {
    QWidget* control;
    QRect startPlace;
    Band band;
    Grow grow;
  };
  QSize startSize_;
  int split_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace calvane

#endif  // CALVANE_UI_GROWING_LAYOUT_H_
