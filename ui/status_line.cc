/*
 * Keeps two texts for the status label. What is drawn is cut with an ellipsis to the room before
 * the first button, while wholeText_ is what the menu's copy action puts on the clipboard. say
 * sets both; sayReplaced names unencodable characters if that fits and otherwise gives only their
 * count. endBefore must come before any say, since room() reads the button's position.
 */
#include "ui/status_line.h"

#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cassert>

#include "render/qt_text.h"
#include "ui/window_look.h"
#include "ui/window_texts.h"

namespace calvane {
namespace {

namespace texts = window_texts;

// The first few characters GBK cannot hold that the line names; the
// tooltip names up to kReplacedInTip of them.
constexpr int kReplacedNamed = 3;
constexpr int kReplacedInTip = 40;
// Room kept between the text and the first button.
constexpr int kGap = 4;

// A character for the status line: itself, or its code when it shows
// nothing (a format character, a lone surrogate).
QString shownCharacter(const QString& c) {
  // A character is one UTF-16 unit or a surrogate pair; a pair is joined back into one code point,
  // so isPrint judges the whole character.
  const char32_t code =
      c.size() == 2 ? QChar::surrogateToUcs4(c[0], c[1]) : c[0].unicode();
  if (QChar::isPrint(code) && !QChar::isSpace(code)) return c;
  // Codes are printed as at least four upper-case hex digits: 0xAD gives U+00AD.
  return QStringLiteral("U+%1")
      .arg(static_cast<uint>(code), 4, 16, QChar(u'0'))
      .toUpper();
}

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
  setObjectName("statusLabel");
  auto* copy = new QAction(toQString(texts::kCopyStatus), this);
  copy->setObjectName("copyStatusAction");
  addAction(copy);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(copy, &QAction::triggered, this, [this] {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
      clipboard->setText(wholeText_);
  });
  setText(toQString(texts::kIdleStatus));
  wholeText_ = text();
}

int StatusLine::room() const {
  assert(firstButton_ != nullptr);
  return firstButton_->x() - x() - kGap;
}

void StatusLine::say(const QString& text, const QString& tip) {
  const QString shown = fontMetrics().elidedText(text, Qt::ElideRight, room());
  setText(shown);
  setToolTip(!tip.isEmpty() ? tip : shown != text ? text : QString());
  wholeText_ = tip.isEmpty() ? text : tip;
}

void StatusLine::sayReplaced(const QString& source, int64_t replaced) {
  const QStringList found = unencodableCharacters(source, kReplacedInTip);
  QStringList shown;
  for (const QString& c : found) shown << shownCharacter(c);
  const QString tip =
      toQString(texts::kReplacedTip) + shown.join(u' ') +
      (found.size() == kReplacedInTip ? QStringLiteral(" …") : QString());
  const QFontMetrics metrics = fontMetrics();
  // Tries naming 3, then 2, then 1 characters and keeps the first message whose width fits the
  // room; when nothing was found or nothing fits, only the count is said.
  for (qsizetype named = std::min<qsizetype>(kReplacedNamed, shown.size());
       named > 0; --named) {
    const QString text = toQString(texts::kReplacedNamedBefore) +
                         shown.mid(0, named).join(QString()) +
                         toQString(texts::kReplacedNamedMiddle) +
                         QString::number(replaced) +
                         toQString(texts::kReplacedNamedAfter);
    if (metrics.horizontalAdvance(text) <= room()) {
      say(text, tip);
      return;
    }
  }
  say(toQString(texts::kReplacedBefore) + QString::number(replaced) +
          toQString(texts::kReplacedAfter),
      tip);
}

void StatusLine::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // The gradient runs from y 0 to the label's height, so the shading spans the whole label at any
  // size.
  QLinearGradient shading(0, 0, 0, height());
  shading.setColorAt(0, QColor(window_look::kPale));
  shading.setColorAt(1, QColor(window_look::kLightBlue));
  painter.fillRect(rect(), shading);
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  painter.setPen(Qt::white);
  painter.drawText(contentsRect().translated(1, 1), flags, text());
  painter.setPen(QColor(window_look::kStatusBlue));
  painter.drawText(contentsRect(), flags, text());
}

}  // namespace calvane
