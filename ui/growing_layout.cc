#include "ui/growing_layout.h"

#include <QWidget>
#include <algorithm>
#include <cassert>

namespace calvane {
namespace {

// The extra height is cut into quarters: one for the source, the rest
// (three, and what rounding leaves) for the result and its preview. The
// web view keeps its height: a guide needs no more to be read, and the
// user who wants it larger drags the bar above it.
constexpr int kQuarters = 4;

int extraHeight(QSize start, QSize size) {
  return std::max(0, size.height() - start.height());
}

int extraWidth(QSize start, QSize size) {
  return std::max(0, size.width() - start.width());
}

}  // namespace

void GrowingLayout::add(QWidget* control, QRect startPlace, Band band,
                        Grow grow) {
  assert(control != nullptr);
  entries_.push_back(Entry{control, startPlace, band, grow});
}

void GrowingLayout::put(QWidget* control, QRect startPlace, Band band,
                        Grow grow) {
  add(control, startPlace, band, grow);
  control->setGeometry(startPlace);
}

int GrowingLayout::extraHeightOf(Band band, QSize size) const {
  const int extra = extraHeight(startSize_, size);
  const int source = extra / kQuarters;
  const int result = extra - source;
  switch (band) {
    case Band::kSettingsRow:
    case Band::kStatusRow:
      return 0;
    case Band::kSource:
      return source;
    case Band::kResult:
      return result + split_;
    case Band::kWeb:
      return extra - source - result - split_;
  }
  return 0;
}

int GrowingLayout::offsetOf(Band band, QSize size) const {
  int offset = 0;
  for (Band above :
       {Band::kSettingsRow, Band::kSource, Band::kStatusRow, Band::kResult}) {
    if (above == band) break;
    offset += extraHeightOf(above, size);
  }
  return offset;
}

QRect GrowingLayout::placeFor(QRect startPlace, Band band, Grow grow,
                              QSize size) const {
  QRect place = startPlace.translated(0, offsetOf(band, size));
  if (grow != Grow::kNone) {
    place.setWidth(place.width() + extraWidth(startSize_, size));
  }
  if (grow == Grow::kBoth) {
    place.setHeight(place.height() + extraHeightOf(band, size));
  } else if (grow == Grow::kWidthAndAll) {
    place.setHeight(place.height() + extraHeight(startSize_, size) -
                    offsetOf(band, size));
  }
  return place;
}

void GrowingLayout::apply(QSize size) const {
  for (const Entry& e : entries_) {
    e.control->setGeometry(placeFor(e.startPlace, e.band, e.grow, size));
  }
}

}  // namespace calvane
