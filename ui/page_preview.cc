#include "ui/page_preview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>

#include "render/qt_text.h"

namespace calvane {
namespace {

// The zoom list's entries, in order; a factor Ctrl+wheel chose is a fourth.
constexpr int kWholePageEntry = 0;
constexpr int kPageWidthEntry = 1;
constexpr int kTrueSizeEntry = 2;
constexpr int kFactorEntry = 3;

// One notch of the wheel zooms by this much; the factor stays in range.
constexpr double kWheelStep = 1.25;
constexpr double kMinFactor = 0.1;
constexpr double kMaxFactor = 8;

// A page number past the end of any text, for the last page while the
// pages are still being counted.
constexpr int kPastAnyEnd = INT_MAX / 2;

// How long the pages must stay unchanged before the preview follows them.
constexpr int kRefreshPauseMs = 200;

// A step of reading on or back moves by this share of the view, so what
// was cut at the view's edge is seen whole after the step.
constexpr double kViewShare = 0.9;

int viewStep(const QScrollBar* bar) {
  return std::max(1, static_cast<int>(bar->pageStep() * kViewShare));
}

}  // namespace

std::optional<TextPlace> placeInText(const QString& message) {
  static const QRegularExpression kPlace(
      QStringLiteral("^第(\\d+)行(?:第(\\d+)字)?"));
  const QRegularExpressionMatch match = kPlace.match(message);
  if (!match.hasMatch()) return std::nullopt;
  TextPlace place;
  place.line = match.captured(1).toInt();
  place.character = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
  if (place.line < 1) return std::nullopt;
  return place;
}

PagePreview::PagePreview(PageActions::PagesSource source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)) {
  assert(source_);
  setObjectName("pagePreview");
  setFocusPolicy(Qt::StrongFocus);
  // It lies over the result box, which must not show through.
  setAutoFillBackground(true);

  placeLabel_ = new QLabel(this);
  placeLabel_->setObjectName("previewPlaceLabel");
  zoomList_ = new QComboBox(this);
  zoomList_->setObjectName("previewZoomList");
  zoomList_->addItems(
      {QStringLiteral("整页"), QStringLiteral("页宽"), QStringLiteral("100%")});
  zoomList_->setFocusPolicy(Qt::ClickFocus);
  connect(zoomList_, &QComboBox::activated, this, [this](int entry) {
    if (entry == kWholePageEntry) setZoom(PreviewZoom::kWholePage);
    if (entry == kPageWidthEntry) setZoom(PreviewZoom::kPageWidth);
    if (entry == kTrueSizeEntry) setZoom(PreviewZoom::kFactor, 1);
    setFocus();
  });

  area_ = new QScrollArea(this);
  area_->setObjectName("previewArea");
  area_->setFocusPolicy(Qt::NoFocus);
  area_->setAlignment(Qt::AlignCenter);
  area_->setBackgroundRole(QPalette::Dark);
  picture_ = new QLabel;
  picture_->setObjectName("previewPicture");
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setWordWrap(true);
  area_->setWidget(picture_);
  area_->setWidgetResizable(false);
  area_->viewport()->installEventFilter(this);
  picture_->installEventFilter(this);

  noteLabel_ = new QLabel(this);
  noteLabel_->setObjectName("previewNote");
  noteLabel_->setStyleSheet(QStringLiteral("color: #8a4b00;"));
  noteLabel_->hide();

  auto* top = new QHBoxLayout;
  top->setContentsMargins(4, 2, 4, 2);
  top->addWidget(placeLabel_);
  top->addWidget(noteLabel_);
  top->addStretch(1);
  top->addWidget(zoomList_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addLayout(top);
  column->addWidget(area_, 1);

  connect(&thread_, &PageRenderThread::rendered, this,
          &PagePreview::takeRendered);
  connect(&thread_, &PageRenderThread::counted, this,
          [this](quint64 document, int pageCount) {
            if (document != document_) return;
            pageCount_ = pageCount;
            // A page past the end (the pages shrank, or the last was asked
            // for) is the last, which the worker draws next.
            if (pageCount > 0 && page_ >= pageCount) {
              page_ = pageCount - 1;
              // Reading on past the last page turns nowhere.
              if (landing_ == Landing::kStart) landing_ = Landing::kKeep;
            }
            showPlace();
          });
  refreshTimer_.setSingleShot(true);
  refreshTimer_.setInterval(kRefreshPauseMs);
  connect(&refreshTimer_, &QTimer::timeout, this, [this] {
    if (isVisible()) refresh();
  });
  showPlace();
}

PagePreview::~PagePreview() = default;

void PagePreview::refreshSoon() {
  if (!isVisible()) return;
  refreshTimer_.start();
  if (!std::exchange(changePending_, true)) showPlace();
}

void PagePreview::expectChange() {
  if (isVisible() && !std::exchange(changePending_, true)) showPlace();
}

void PagePreview::setNote(const QString& note) {
  noteLabel_->setText(note);
  noteLabel_->setVisible(!note.isEmpty());
}

void PagePreview::setRefusal(const QString& refusal) {
  if (refusal == refusal_) return;
  refusal_ = refusal;
  // Whatever the pages, they are drawn again after it.
  redraw_ = true;
  if (refusal_.isEmpty()) {
    refresh();
    return;
  }
  // The pages asked for are no longer wanted.
  ++document_;
  pageCount_ = 0;
  changePending_ = drawing_ = false;
  showMessage(refusal_);
  showPlace();
}

void PagePreview::showMessage(const QString& message) {
  shownPage_ = -1;
  picture_->setPixmap(QPixmap());
  picture_->setPalette(QPalette());  // the window's own
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setText(message);
  // A message that names a place of the text takes the user there.
  picture_->setCursor(placeInText(message) ? Qt::PointingHandCursor
                                           : Qt::ArrowCursor);
  picture_->resize(area_->viewport()->size());
}

void PagePreview::refresh() {
  if (!isVisible()) return;  // showing it refreshes it
  const bool pending = std::exchange(changePending_, false);
  if (!refusal_.isEmpty()) {  // the refusal stands for any page
    if (pending) showPlace();
    return;
  }
  ShownPages shown = source_();
  if (document_ != 0 && !redraw_ && shown == shown_) {
    if (pending) showPlace();
    return;
  }
  redraw_ = false;
  drawing_ = true;
  shown_ = std::move(shown);
  options_ = shown_.options;
  ++document_;
  pageCount_ = -1;
  requestPage();
}

void PagePreview::turnTo(int page, Landing landing) {
  if (pageCount_ >= 0) page = std::min(page, pageCount_ - 1);
  page = std::max(page, 0);
  if (page == page_) {
    if (shownPage_ == page_) {
      land(landing);
    } else {
      landing_ = landing;  // for the picture on its way
    }
    return;
  }
  page_ = page;
  landing_ = landing;
  showPlace();
  requestPage();
}

void PagePreview::readOn() {
  QScrollBar* down = area_->verticalScrollBar();
  QScrollBar* across = area_->horizontalScrollBar();
  // While a turn is on its way the bars still measure the page left.
  if (shownPage_ == page_) {
    if (down->value() < down->maximum()) {
      down->setValue(down->value() + viewStep(down));
      return;
    }
    if (across->value() > across->minimum()) {
      across->setValue(across->value() - viewStep(across));
      down->setValue(down->minimum());
      return;
    }
  }
  if (pageCount_ >= 0 && page_ >= pageCount_ - 1) return;  // the end
  turnTo(page_ + 1, Landing::kStart);
}

void PagePreview::readBack() {
  QScrollBar* down = area_->verticalScrollBar();
  QScrollBar* across = area_->horizontalScrollBar();
  if (shownPage_ == page_) {
    if (down->value() > down->minimum()) {
      down->setValue(down->value() - viewStep(down));
      return;
    }
    if (across->value() < across->maximum()) {
      across->setValue(across->value() + viewStep(across));
      down->setValue(down->maximum());
      return;
    }
  }
  if (page_ <= 0) return;  // the start
  turnTo(page_ - 1, Landing::kEnd);
}

void PagePreview::land(Landing landing) {
  QScrollBar* down = area_->verticalScrollBar();
  QScrollBar* across = area_->horizontalScrollBar();
  if (landing == Landing::kStart) {
    down->setValue(down->minimum());
    across->setValue(across->maximum());
  } else if (landing == Landing::kEnd) {
    down->setValue(down->maximum());
    across->setValue(across->minimum());
  }
}

void PagePreview::setZoom(PreviewZoom zoom, double factor) {
  zoom_ = zoom;
  factor_ = std::clamp(factor, kMinFactor, kMaxFactor);
  if (zoom == PreviewZoom::kWholePage) {
    zoomList_->setCurrentIndex(kWholePageEntry);
  } else if (zoom == PreviewZoom::kPageWidth) {
    zoomList_->setCurrentIndex(kPageWidthEntry);
  } else if (factor_ == 1) {
    zoomList_->setCurrentIndex(kTrueSizeEntry);
  } else {
    const QString text = QString::number(std::lround(factor_ * 100)) + u'%';
    if (zoomList_->count() <= kFactorEntry) {
      zoomList_->addItem(text);
    } else {
      zoomList_->setItemText(kFactorEntry, text);
    }
    zoomList_->setCurrentIndex(kFactorEntry);
  }
  requestPage();
}

void PagePreview::anchorAt(QPointF viewPoint) {
  anchored_ = shownPage_ >= 0 && shownScale_ > 0;
  if (!anchored_) return;
  anchorView_ = viewPoint;
  anchorPage_ = (viewPoint - QPointF(picture_->pos())) * devicePixelRatioF() /
                shownScale_;
}

void PagePreview::requestPage() {
  if (document_ == 0) return;  // never refreshed: nothing to show yet
  // A page drawn at another size keeps the top right of the view, where a
  // vertical page is read from, unless the pointer chose another point.
  if (!anchored_) anchorAt(QPointF(area_->viewport()->width(), 0));
  PageRenderRequest request;
  request.document = document_;
  request.shown = shown_;
  request.options = options_;
  request.page = page_;
  request.zoom = zoom_;
  const double ratio = devicePixelRatioF();
  request.factor = factor_ * logicalDpiX() / 72.0 * ratio;
  // Room for the page without scroll bars, in whole device pixels that
  // are no more than the view (rounded up, a page could need a bar).
  const int frame = 2 * area_->frameWidth();
  const QSize room = area_->size() - QSize(frame, frame);
  request.view = QSize(static_cast<int>(std::floor(room.width() * ratio)),
                       static_cast<int>(std::floor(room.height() * ratio)));
  request.scrollBarWidth = static_cast<int>(
      std::ceil(area_->verticalScrollBar()->sizeHint().width() * ratio));
  thread_.render(request);
}

void PagePreview::takeRendered(quint64 document, int page, const QImage& image,
                               double scale, int pageCount,
                               const QString& message) {
  if (document != document_) return;  // superseded
  if (pageCount >= 0) pageCount_ = pageCount;
  // A page turned past before it came is not shown, but the last page
  // stands for any page past the end.
  if (page != page_ && !(pageCount_ >= 0 && page_ >= pageCount_ - 1)) return;
  Landing landing = landing_;
  // Reading on past the last page, while the pages are being counted,
  // leaves the view where it was.
  if (landing == Landing::kStart && page != page_) landing = Landing::kKeep;
  // Nothing was read of a page not shown before.
  if (shownPage_ < 0) landing = Landing::kStart;
  const bool anchored = anchored_ && landing == Landing::kKeep;
  const QPointF anchorView = anchorView_;
  const QPointF anchorPage = anchorPage_;
  anchored_ = false;
  landing_ = Landing::kKeep;
  page_ = page;
  shownPage_ = image.isNull() ? -1 : page;
  shownScale_ = scale;
  drawing_ = false;
  if (image.isNull()) {
    showMessage(message);
  } else {
    picture_->unsetCursor();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    picture_->setText(QString());
    // From the top left: the picture is as large as the page, and QLabel
    // centres a page by its size rounded to whole device-independent
    // pixels, which drew it a pixel low at 300 %.
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture_->setPixmap(pixmap);
    // On a scaled screen a page of an odd number of device pixels fills its
    // last device-independent pixel only in part; the rest is paper, not a
    // line of the window's colour along the page's edge.
    QPalette paper = picture_->palette();
    paper.setColor(picture_->backgroundRole(), options_.paperColour);
    picture_->setPalette(paper);
    const QSizeF size = pixmap.deviceIndependentSize();
    picture_->resize(static_cast<int>(std::ceil(size.width())),
                     static_cast<int>(std::ceil(size.height())));
  }
  showPlace();
  // The scroll area shows or hides its bars a turn of the event loop later,
  // which changes the view's size and the bars' ranges; the view lands on
  // the page once they are settled.
  QMetaObject::invokeMethod(
      this,
      [this, page, landing, anchored, anchorView, anchorPage, scale] {
        land(landing);
        if (anchored) {
          const QPointF at =
              anchorPage * scale / devicePixelRatioF() - anchorView;
          area_->horizontalScrollBar()->setValue(qRound(at.x()));
          area_->verticalScrollBar()->setValue(qRound(at.y()));
        }
        emit pageShown(page);
      },
      Qt::QueuedConnection);
}

void PagePreview::showPlace() {
  // While the pages follow a change, the page shown is the last one drawn.
  const QString catchingUp =
      changePending_ || drawing_ ? QStringLiteral("　正在更新……") : QString();
  if (pageCount_ == 0) {
    placeLabel_->setText(QStringLiteral("没有页面") + catchingUp);
    return;
  }
  const QString unknown = QStringLiteral("…");
  const QString count = pageCount_ < 0 ? unknown : QString::number(pageCount_);
  const QString page =
      page_ >= kPastAnyEnd ? unknown : QString::number(page_ + 1);
  placeLabel_->setText(QStringLiteral("第 %1 / %2 页").arg(page, count) +
                       catchingUp);
}

void PagePreview::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageDown:
      readOn();
      break;
    case Qt::Key_PageUp:
      readBack();
      break;
    case Qt::Key_Space:
      // As in a browser: Space reads on, Shift+Space back.
      if (event->modifiers() & Qt::ShiftModifier) {
        readBack();
      } else {
        readOn();
      }
      break;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // The arrows move the page under the view a little, as in any
      // viewer (the scroll area itself takes no focus).
      const bool down =
          event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
      QScrollBar* bar =
          down ? area_->verticalScrollBar() : area_->horizontalScrollBar();
      const bool forward =
          event->key() == Qt::Key_Down || event->key() == Qt::Key_Right;
      bar->triggerAction(forward ? QAbstractSlider::SliderSingleStepAdd
                                 : QAbstractSlider::SliderSingleStepSub);
      break;
    }
    case Qt::Key_Home:
      showPage(0);
      break;
    case Qt::Key_End:
      // While the pages are being counted, the last one is found by asking
      // for one past any there can be.
      turnTo(pageCount_ >= 0 ? pageCount_ - 1 : kPastAnyEnd, Landing::kEnd);
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void PagePreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (zoom_ != PreviewZoom::kFactor) requestPage();
}

void PagePreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
}

bool PagePreview::eventFilter(QObject* watched, QEvent* event) {
  // The words that stand for a page fill the view at any size; a page is
  // drawn again for a new size only when the zoom fits it to the view.
  if (watched == area_->viewport() && event->type() == QEvent::Resize &&
      picture_->pixmap().isNull()) {
    picture_->resize(static_cast<QResizeEvent*>(event)->size());
  }
  if (watched == picture_ && event->type() == QEvent::MouseButtonRelease &&
      picture_->pixmap().isNull() && !picture_->text().isEmpty()) {
    emit messageClicked(picture_->text());
    return true;
  }
  if (watched == area_->viewport() && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      const double notches = wheel->angleDelta().y() / 120.0;
      if (notches != 0) {
        // From whatever size the page is shown at now.
        const double trueSize = logicalDpiX() / 72.0 * devicePixelRatioF();
        const double from = zoom_ == PreviewZoom::kFactor || shownScale_ <= 0
                                ? factor_
                                : shownScale_ / trueSize;
        anchorAt(wheel->position());
        setZoom(PreviewZoom::kFactor, from * std::pow(kWheelStep, notches));
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace calvane
