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

#include "convert/page_layout.h"
#include "settings/custom_borders.h"
#include "settings/settings_files.h"
#include "text/text_ops.h"
#include "ui/byte_limited_edit.h"
#include "ui/framed_text_box.h"
#include "ui/page_font.h"
#include "ui/qt_text.h"
#include "ui/show_message.h"

namespace calvane {
namespace {

// Messages.
constexpr std::string_view kSymbolMissing =
    "\xC7\xEB\xC4\xDC\xCA\xE4\xC8\xEB\xD7\xD4\xB6\xA8\xD2\xE5\xB1\xDF\xBF\xF2"
    "\xB5\xC4\xB7\xFB\xBA\xC5\xA3\xA1";  // 请能输入自定义边框的符号！
constexpr std::string_view kSymbolTooShort =
    "\xD6\xBB\xC4\xDC\xCA\xE4\xC8\xEB"
    "1\xB8\xF6\xC8\xAB\xBD\xC7\xBB\xF2\xCD"
    "\xAC\xCA\xB1\xCA\xE4\xC8\xEB"
    "2\xB8\xF6\xB0\xEB\xBD\xC7\xB7\xFB\xBA\xC5"
    "\xA3\xA1";  // 只能输入1个全角或同时输入2个半角符号！
constexpr std::string_view kSymbolHasSpace =
    "\xB7\xFB\xBA\xC5\xD6\xD0\xB2\xBB\xC4\xDC\xD3\xD0\xB0\xEB\xBD\xC7\xBF\xD5"
    "\xB8\xF1\xA3\xA1";  // 符号中不能有半角空格！
constexpr std::string_view kSymbolUnencodable =
    "\xB7\xFB\xBA\xC5\xD6\xD0\xD3\xD0\xB2\xBB\xC4\xDC\xB1\xA3\xB4\xE6\xB5\xC4"
    "\xD7\xD6\xB7\xFB\xA3\xA1";  // 符号中有不能保存的字符！
constexpr std::string_view kNameMissing =
    "\xC7\xEB\xCA\xE4\xC8\xEB\xD7\xD4\xB6\xA8\xD2\xE5\xB1\xDF\xBF\xF2\xB5\xC4"
    "\xC3\xFB\xB3\xC6\xA3\xA1";  // 请输入自定义边框的名称！
constexpr std::string_view kNameReserved =
    "\xB2\xBB\xC4\xDC\xD3\xC3\xA3\xBA\xC4\xAC\xC8\xCF"
    "1\xA1\xA2\xC4\xAC\xC8"
    "\xCF"
    "2\xA1\xA2\xC4\xAC\xC8\xCF"
    "3\xD7\xF7\xCE\xAA\xD7\xD4\xB6\xA8\xD2"
    "\xE5\xB1\xDF\xBF\xF2\xB5\xC4\xC3\xFB\xB3\xC6\xA3\xA1";
// 不能用：默认1、默认2、默认3作为自定义边框的名称！
constexpr std::string_view kNameTaken =
    "\xD5\xE2\xB8\xF6\xC3\xFB\xB3\xC6\xD2\xD1\xB1\xBB\xC1\xED\xD2\xBB\xB8\xF6"
    "\xD7\xD4\xB6\xA8\xD2\xE5\xB1\xDF\xBF\xF2\xD5\xBC\xD3\xC3\xA3\xA1";
// 这个名称已被另一个自定义边框占用！
constexpr std::string_view kNameUnencodable =
    "\xD7\xD4\xB6\xA8\xD2\xE5\xB1\xDF\xBF\xF2\xB5\xC4\xC3\xFB\xB3\xC6\xD6\xD0"
    "\xD3\xD0\xB2\xBB\xC4\xDC\xB1\xA3\xB4\xE6\xB5\xC4\xD7\xD6\xB7\xFB\xA3\xA1";
// 自定义边框的名称中有不能保存的字符！
constexpr std::string_view kStoreFailed =
    "\xD7\xD4\xB6\xA8\xD2\xE5\xB1\xDF\xBF\xF2\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC"
    "\xA3\xAC\xC7\xEB\xBB\xBB\xB8\xF6\xC3\xFB\xB3\xC6\xBB\xF2\xBC\xEC\xB2\xE9"
    "\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\xA3\xA1";
// 自定义边框保存失败，请换个名称或检查配置文件！
constexpr std::string_view kAdded = "\xCC\xED\xBC\xD3\xB3\xC9\xB9\xA6\xA3\xA1";
// 添加成功！
constexpr std::string_view kReplaced =
    "\xCC\xE6\xBB\xBB\xB3\xC9\xB9\xA6\xA3\xA1";  // 替换成功！
constexpr std::string_view kDeleted =
    "\xC9\xBE\xB3\xFD\xB3\xC9\xB9\xA6\xA3\xA1";  // 删除成功！
// "已有名为“" name "”的自定义边框，要用现在的符号替换它吗？"
constexpr std::string_view kAskReplaceBefore =
    "\xD2\xD1\xD3\xD0\xC3\xFB\xCE\xAA\xA1\xB0";  // 已有名为“
constexpr std::string_view kAskReplaceAfter =
    "\xA1\xB1\xB5\xC4\xD7\xD4\xB6\xA8\xD2\xE5\xB1\xDF\xBF\xF2\xA3\xAC"
    "\xD2\xAA\xD3\xC3\xCF\xD6\xD4\xDA\xB5\xC4\xB7\xFB\xBA\xC5\xCC\xE6"
    "\xBB\xBB\xCB\xFC\xC2\xF0\xA3\xBF";
// ”的自定义边框，要用现在的符号替换它吗？
// "要删除自定义边框“" name "”吗？"
constexpr std::string_view kAskDeleteBefore =
    "\xD2\xAA\xC9\xBE\xB3\xFD\xD7\xD4\xB6\xA8\xD2\xE5\xB1\xDF\xBF\xF2"
    "\xA1\xB0";  // 要删除自定义边框“
constexpr std::string_view kAskDeleteAfter =
    "\xA1\xB1\xC2\xF0\xA3\xBF";  // ”吗？
constexpr std::string_view kPickToDelete =
    "\xC7\xEB\xD1\xA1\xD4\xF1\xD2\xAA\xC9\xBE\xB3\xFD\xB5\xC4\xCF\xEE\xC4\xBF"
    "\xA3\xA1";  // 请选择要删除的项目！
constexpr std::string_view kDeleteFailed =
    "\xD7\xD4\xB6\xA8\xD2\xE5\xB1\xDF\xBF\xF2\xC9\xBE\xB3\xFD\xCA\xA7\xB0\xDC"
    "\xA3\xA1";  // 自定义边框删除失败！
constexpr std::string_view kStoredIncomplete =
    "\xD5\xE2\xB8\xF6\xD7\xD4\xB6\xA8\xD2\xE5\xB1\xDF\xBF\xF2\xB5\xC4\xB7\xFB"
    "\xBA\xC5\xB2\xBB\xC8\xAB\xA3\xA1";  // 这个自定义边框的符号不全！

constexpr std::string_view kAskCloseUnstored =
    "\xB1\xDF\xBF\xF2\xBB\xB9\xC3\xBB\xD3\xD0\xCC\xED\xBC\xD3\xA3\xAC"
    "\xB9\xD8\xB1\xD5\xBA\xF3\xCB\xFC\xBE\xCD\xC3\xBB\xD3\xD0\xC1\xCB"
    "\xA3\xAC\xD2\xAA\xB9\xD8\xB1\xD5\xC2\xF0\xA3\xBF";
// 边框还没有添加，关闭后它就没有了，要关闭吗？

// Button captions.
constexpr std::string_view kCloseCaption = "\xB9\xD8\xB1\xD5";    // 关闭
constexpr std::string_view kPreviewCaption = "\xD4\xA4\xC0\xC0";  // 预览
constexpr std::string_view kDeleteCaption = "\xC9\xBE\xB3\xFD";   // 删除
constexpr std::string_view kAddCaption = "\xCC\xED\xBC\xD3";      // 添加
constexpr std::string_view kReplaceCaption = "\xCC\xE6\xBB\xBB";  // 替换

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
                        std::string_view caption, int y) {
  auto* button = new QPushButton(toQString(caption), parent);
  button->setObjectName(objectName);
  button->setGeometry(115, y, 48, 21);
  return button;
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
    std::string_view refusal;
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
  std::string_view refusal;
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
      !askQuestion(concat({kAskReplaceBefore, name, kAskReplaceAfter}),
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
  if (!askQuestion(concat({kAskDeleteBefore, name, kAskDeleteAfter}),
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
