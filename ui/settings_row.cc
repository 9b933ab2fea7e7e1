#include "ui/settings_row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <optional>

#include "render/qt_text.h"
#include "settings/settings_files.h"
#include "ui/number_box.h"
#include "ui/publisher.h"
#include "ui/site_link.h"
#include "ui/window_look.h"
#include "ui/window_texts.h"

namespace calvane {
namespace {

namespace texts = window_texts;
using Band = GrowingLayout::Band;
using window_look::setPaleBackground;
using window_look::setWhiteBase;

// The closed border list is 18 pixels tall; of the 160 it was made with,
// the rest holds about eight entries when it opens.
constexpr int kBorderListEntries = 8;

// Which stored page-shape texts the conversion would refuse; a value never
// stored is refused by nothing. Both are refused when each passes alone but
// together they make a page too large.
struct StoredShapeCheck {
  bool columnsRefused = false;
  bool charsRefused = false;
};
StoredShapeCheck checkStoredShape(const std::optional<QString>& columns,
                                  const std::optional<QString>& chars) {
  const GbkText ten = fromQString(toQString(texts::kTen)).text;
  const GbkText columnsText = columns ? fromQString(*columns).text : ten;
  const GbkText charsText = chars ? fromQString(*chars).text : ten;
  StoredShapeCheck check;
  check.columnsRefused =
      std::holds_alternative<Refusal>(readPageShape(columnsText, ten));
  check.charsRefused =
      std::holds_alternative<Refusal>(readPageShape(ten, charsText));
  if (check.columnsRefused || check.charsRefused) return check;
  const PageShape shape =
      std::get<PageShape>(readPageShape(columnsText, charsText));
  if (pageTooLarge(shape, *parseBorderSet(builtInBorders().front().text))) {
    check.columnsRefused = columns.has_value();
    check.charsRefused = chars.has_value();
  }
  return check;
}

NumberBox* makeNumberBox(QWidget* window, GrowingLayout& layout,
                         const char* name, QRect place) {
  auto* box = new NumberBox(window);
  box->setObjectName(name);
  layout.put(box, place, Band::kSettingsRow);
  box->setText(toQString(texts::kTen));
  setWhiteBase(box);
  return box;
}

}  // namespace

SettingsRow::SettingsRow(QWidget* window, GrowingLayout& layout)
    : QObject(window) {
  // Made from back to front: a later sibling lies above an earlier one.
  auto* prompt = new QLabel(toQString(texts::kPrompt), window);
  prompt->setObjectName("promptLabel");
  layout.put(prompt, {16, 18, 266, 19}, Band::kSettingsRow);
  prompt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setPaleBackground(prompt);
  QPalette palette = prompt->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  prompt->setPalette(palette);

  columnsBox_ = makeNumberBox(window, layout, "columnsBox", {44, 16, 28, 18});
  charsBox_ = makeNumberBox(window, layout, "charsBox", {151, 16, 28, 18});

  traditionalCheck_ =
      new QCheckBox(toQString(texts::kTraditionalCaption), window);
  traditionalCheck_->setObjectName("traditionalCheck");
  layout.put(traditionalCheck_, {410, 16, 87, 18}, Band::kSettingsRow);
  setPaleBackground(traditionalCheck_);

  // Between the check box's caption and the site link.
  traditionalModeList_ = new QComboBox(window);
  traditionalModeList_->setObjectName("traditionalModeList");
  layout.put(traditionalModeList_, {493, 15, 51, 20}, Band::kSettingsRow);
  for (const TraditionalMode way : kTraditionalWays) {
    traditionalModeList_->addItem(toQString(traditionalModeName(way)),
                                  static_cast<int>(way));
  }
  traditionalModeList_->setEnabled(false);
  setWhiteBase(traditionalModeList_);
  connect(traditionalCheck_, &QCheckBox::toggled, traditionalModeList_,
          &QWidget::setEnabled);

  borderList_ = new QComboBox(window);
  borderList_->setObjectName("borderList");
  layout.put(borderList_, {289, 16, 106, 18}, Band::kSettingsRow);
  borderList_->setEditable(false);
  borderList_->setInsertPolicy(QComboBox::InsertAtBottom);
  borderList_->setMaxVisibleItems(kBorderListEntries);
  for (const NamedBorder& builtIn : builtInBorders())
    borderList_->addItem(toQString(builtIn.name));
  // Adding to an empty list selects its first entry; none is selected yet.
  borderList_->setCurrentIndex(-1);
  setWhiteBase(borderList_);

  siteLink_ = new SiteLink(window);
  siteLink_->setCaption(kPublisherCaption);
  siteLink_->setAddress(kPublisherHost);
  layout.add(siteLink_, siteLink_->geometry(), Band::kSettingsRow,
             GrowingLayout::Grow::kNone);
  // Between the way list and the site link's caption, in the free left
  // part of the link's box (wider than its centred caption), above it so
  // that it takes its own clicks.
  kinsokuCheck_ = new QCheckBox(toQString(texts::kKinsokuCaption), window);
  kinsokuCheck_->setObjectName("kinsokuCheck");
  kinsokuCheck_->setToolTip(toQString(texts::kKinsokuTip));
  layout.put(kinsokuCheck_, {552, 16, 64, 18}, Band::kSettingsRow);
  setPaleBackground(kinsokuCheck_);

  connect(columnsBox_, &QLineEdit::textChanged, this, &SettingsRow::changed);
  connect(charsBox_, &QLineEdit::textChanged, this, &SettingsRow::changed);
  connect(borderList_, &QComboBox::currentIndexChanged, this,
          &SettingsRow::changed);
  connect(traditionalCheck_, &QCheckBox::toggled, this, &SettingsRow::changed);
  connect(traditionalModeList_, &QComboBox::currentIndexChanged, this,
          &SettingsRow::changed);
  connect(kinsokuCheck_, &QCheckBox::toggled, this, &SettingsRow::changed);
}

std::variant<PageShape, Refusal> SettingsRow::pageShape() const {
  return readPageShape(fromQString(columnsBox_->text()).text,
                       fromQString(charsBox_->text()).text);
}

GbkText SettingsRow::borderText() const {
  return borderTextForPosition(borderList_->currentIndex(),
                               fromQString(borderList_->currentText()).text);
}

std::variant<BorderSet, Refusal> SettingsRow::border() const {
  return readBorderSet(borderList_->currentIndex(), borderText());
}

TraditionalMode SettingsRow::traditionalMode() const {
  if (!traditionalCheck_->isChecked()) return TraditionalMode::kOff;
  return static_cast<TraditionalMode>(
      traditionalModeList_->currentData().toInt());
}

ColumnBreaks SettingsRow::breaks() const {
  return kinsokuCheck_->isChecked() ? ColumnBreaks::kAvoidMarks
                                    : ColumnBreaks::kAnywhere;
}

QString SettingsRow::key() const {
  return QStringList{columnsBox_->text(), charsBox_->text(),
                     toQString(borderText()),
                     QString::number(static_cast<int>(traditionalMode())),
                     QString::number(kinsokuCheck_->isChecked())}
      .join(QChar(0x1F));
}

QWidget* SettingsRow::controlFor(InputField field) const {
  switch (field) {
    case InputField::kColumns:
      return columnsBox_;
    case InputField::kChars:
      return charsBox_;
    case InputField::kBorder:
      return borderList_;
    case InputField::kSource:
    case InputField::kNone:
      break;
  }
  return nullptr;
}

QString SettingsRow::restore(const WindowSettings& settings) {
  // A value never stored leaves the row's own first value, so a first
  // start converts the sample. So does a stored one that the conversion
  // would refuse (empty, below 1, no number, a page too large).
  const std::optional<QString> columns = settings.columnsText();
  const std::optional<QString> chars = settings.charsText();
  const StoredShapeCheck check = checkStoredShape(columns, chars);
  QStringList reset;
  const auto take = [&reset](NumberBox* box,
                             const std::optional<QString>& stored, bool refused,
                             std::u8string_view what) {
    if (!stored) return;
    if (refused) {
      reset << toQString(what) + u'\u201C' + *stored + u'\u201D';
    } else {
      box->setText(*stored);
    }
  };
  take(columnsBox_, columns, check.columnsRefused, texts::kColumnsSetting);
  take(charsBox_, chars, check.charsRefused, texts::kCharsSetting);

  borderList_->addItems(settings.customBorderNames());
  // No border selected ("-1", which an add in older versions saved) would
  // refuse the start-up conversion and every one after it until the user
  // picks a border: the first built-in is selected instead.
  int32_t selected = settings.borderPosition();
  const int32_t last = borderList_->count() - 1;
  if (selected > last) selected = last;
  if (selected < 0) selected = 0;
  borderList_->setCurrentIndex(selected);

  traditionalCheck_->setChecked(settings.traditional());
  traditionalModeList_->setCurrentIndex(traditionalModeList_->findData(
      static_cast<int>(settings.traditionalWay())));
  kinsokuCheck_->setChecked(settings.kinsoku());

  if (reset.isEmpty()) return {};
  return toQString(texts::kStoredResetBefore) + reset.join(u'\u3001') +
         toQString(texts::kStoredResetAfter) + toQString(texts::kTen);
}

void SettingsRow::saveInto(WindowSettings::Saved& saved) const {
  saved.columns = columnsBox_->text();
  saved.chars = charsBox_->text();
  saved.borderPosition = static_cast<int32_t>(borderList_->currentIndex());
  saved.traditional = traditionalCheck_->isChecked();
  saved.traditionalWay =
      static_cast<TraditionalMode>(traditionalModeList_->currentData().toInt());
  saved.kinsoku = kinsokuCheck_->isChecked();
}

void SettingsRow::writeInto(Options& o, bool textPages) const {
  o.traditional = traditionalMode();
  if (!textPages) return;
  o.columns = columnsBox_->text().trimmed().toStdString();
  o.chars = charsBox_->text().trimmed().toStdString();
  const std::string border = borderList_->currentText().toStdString();
  if (border != kDefaultBorder) o.border = border;
  o.kinsoku = kinsokuCheck_->isChecked();
}

bool SettingsRow::lacksBorderOf(const Options& o) const {
  return o.border &&
         borderList_->findText(QString::fromStdString(*o.border)) < 0;
}

void SettingsRow::readFrom(const Options& o, bool textPages) {
  traditionalCheck_->setChecked(o.traditional != TraditionalMode::kOff);
  if (o.traditional != TraditionalMode::kOff) {
    traditionalModeList_->setCurrentIndex(
        traditionalModeList_->findData(static_cast<int>(o.traditional)));
  }
  if (!textPages) return;
  const auto [columns, chars] = pageShapeTexts(o);
  columnsBox_->setText(QString::fromStdString(columns));
  charsBox_->setText(QString::fromStdString(chars));
  borderList_->setCurrentIndex(borderList_->findText(
      QString::fromStdString(o.border.value_or(std::string(kDefaultBorder)))));
  kinsokuCheck_->setChecked(o.kinsoku);
}

}  // namespace calvane
