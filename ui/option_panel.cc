/*
 * Builds one style's look panel from the option table: a scrolling column of group boxes, holding
 * one form row per option that isLookRow accepts for the style. Each row has a control suited to
 * its kind and a hidden refusal label. User edits go through take, which checks each value and
 * then tries the whole candidate look with drawnLook. Only on success does take replace look_ and
 * drawn_ and emit changed; a refusal shows under its row and changes nothing. showLook writes
 * look_ back into every control while showing_ is set, so the signals this sets off do not
 * re-enter take.
 */
#include "ui/option_panel.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "ui/qt_translations.h"

namespace calvane {
namespace {

using namespace Qt::StringLiterals;

// The groups in the order a book is made: what it is, how its leaves are
// cut, its characters, its colours; a group the table adds later follows.
constexpr std::string_view kGroupOrder[] = {"书", "版式", "文字", "颜色"};

// The first choice of a word list, and the placeholder of an empty field or font box; an empty
// value always stands for the default.
constexpr const char* kDefaultEntry = "默认";

QString text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string utf8(const QString& s) { return s.toStdString(); }

// What a row's field holds: nothing for an empty field, the default.
std::optional<std::string> fieldValue(const QString& typed) {
  if (typed.isEmpty()) return std::nullopt;
  return utf8(typed);
}

// Resets spec's value in o to the default.
void reset(Options& o, const OptionSpec& spec) {
  // A spec may point at an optional value, a flag or a list; each member pointer that is null is
  // skipped.
  if (spec.value != nullptr) (o.*spec.value).reset();
  if (spec.flag != nullptr) o.*spec.flag = false;
  if (spec.list != nullptr) (o.*spec.list).clear();
}

// A repeatable row (the seals) holds its values in one field, parted by
// semicolons.
constexpr const char* kListSeparator = "; ";

std::vector<std::string> listValues(const std::string& typed) {
  std::vector<std::string> values;
  // Splits on an ASCII or a full-width semicolon and trims each part, dropping blank ones. For
  // example, "a.png；b.png; ;" gives {"a.png", "b.png"}.
  const QStringList parts =
      QString::fromStdString(typed).split(QRegularExpression(u"[;；]"_s));
  for (const QString& part : parts) {
    if (!part.trimmed().isEmpty()) values.push_back(utf8(part.trimmed()));
  }
  return values;
}

// The file a row of files names: its value without the place a seal's
// value may give after "@" (a file whose name holds "@" is itself).
QString fileOf(const QString& value) {
  // The condition at > 0 keeps a leading "@" as part of the name. For example, "seal.png@3" gives
  // "seal.png" unless a file with exactly that whole name exists.
  const qsizetype at = value.lastIndexOf(u'@');
  return at > 0 && !QFileInfo::exists(value) ? value.left(at) : value;
}

// A file's picture at the size of an icon, for a row of files (a seal's
// picture beside its field); empty when it cannot be read.
QIcon fileIcon(const QString& value) {
  QImageReader reader(fileOf(value));
  if (!reader.canRead()) return {};
  const QSize size = reader.size();
  // Scaled to fit within 48 x 48 with its aspect ratio kept, so a 200 x 100 picture reads as 48 x
  // 24. This applies only when the reader can report a size.
  if (size.isValid() && !size.isEmpty())
    reader.setScaledSize(size.scaled(QSize(48, 48), Qt::KeepAspectRatio));
  const QImage image = reader.read();
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

bool isShapeRow(const OptionSpec& spec) {
  return spec.name == "columns" || spec.name == "chars";
}

QString rowName(const char* prefix, const OptionSpec& spec) {
  return QLatin1String(prefix) + text(spec.name);
}

}  // namespace

// Only one of check, list or field serves as the row's input, depending on its kind. swatch exists
// only for colour and file rows.
struct OptionPanel::Row {
  const OptionSpec* spec = nullptr;
  QCheckBox* check = nullptr;     // kSwitch
  QComboBox* list = nullptr;      // kWord, kFont
  QLineEdit* field = nullptr;     // the rest
  QToolButton* swatch = nullptr;  // kColour
  QLabel* refusal = nullptr;
};

OptionPanel::OptionPanel(const PageStyleClass& style, QWidget* parent)
    : QWidget(parent), style_(style) {
  setObjectName(QStringLiteral("lookPanel_") + QLatin1String(style.name));
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("lookPanelScroll");
  scroll->setWidgetResizable(true);
  // No sideways scrolling; the panel's width is fixed to its content below.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inside = new QWidget(scroll);
  column_ = new QVBoxLayout(inside);
  column_->setContentsMargins(4, 4, 4, 4);
  column_->setSpacing(6);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  // The groups, in the order they are shown.
  std::vector<std::string_view> groups(std::begin(kGroupOrder),
                                       std::end(kGroupOrder));
  for (const OptionSpec& spec : optionTable()) {
    // Groups missing from kGroupOrder follow it, in the order they first appear in the table.
    if (isLookRow(spec, style) &&
        std::find(groups.begin(), groups.end(), spec.group) == groups.end())
      groups.push_back(spec.group);
  }
  // This count uses the same isLookRow test as the building loop, so emplace_back never outgrows
  // the reserve. A reallocation would move the rows that the lambdas below capture by reference.
  std::size_t count = 0;
  for (const OptionSpec& spec : optionTable()) count += isLookRow(spec, style);
  rows_.reserve(count);  // the connections below hold rows by address

  for (const std::string_view group : groups) {
    QGroupBox* box = nullptr;
    QFormLayout* form = nullptr;
    for (const OptionSpec& spec : optionTable()) {
      if (!isLookRow(spec, style) || spec.group != group) continue;
      // A group box is made only at its first row, so a group with no rows for this style never
      // appears.
      if (box == nullptr) {
        box = new QGroupBox(text(group), inside);
        form = new QFormLayout(box);
        form->setContentsMargins(6, 4, 6, 4);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        column_->addWidget(box);
      }
      Row& row = rows_.emplace_back();
      row.spec = &spec;
      const QString tip = text(spec.help);
      QWidget* control = nullptr;
      switch (spec.kind) {
        case OptionKind::kSwitch:
          row.check = new QCheckBox(text(spec.label), box);
          connect(row.check, &QCheckBox::toggled, this, [this, &row](bool on) {
            // Ticked stores "true"; cleared stores nothing, which is the default.
            take(row, on ? std::optional<std::string>("true") : std::nullopt);
          });
          control = row.check;
          break;
        case OptionKind::kWord:
          row.list = new QComboBox(box);
          // The default entry carries empty data, which fieldValue turns into no value.
          row.list->addItem(QString::fromUtf8(kDefaultEntry), QString());
          for (const OptionChoice& c : spec.choices) {
            // A choice that names no style is offered to every style; any other choice only to the
            // style it names.
            if (c.style.empty() || c.style == style.name)
              row.list->addItem(text(c.label), text(c.word));
          }
          // activated fires only on a user's choice, not on the setCurrentIndex in showLook.
          connect(row.list, &QComboBox::activated, this, [this, &row](int) {
            take(row, fieldValue(row.list->currentData().toString()));
          });
          control = row.list;
          break;
        case OptionKind::kFont: {
          row.list = new QComboBox(box);
          row.list->setEditable(true);
          row.list->setInsertPolicy(QComboBox::NoInsert);
          row.list->addItem(QString());
          // Families from both Chinese writing systems, with duplicates removed and sorted
          // regardless of case.
          QStringList families =
              QFontDatabase::families(QFontDatabase::SimplifiedChinese) +
              QFontDatabase::families(QFontDatabase::TraditionalChinese);
          families.removeDuplicates();
          families.sort(Qt::CaseInsensitive);
          row.list->addItems(families);
          row.list->lineEdit()->setPlaceholderText(
              QString::fromUtf8(kDefaultEntry));
          row.list->setMinimumContentsLength(8);
          row.list->setSizeAdjustPolicy(
              QComboBox::AdjustToMinimumContentsLengthWithIcon);
          // currentTextChanged also fires on showLook's setEditText; showing_ keeps that call out
          // of take.
          connect(row.list, &QComboBox::currentTextChanged, this,
                  [this, &row](const QString& family) {
                    take(row, fieldValue(family.trimmed()));
                  });
          control = row.list;
          break;
        }
        default: {
          row.field = new QLineEdit(box);
          row.field->setPlaceholderText(QString::fromUtf8(kDefaultEntry));
          if (isShapeRow(spec)) {
            // The style's own shape, which an empty field stands for.
            const auto [columns, chars] =
                pageShapeTexts(Options(), style.defaultShape);
            row.field->setPlaceholderText(QString::fromStdString(
                spec.name == "columns" ? columns : chars));
          }
          row.field->setClearButtonEnabled(spec.kind == OptionKind::kText ||
                                           spec.kind == OptionKind::kFile);
          // textEdited fires only on typing, not on setText, which is why pickColour and pickFile
          // call take themselves.
          connect(row.field, &QLineEdit::textEdited, this,
                  [this, &row](const QString& typed) {
                    take(row, fieldValue(typed.trimmed()));
                  });
          control = row.field;
          if (spec.kind == OptionKind::kColour ||
              spec.kind == OptionKind::kFile) {
            auto* line = new QWidget(box);
            auto* across = new QHBoxLayout(line);
            across->setContentsMargins(0, 0, 0, 0);
            across->setSpacing(2);
            row.swatch = new QToolButton(line);
            row.swatch->setObjectName(rowName("swatch_", spec));
            if (spec.kind == OptionKind::kColour) {
              row.field->setMaxLength(7);
              connect(row.swatch, &QToolButton::clicked, this,
                      [this, &row] { pickColour(row); });
            } else {
              row.swatch->setText(QStringLiteral("…"));
              row.swatch->setToolButtonStyle(Qt::ToolButtonIconOnly);
              row.swatch->setIconSize(QSize(20, 20));
              connect(row.swatch, &QToolButton::clicked, this,
                      [this, &row] { pickFile(row); });
            }
            across->addWidget(row.field, 1);
            across->addWidget(row.swatch);
            control = line;
          }
          break;
        }
      }
      // The input control proper gets the object name, the tip and the label's buddy; for colour
      // and file rows this is the field, not the line holding it.
      QWidget* own = row.check != nullptr  ? static_cast<QWidget*>(row.check)
                     : row.list != nullptr ? static_cast<QWidget*>(row.list)
                                           : row.field;
      own->setObjectName(rowName("option_", spec));
      own->setToolTip(tip);
      row.refusal = new QLabel(box);
      row.refusal->setObjectName(rowName("refusal_", spec));
      row.refusal->setWordWrap(true);
      row.refusal->setStyleSheet(QStringLiteral("color: #b3261e;"));
      row.refusal->hide();
      auto* cell = new QWidget(box);
      auto* down = new QVBoxLayout(cell);
      down->setContentsMargins(0, 0, 0, 0);
      down->setSpacing(1);
      down->addWidget(control);
      down->addWidget(row.refusal);
      // A check box carries its own label, so its row spans both columns.
      if (row.check != nullptr) {
        form->addRow(cell);
      } else {
        auto* label = new QLabel(text(spec.label), box);
        label->setToolTip(tip);
        label->setBuddy(own);
        form->addRow(label, cell);
      }
    }
  }
  column_->addStretch(1);
  scroll->setWidget(inside);
  // As wide as the widest row, never a sideways scroll bar; a refusal
  // shown later wraps within that width rather than widen the panel and
  // narrow the page beside it.
  setFixedWidth(inside->sizeHint().width() +
                scroll->verticalScrollBar()->sizeHint().width());
  // The defaults always draw.
  drawn_ = std::get<DrawnLook>(drawnLook(look_, style_));
  showLook();
}

OptionPanel::~OptionPanel() = default;

void OptionPanel::addFooter(QWidget* widget) {
  // Inserted before the stretch added last, so footers sit under the groups in the order they are
  // added.
  column_->insertWidget(column_->count() - 1, widget);
}

std::optional<std::string> OptionPanel::setLook(const Options& look) {
  // A refused look comes back as its reason, and the panel keeps its present look and controls.
  std::variant<DrawnLook, std::string> drawn = drawnLook(look, style_);
  if (auto* why = std::get_if<std::string>(&drawn)) return std::move(*why);
  look_ = look;
  look_.commandLine.clear();
  drawn_ = std::get<DrawnLook>(std::move(drawn));
  showLook();
  emit changed();
  return std::nullopt;
}

void OptionPanel::take(Row& row, const std::optional<std::string>& value) {
  // Set only while showLook fills the controls; changes it causes are not user edits.
  if (showing_) return;
  const OptionSpec& spec = *row.spec;
  // A repeatable row takes each of its values.
  std::vector<std::string> values;
  if (value) {
    // A missing value leaves values empty, so the option is only reset to its default.
    values = spec.list != nullptr ? listValues(*value)
                                  : std::vector<std::string>{*value};
  }
  // Every value is checked before anything changes; the first refusal found is shown and ends the
  // call.
  for (const std::string& v : values) {
    if (std::optional<std::string> why = checkValue(spec, v)) {
      showRefusal(row, QString::fromStdString(*why));
      return;
    }
  }
  // Starts from the present look with this option cleared, so the new values replace the old ones
  // rather than add to them. drawnLook can still refuse the combination as a whole.
  Options candidate = look_;
  reset(candidate, spec);
  for (const std::string& v : values) assign(candidate, spec, v);
  std::variant<DrawnLook, std::string> drawn = drawnLook(candidate, style_);
  if (const auto* why = std::get_if<std::string>(&drawn)) {
    showRefusal(row, QString::fromStdString(*why));
    return;
  }
  showRefusal(row, QString());
  look_ = std::move(candidate);
  drawn_ = std::get<DrawnLook>(std::move(drawn));
  // A preset sets other rows too; a swatch follows its colour or file.
  if (spec.name == "preset" || row.swatch != nullptr) showLook();
  emit changed();
}

void OptionPanel::showRefusal(Row& row, const QString& why) {
  row.refusal->setText(why);
  row.refusal->setVisible(!why.isEmpty());
}

void OptionPanel::showLook() {
  showing_ = true;
  for (Row& row : rows_) {
    const std::vector<std::string> values = valuesOf(look_, *row.spec);
    QStringList shown;
    for (const std::string& v : values) shown << QString::fromStdString(v);
    // A list row's values are joined with "; ", so {"a.png", "b.png"} shows as "a.png; b.png".
    const QString value = row.spec->list != nullptr
                              ? shown.join(QLatin1String(kListSeparator))
                              : (shown.isEmpty() ? QString() : shown.front());
    if (row.check != nullptr) {
      row.check->setChecked(!values.empty());
    } else if (row.list != nullptr && row.list->isEditable()) {
      if (row.list->currentText() != value) row.list->setEditText(value);
    } else if (row.list != nullptr) {
      // A value not among the choices gives findData -1, which selects index 0, the default entry.
      row.list->setCurrentIndex(std::max(0, row.list->findData(value)));
    } else if (row.field->text().trimmed() != value) {
      // A field being typed in keeps its cursor.
      row.field->setText(value);
    }
    if (row.spec->kind == OptionKind::kColour) {
      // The colour drawn: the default's when the field is empty.
      const std::optional<QColor> colour = parseColour(value);
      QPixmap swatch(16, 12);
      // An empty or unreadable colour gives a transparent swatch and the tip "默认".
      swatch.fill(colour.value_or(Qt::transparent));
      row.swatch->setIcon(QIcon(swatch));
      row.swatch->setToolTip(colour ? value : QString::fromUtf8(kDefaultEntry));
    } else if (row.spec->kind == OptionKind::kFile) {
      // The first file's picture on the button; each, larger, in its tip.
      const QIcon icon = shown.isEmpty() ? QIcon() : fileIcon(shown.front());
      row.swatch->setIcon(icon);
      row.swatch->setText(icon.isNull() ? QStringLiteral("…") : QString());
      QString tip = text(row.spec->help);
      for (const QString& v : shown) {
        // The tip is rich text: each file's picture 96 pixels wide, with the file and its value
        // escaped.
        tip += u"<br><img src=\""_s + fileOf(v).toHtmlEscaped() +
               u"\" width=\"96\"> "_s + v.toHtmlEscaped();
      }
      row.swatch->setToolTip(tip);
    }
    // Every refusal is cleared, because each control now shows look_ as accepted.
    showRefusal(row, QString());
  }
  showing_ = false;
}

void OptionPanel::pickColour(Row& row) {
  const ScopedChineseQtTexts chinese;
  // The dialog opens on the field's colour, or on black when the field is empty or unreadable.
  const QColor start =
      parseColour(row.field->text().trimmed()).value_or(QColor(Qt::black));
  const QColor chosen = QColorDialog::getColor(start, this);
  // Cancelling returns an invalid colour and changes nothing.
  if (!chosen.isValid()) return;
  row.field->setText(colourName(chosen));
  take(row, utf8(colourName(chosen)));
}

void OptionPanel::pickFile(Row& row) {
  const ScopedChineseQtTexts chinese;
  const QString path = QFileDialog::getOpenFileName(
      this, text(row.spec->label), QString(),
      QStringLiteral("PNG, SVG (*.png *.svg);;* (*)"));
  if (path.isEmpty()) return;
  // One more of a repeatable row (another seal), else the one.
  const QString typed = row.field->text().trimmed();
  // Picking b.png while the field holds "a.png" gives "a.png; b.png". A row that is not a list
  // takes just the new path.
  const QString value = row.spec->list != nullptr && !typed.isEmpty()
                            ? typed + QLatin1String(kListSeparator) + path
                            : path;
  row.field->setText(value);
  take(row, utf8(value));
}

}  // namespace calvane
