#include "ui/border_panel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <string>
#include <string_view>

#include "convert/pages/page_layout.h"
#include "render/qt_text.h"
#include "settings/custom_borders.h"
#include "settings/settings_files.h"
#include "text/text_ops.h"
#include "ui/byte_limited_edit.h"
#include "ui/framed_text_box.h"
#include "ui/page_font.h"
#include "ui/show_message.h"

namespace calvane {
namespace {

// Messages.
constexpr std::u8string_view kSymbolMissing = u8"请能输入自定义边框的符号！";
constexpr std::u8string_view kSymbolTooShort =
    u8"只能输入1个全角或同时输入2个半角符号！";
constexpr std::u8string_view kSymbolHasSpace = u8"符号中不能有半角空格！";
constexpr std::u8string_view kSymbolUnencodable = u8"符号中有不能保存的字符！";
constexpr std::u8string_view kNameMissing = u8"请输入自定义边框的名称！";
constexpr std::u8string_view kNameReserved =
    u8"不能用：默认1、默认2、默认3作为自定义边框的名称！";
constexpr std::u8string_view kNameTaken =
    u8"这个名称已被另一个自定义边框占用！";
constexpr std::u8string_view kNameUnencodable =
    u8"自定义边框的名称中有不能保存的字符！";
constexpr std::u8string_view kStoreFailed =
    u8"自定义边框保存失败，请换个名称或检查配置文件！";
constexpr std::u8string_view kAdded = u8"添加成功！";
constexpr std::u8string_view kReplaced = u8"替换成功！";
constexpr std::u8string_view kDeleted = u8"删除成功！";
// The two questions about a name put it between these.
constexpr std::u8string_view kAskReplaceBefore = u8"已有名为“";
constexpr std::u8string_view kAskReplaceAfter =
    u8"”的自定义边框，要用现在的符号替换它吗？";
constexpr std::u8string_view kAskDeleteBefore = u8"要删除自定义边框“";
constexpr std::u8string_view kAskDeleteAfter = u8"”吗？";
constexpr std::u8string_view kPickToDelete = u8"请选择要删除的项目！";
constexpr std::u8string_view kDeleteFailed = u8"自定义边框删除失败！";
constexpr std::u8string_view kStoredIncomplete = u8"这个自定义边框的符号不全！";

constexpr std::u8string_view kAskCloseUnstored =
    u8"边框还没有添加，关闭后它就没有了，要关闭吗？";

// Button captions.
constexpr std::u8string_view kCloseCaption = u8"关闭";
constexpr std::u8string_view kPreviewCaption = u8"预览";
constexpr std::u8string_view kDeleteCaption = u8"删除";
constexpr std::u8string_view kAddCaption = u8"添加";
constexpr std::u8string_view kReplaceCaption = u8"替换";

constexpr QPoint kFormPlace(396, 218);
constexpr QSize kPanelSize(348, 144);
// The name box was made 160 pixels tall with its list open: 20 for the
// closed part leaves room for about seven entries.
constexpr int kNameListEntries = 7;
// The borders the border list starts with, at positions 0, 1 and 2.
constexpr int kBuiltInCount = 3;

struct SymbolBoxPlace {
  const char* field;
  int x, y, width;
  Qt::Alignment alignment;
  const char* name;  // the position, as the user calls it (UTF-8)
};

// Nine boxes mirror a frame; the two joins sit below them.
constexpr SymbolBoxPlace kSymbolBoxPlaces[BorderSet::kSymbolCount] = {
    {"topLeft", 16, 16, 24, Qt::AlignLeft, "左上角"},
    {"top", 47, 16, 24, Qt::AlignHCenter, "上边"},
    {"topRight", 77, 16, 24, Qt::AlignRight, "右上角"},
    {"left", 16, 37, 24, Qt::AlignLeft, "左边"},
    {"divider", 47, 37, 24, Qt::AlignHCenter, "竖行之间的分隔线"},
    {"right", 77, 37, 24, Qt::AlignRight, "右边"},
    {"bottomLeft", 16, 57, 24, Qt::AlignLeft, "左下角"},
    {"bottom", 47, 57, 24, Qt::AlignHCenter, "下边"},
    {"bottomRight", 77, 57, 24, Qt::AlignRight, "右下角"},
    {"topJoin", 20, 80, 32, Qt::AlignHCenter, "上连接（上边与分隔线相接处）"},
    {"bottomJoin", 66, 80, 32, Qt::AlignHCenter,
     "下连接（下边与分隔线相接处）"},
};
constexpr int kSymbolBoxHeight = 16;
constexpr int kPreviewFontPixels = 11;
constexpr int kPreviewMargin = 2;

QPushButton* makeButton(QWidget* parent, const char* objectName,
                        std::u8string_view caption, int y) {
  auto* button = new QPushButton(toQString(caption), parent);
  button->setObjectName(objectName);
  button->setGeometry(115, y, 48, 21);
  return button;
}

// A question about the border called name (GBK), which stands between
// before and after.
std::u8string aboutName(std::u8string_view before, std::string_view name,
                        std::u8string_view after) {
  std::u8string question(before);
  question += toU8String(toQString(name));
  question += after;
  return question;
}

}  // namespace

BorderPanel::BorderPanel(QComboBox* borderList, QWidget* parent)
    : QFrame(parent), borderList_(borderList) {
  assert(borderList != nullptr);
  assert(parent != nullptr);
  setObjectName("borderPanel");
  setGeometry(QRect(kFormPlace, kPanelSize));
  setFrameShape(QFrame::StyledPanel);
  // The panel lies over the result box and must hide it.
  setAutoFillBackground(true);

  previewBox_ = new FramedTextBox(this);
  previewBox_->setObjectName("previewBox");
  previewBox_->setGeometry(177, 15, 152, 120);
  previewBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  previewBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The sample page is seven lines of eleven cells; in the page font at
  // this size it fits the box whole, and its lines stay lines.
  previewBox_->setFont(pageFont(kPreviewFontPixels));
  previewBox_->document()->setDocumentMargin(kPreviewMargin);
  previewBox_->setLineWrapMode(QPlainTextEdit::NoWrap);

  closePanelButton_ = makeButton(this, "closePanelButton", kCloseCaption, 75);
  previewButton_ = makeButton(this, "previewButton", kPreviewCaption, 55);
  deleteButton_ = makeButton(this, "deleteButton", kDeleteCaption, 35);
  addButton_ = makeButton(this, "addButton", kAddCaption, 15);

  customNameBox_ = new QComboBox(this);
  customNameBox_->setObjectName("customNameBox");
  customNameBox_->setGeometry(16, 111, 150, 20);
  customNameBox_->setEditable(true);
  // Entries come only from the custom border file, in its order, and the
  // typed name is never completed or rewritten.
  customNameBox_->setInsertPolicy(QComboBox::NoInsert);
  customNameBox_->setCompleter(nullptr);
  customNameBox_->setMaxVisibleItems(kNameListEntries);
  // When its line edit loses the focus, QComboBox selects and "activates"
  // the entry that matches the typed text. That would load a stored set
  // over the symbols the user is about to store under that name, and would
  // count a typed name as a picked one for a delete; only a real pick from
  // the list (or the arrow keys) may do either.
  QObject::disconnect(customNameBox_->lineEdit(), SIGNAL(editingFinished()),
                      customNameBox_, nullptr);

  for (std::size_t i = 0; i < BorderSet::kSymbolCount; ++i) {
    const SymbolBoxPlace& place = kSymbolBoxPlaces[i];
    auto* box = new ByteLimitedEdit(2, this);
    box->setObjectName(QStringLiteral("symbolBox_") +
                       QString::fromLatin1(place.field));
    box->setGeometry(place.x, place.y, place.width, kSymbolBoxHeight);
    box->setAlignment(place.alignment | Qt::AlignVCenter);
    // Eleven boxes of one symbol each say nothing by themselves.
    const QString name = QString::fromUtf8(place.name);
    box->setToolTip(name);
    box->setAccessibleName(name);
    symbolBoxes_[i] = box;
  }

  // The panel's own surface can be taken and moved aside; its controls
  // keep their own pointers.
  setCursor(Qt::OpenHandCursor);
  for (QWidget* control : std::initializer_list<QWidget*>{
           closePanelButton_, previewButton_, deleteButton_, addButton_,
           customNameBox_})
    control->setCursor(Qt::ArrowCursor);

  connect(closePanelButton_, &QPushButton::clicked, this,
          &BorderPanel::closeBorderPanel);
  connect(previewButton_, &QPushButton::clicked, this,
          &BorderPanel::previewBorder);
  connect(deleteButton_, &QPushButton::clicked, this,
          &BorderPanel::deleteCustomBorder);
  connect(addButton_, &QPushButton::clicked, this,
          &BorderPanel::addCustomBorder);
  connect(customNameBox_, &QComboBox::activated, this,
          &BorderPanel::loadCustomBorder);

  hide();
}

bool BorderPanel::checkSymbolBoxes() {
  for (ByteLimitedEdit* box : symbolBoxes_) {
    const QtToGbk symbol = fromQString(box->text());
    std::u8string_view refusal;
    if (symbol.text.empty()) {
      refusal = kSymbolMissing;
    } else if (byteLength(symbol.text) < 2) {
      refusal = kSymbolTooShort;
    } else if (symbol.text.view().find(' ') != std::string_view::npos) {
      // The stored form separates symbols by spaces: a symbol holding one
      // would come back split, every later symbol moved on by one field.
      refusal = kSymbolHasSpace;
    } else if (symbol.replaced > 0) {
      // It would be stored (and previewed) as "〓", not as typed.
      refusal = kSymbolUnencodable;
    }
    if (!refusal.empty()) {
      showMessage(refusal);
      focusControl(box);
      return false;
    }
  }
  return true;
}

void BorderPanel::openBorderPanel() {
  fillNameBox(listCustomBorders(customBordersPath()));
  dragMouseStart_.reset();
  move(openPlace_);
  raise();
  show();
  // The keys go to the panel now: Esc closes it rather than the window.
  symbolBoxes_[0]->setFocus(Qt::ShortcutFocusReason);
}

void BorderPanel::closeBorderPanel() {
  clearSymbolsAndPreview();
  customNameBox_->setCurrentIndex(-1);
  customNameBox_->setEditText(QString());
  dragMouseStart_.reset();
  hide();
}

void BorderPanel::previewBorder() {
  if (!checkSymbolBoxes()) return;
  previewBox_->setPlainText(QString());
  // One page of five blank columns of five characters, drawn by the page
  // layout itself, so the preview is exactly what a conversion would draw.
  const GbkText page =
      layoutPages(TextList(5), PageShape{5, 5}, symbolsFromBoxes());
  std::string_view text = page;
  if (text.ends_with("\r\n")) text.remove_suffix(2);
  previewBox_->setPlainText(toQString(text));
}

void BorderPanel::loadCustomBorder() {
  const GbkText name = fromQString(customNameBox_->currentText()).text;
  const GbkText text = readCustomBorder(customBordersPath(), name);
  if (const std::optional<BorderSet> set = parseBorderSet(text)) {
    for (std::size_t i = 0; i < BorderSet::kSymbolCount; ++i)
      symbolBoxes_[i]->setText(toQString(set->symbol(i)));
    return;
  }
  // A hand-edited (or vanished) entry: show the parts there are and no more.
  const TextList parts = split(text, " ");
  for (std::size_t i = 0; i < BorderSet::kSymbolCount; ++i) {
    symbolBoxes_[i]->setText(i < parts.size() ? toQString(parts[i])
                                              : QString());
  }
  showMessage(kStoredIncomplete);
}

void BorderPanel::addCustomBorder() {
  if (!checkSymbolBoxes()) return;
  const QtToGbk typed = fromQString(customNameBox_->currentText());
  const GbkText& name = typed.text;
  const GbkText& path = customBordersPath();
  std::u8string_view refusal;
  // Characters GBK cannot hold would be stored as "〓", not as typed.
  const BorderNameCheck check = typed.replaced > 0
                                    ? BorderNameCheck::kUnstorable
                                    : checkCustomBorderName(path, name);
  switch (check) {
    case BorderNameCheck::kFree:
    case BorderNameCheck::kStored:
      break;
    case BorderNameCheck::kEmpty:
      refusal = kNameMissing;
      break;
    case BorderNameCheck::kReserved:
      refusal = kNameReserved;
      break;
    case BorderNameCheck::kTaken:
      refusal = kNameTaken;
      break;
    case BorderNameCheck::kUnstorable:
      refusal = kNameUnencodable;
      break;
  }
  if (!refusal.empty()) {
    showMessage(refusal);
    focusControl(customNameBox_);
    return;
  }
  if (check == BorderNameCheck::kStored &&
      !askQuestion(aboutName(kAskReplaceBefore, name, kAskReplaceAfter),
                   kReplaceCaption)) {
    return;
  }

  const StoreOutcome outcome =
      storeCustomBorder(path, name, symbolsFromBoxes());
  if (outcome == StoreOutcome::kFailed) {
    showMessage(kStoreFailed);
    focusControl(customNameBox_);
    return;
  }

  clearSymbolsAndPreview();
  customNameBox_->setEditText(QString());
  // The border in use stays in use; with none, the new one is taken, so the
  // next conversion has a border.
  const QString selected = borderList_->currentIndex() >= 0
                               ? borderList_->currentText()
                               : toQString(name);
  rebuildLists(listCustomBorders(path));
  borderList_->setCurrentIndex(findEntry(selected));
  emit bordersChanged();
  showMessage(outcome == StoreOutcome::kAdded ? kAdded : kReplaced);
}

void BorderPanel::deleteCustomBorder() {
  const int picked = customNameBox_->currentIndex();
  const QString shown = customNameBox_->currentText();
  // A name typed over the picked entry is not the entry the user picked:
  // deleting one and removing the other would leave the lists disagreeing
  // with the file.
  if (picked < 0 || customNameBox_->itemText(picked) != shown) {
    showMessage(kPickToDelete);
    return;
  }
  const GbkText name = fromQString(shown).text;
  if (!askQuestion(aboutName(kAskDeleteBefore, name, kAskDeleteAfter),
                   kDeleteCaption)) {
    return;
  }
  if (!removeCustomBorder(customBordersPath(), name)) {
    showMessage(kDeleteFailed);
    return;
  }

  // Only the custom entries, after the built-ins, are looked at: a section
  // named like a built-in in a hand-edited file must not take the built-in
  // with it.
  const QString selected = borderList_->currentText();
  const bool wasSelected = borderList_->currentIndex() >= kBuiltInCount &&
                           fromQString(selected).text == name;
  for (int i = kBuiltInCount; i < borderList_->count(); ++i) {
    if (fromQString(borderList_->itemText(i)).text == name) {
      borderList_->removeItem(i);
      break;
    }
  }
  // The border in use stays in use; when it is the one deleted, the first
  // built-in takes its place rather than no border at all.
  borderList_->setCurrentIndex(wasSelected ? 0 : findEntry(selected));
  customNameBox_->removeItem(picked);
  // Removing the current entry makes QComboBox select and show a
  // neighbour, which a second press would then delete unpicked. Nothing is
  // selected now, and the deleted name is no longer shown.
  customNameBox_->setCurrentIndex(-1);
  customNameBox_->setEditText(QString());
  clearSymbolsAndPreview();
  emit bordersChanged();
  showMessage(kDeleted);
}

void BorderPanel::keyPressEvent(QKeyEvent* event) {
  // The boxes pass on the keys they do not use; Esc would reach the window
  // and close it, taking the design with it.
  if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
    QFrame::keyPressEvent(event);
    return;
  }
  event->accept();
  if (holdsUnstoredDesign() && !askQuestion(kAskCloseUnstored, kCloseCaption)) {
    return;
  }
  closeBorderPanel();
}

bool BorderPanel::holdsUnstoredDesign() const {
  const bool filled = std::any_of(
      symbolBoxes_.begin(), symbolBoxes_.end(),
      [](const ByteLimitedEdit* box) { return !box->text().isEmpty(); });
  if (!filled) return false;
  const QtToGbk name = fromQString(customNameBox_->currentText());
  if (name.text.empty() || name.replaced > 0) return true;
  return readCustomBorder(customBordersPath(), name.text) !=
         formatBorderSet(symbolsFromBoxes());
}

void BorderPanel::mousePressEvent(QMouseEvent* event) {
  // Presses on the controls reach here only when a control passes them
  // on; those never start a drag.
  if (event->button() == Qt::LeftButton &&
      childAt(event->position().toPoint()) == nullptr) {
    dragBorderPanel(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QFrame::mousePressEvent(event);
}

void BorderPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!dragMouseStart_) {
    QFrame::mouseMoveEvent(event);
    return;
  }
  QPoint place =
      dragPanelStart_ + (event->globalPosition().toPoint() - *dragMouseStart_);
  // The panel stays whole inside the window's client area.
  const QRect area = parentWidget()->rect();
  place.setX(std::clamp(place.x(), 0, std::max(0, area.width() - width())));
  place.setY(std::clamp(place.y(), 0, std::max(0, area.height() - height())));
  move(place);
  event->accept();
}

void BorderPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (dragMouseStart_ && event->button() == Qt::LeftButton) {
    dragMouseStart_.reset();
    setCursor(Qt::OpenHandCursor);
    event->accept();
    return;
  }
  QFrame::mouseReleaseEvent(event);
}

void BorderPanel::dragBorderPanel(const QPoint& pressGlobal) {
  dragMouseStart_ = pressGlobal;
  dragPanelStart_ = pos();
  setCursor(Qt::ClosedHandCursor);
}

BorderSet BorderPanel::symbolsFromBoxes() const {
  BorderSet set;
  for (std::size_t i = 0; i < BorderSet::kSymbolCount; ++i)
    set.symbol(i) = fromQString(symbolBoxes_[i]->text()).text;
  return set;
}

void BorderPanel::clearSymbolsAndPreview() {
  for (ByteLimitedEdit* box : symbolBoxes_) box->clear();
  previewBox_->clear();
}

void BorderPanel::rebuildLists(const TextList& names) {
  borderList_->clear();
  for (const NamedBorder& builtIn : builtInBorders())
    borderList_->addItem(toQString(builtIn.name));
  for (const GbkText& name : names) borderList_->addItem(toQString(name));
  // Adding to an empty QComboBox selects the first entry.
  borderList_->setCurrentIndex(-1);
  fillNameBox(names);
}

int BorderPanel::findEntry(const QString& name) const {
  // The built-ins first: a custom border that shares a built-in's name (a
  // hand-edited file) is found only when the built-in is not.
  for (int i = 0; i < borderList_->count(); ++i) {
    if (borderList_->itemText(i) == name) return i;
  }
  return -1;
}

void BorderPanel::fillNameBox(const TextList& names) {
  customNameBox_->clear();
  for (const GbkText& name : names) customNameBox_->addItem(toQString(name));
  customNameBox_->setCurrentIndex(-1);
}

}  // namespace calvane
