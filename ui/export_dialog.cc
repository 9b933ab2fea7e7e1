#include "ui/export_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <span>
#include <string_view>

#include "render/picture_driver.h"
#include "render/qt_text.h"
#include "ui/export_settings.h"
#include "ui/qt_translations.h"

namespace calvane {
namespace {

// Texts of the dialog.
constexpr std::u8string_view kTitle = u8"导出页面";
constexpr std::u8string_view kFontLabel = u8"字体：";
constexpr std::u8string_view kSizeLabel = u8"字号：";
constexpr std::u8string_view kPaperLabel = u8"纸张：";
constexpr std::u8string_view kPunctuationLabel = u8"标点：";
constexpr std::u8string_view kColourLabel = u8"颜色：";
constexpr std::u8string_view kDpiLabel = u8"分辨率：";
constexpr std::u8string_view kPoints = u8"磅";
constexpr std::u8string_view kLandscape = u8"横向";
constexpr std::u8string_view kAutomatic = u8"自动";
constexpr std::u8string_view kFit = u8"适合页面";
constexpr std::u8string_view kAutomaticTip =
    u8"自动：PDF 为 A4，图片为适合页面；刻本每叶 A4 横放，每半叶 A5";
constexpr std::u8string_view kScaledTip = u8"页面大于纸张时按比例缩小";
constexpr std::u8string_view kCorner = u8"右上（大陆）";
constexpr std::u8string_view kCentre = u8"居中（台湾、香港）";
constexpr std::u8string_view kText = u8"文字";
constexpr std::u8string_view kFrame = u8"边框";
constexpr std::u8string_view kPaper = u8"纸张";
constexpr std::u8string_view kExport = u8"导出";
constexpr std::u8string_view kCancel = u8"取消";

constexpr const char* kColourProperty = "calvaneColour";

// The book style's choices, in the order of their names' tables.
const char* const kFrameCaptions[] = {"四周双边", "四周单边", "左右双边"};
const char* const kFishTailCaptions[] = {"单鱼尾", "双鱼尾", "无鱼尾"};
const char* const kMouthCaptions[] = {"白口", "黑口"};
const char* const kLeafCaptions[] = {"每叶一页", "每半叶一页"};

// A list of captions whose items carry the values of names, value chosen.
template <typename E>
QComboBox* choiceBox(QWidget* parent, const char* name,
                     std::span<const NamedValue<E>> names,
                     const char* const* captions, E value) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  for (std::size_t i = 0; i < names.size(); ++i) {
    box->addItem(QString::fromUtf8(captions[i]),
                 static_cast<int>(names[i].value));
    if (names[i].value == value) box->setCurrentIndex(static_cast<int>(i));
  }
  return box;
}

template <typename E>
E chosen(const QComboBox* box) {
  return static_cast<E>(box->currentData().toInt());
}

// The paper list: "自动", then each paper in this order.
constexpr Paper kPapers[] = {Paper::kA4, Paper::kA5, Paper::kB5, Paper::kLetter,
                             Paper::kFit};

}  // namespace

ExportDialog::ExportDialog(PictureFormat format, const RenderOptions& options,
                           bool traditional, QWidget* parent)
    : QDialog(parent), traditional_(traditional) {
  setObjectName("exportDialog");
  setWindowTitle(toQString(kTitle));

  fontBox_ = new QFontComboBox(this);
  fontBox_->setObjectName("fontBox");
  fontBox_->setWritingSystem(QFontDatabase::SimplifiedChinese);
  fontBox_->setCurrentFont(QFont(pageFamily(options, traditional)));

  fontSizeBox_ = new QDoubleSpinBox(this);
  fontSizeBox_->setObjectName("fontSizeBox");
  fontSizeBox_->setRange(kMinFontSize, kMaxFontSize);
  fontSizeBox_->setDecimals(1);
  fontSizeBox_->setSingleStep(0.5);
  fontSizeBox_->setSuffix(u' ' + toQString(kPoints));
  fontSizeBox_->setValue(options.fontSize);

  paperBox_ = new QComboBox(this);
  paperBox_->setObjectName("paperBox");
  paperBox_->addItem(toQString(kAutomatic));
  for (const Paper paper : kPapers)
    paperBox_->addItem(paper == Paper::kFit ? toQString(kFit)
                       : paper == Paper::kLetter
                           ? QStringLiteral("信纸（Letter）")
                           : paperName(paper));
  paperBox_->setItemData(0, toQString(kAutomaticTip), Qt::ToolTipRole);
  paperBox_->setToolTip(toQString(kScaledTip));
  paperBox_->setCurrentIndex(0);
  for (int i = 0; options.paper && i < static_cast<int>(std::size(kPapers));
       ++i) {
    if (kPapers[i] == *options.paper) paperBox_->setCurrentIndex(i + 1);
  }
  landscapeCheck_ = new QCheckBox(toQString(kLandscape), this);
  landscapeCheck_->setObjectName("landscapeCheck");
  landscapeCheck_->setChecked(options.landscape);

  // The last two ways are the book style's, where the marks take no cell.
  punctuationBox_ = new QComboBox(this);
  punctuationBox_->setObjectName("punctuationBox");
  punctuationBox_->addItem(toQString(kCorner),
                           static_cast<int>(Punctuation::kCorner));
  punctuationBox_->addItem(toQString(kCentre),
                           static_cast<int>(Punctuation::kCentre));
  punctuationBox_->addItem(QStringLiteral("句读（刻本：圈点在字旁）"),
                           static_cast<int>(Punctuation::kJudou));
  punctuationBox_->addItem(QStringLiteral("白文（刻本：不要标点）"),
                           static_cast<int>(Punctuation::kNone));
  punctuationBox_->setCurrentIndex(
      punctuationBox_->findData(static_cast<int>(options.punctuation)));

  textColourButton_ = makeColourButton("textColourButton", options.textColour);
  frameColourButton_ =
      makeColourButton("frameColourButton", options.frameColour);
  paperColourButton_ =
      makeColourButton("paperColourButton", options.paperColour);

  dpiBox_ = new QSpinBox(this);
  dpiBox_->setObjectName("dpiBox");
  dpiBox_->setRange(kMinDpi, kMaxDpi);
  dpiBox_->setSuffix(QStringLiteral(" dpi"));
  dpiBox_->setValue(options.dpi);
  dpiBox_->setEnabled(format == PictureFormat::kPng);

  pictureWidthBox_ = new QSpinBox(this);
  pictureWidthBox_->setObjectName("pictureWidthBox");
  pictureWidthBox_->setRange(kMinPictureWidth, kMaxPictureWidth);
  pictureWidthBox_->setSingleStep(10);
  pictureWidthBox_->setSuffix(QStringLiteral(" 像素"));
  pictureWidthBox_->setValue(kDefaultPictureWidth);
  pictureWidthBox_->setToolTip(
      QStringLiteral("“复制图片”放到剪贴板上的图片的宽度（手机和聊天软件"
                     "按原样显示 1080 像素宽的图片）"));

  styleBox_ = new QComboBox(this);
  styleBox_->setObjectName("styleBox");
  for (const StyleName& style : styleNames()) {
    styleBox_->addItem(
        QString::fromUtf8(style.label.data(),
                          static_cast<qsizetype>(style.label.size())),
        QString::fromLatin1(style.name.data(),
                            static_cast<qsizetype>(style.name.size())));
    if (options.style == style.name)
      styleBox_->setCurrentIndex(styleBox_->count() - 1);
  }

  const BookOptions& book = options.book;
  bookGroup_ = new QGroupBox(QStringLiteral("刻本"), this);
  bookGroup_->setObjectName("bookGroup");
  titleEdit_ = new QLineEdit(toQString(book.title), bookGroup_);
  titleEdit_->setObjectName("titleEdit");
  authorEdit_ = new QLineEdit(toQString(book.author), bookGroup_);
  authorEdit_->setObjectName("authorEdit");
  frameBox_ = choiceBox<FrameStyle>(bookGroup_, "frameBox", kFrameStyleNames,
                                    kFrameCaptions, book.frame);
  rulesCheck_ = new QCheckBox(QStringLiteral("界栏"), bookGroup_);
  rulesCheck_->setObjectName("rulesCheck");
  rulesCheck_->setChecked(book.rules);
  fishTailBox_ = choiceBox<FishTails>(bookGroup_, "fishTailBox", kFishTailNames,
                                      kFishTailCaptions, book.fishTails);
  mouthBox_ = choiceBox<Mouth>(bookGroup_, "mouthBox", kMouthNames,
                               kMouthCaptions, book.mouth);
  leafBox_ = choiceBox<LeafOutput>(bookGroup_, "leafBox", kLeafOutputNames,
                                   kLeafCaptions, book.leaf);
  noteSizeBox_ = new QDoubleSpinBox(bookGroup_);
  noteSizeBox_->setObjectName("noteSizeBox");
  noteSizeBox_->setRange(BookOptions::kMinNoteSize, BookOptions::kMaxNoteSize);
  noteSizeBox_->setDecimals(2);
  noteSizeBox_->setSingleStep(0.05);
  noteSizeBox_->setValue(book.noteSize);
  noteSizeBox_->setToolTip(
      QStringLiteral("“【”和“】”之间的夹注小字，是正文字号的几分之几"));
  noteColourButton_ = makeColourButton(
      "noteColourButton", options.noteColour.value_or(options.textColour));
  judouColourButton_ = makeColourButton(
      "judouColourButton", options.judouColour.value_or(options.textColour));
  auto* frameRow = new QHBoxLayout;
  frameRow->addWidget(frameBox_, 1);
  frameRow->addWidget(rulesCheck_);
  auto* centreRow = new QHBoxLayout;
  centreRow->addWidget(fishTailBox_, 1);
  centreRow->addWidget(mouthBox_, 1);
  auto* bookForm = new QFormLayout(bookGroup_);
  bookForm->addRow(QStringLiteral("书名："), titleEdit_);
  bookForm->addRow(QStringLiteral("作者："), authorEdit_);
  bookForm->addRow(QStringLiteral("版框："), frameRow);
  bookForm->addRow(QStringLiteral("版心："), centreRow);
  bookForm->addRow(QStringLiteral("分页："), leafBox_);
  auto* noteRow = new QHBoxLayout;
  noteRow->addWidget(noteSizeBox_);
  noteRow->addWidget(new QLabel(QStringLiteral("夹注颜色"), bookGroup_));
  noteRow->addWidget(noteColourButton_);
  noteRow->addWidget(new QLabel(QStringLiteral("句读颜色"), bookGroup_));
  noteRow->addWidget(judouColourButton_);
  noteRow->addStretch(1);
  bookForm->addRow(QStringLiteral("夹注："), noteRow);
  const auto showBook = [this] {
    // The book's options are for a style that lays the text out itself.
    const bool book =
        styleBox_->currentData().toString().toStdString() != kTextPagesStyle;
    bookGroup_->setEnabled(book);
    // 句读 and 白文 are the book style's alone.
    auto* model = qobject_cast<QStandardItemModel*>(punctuationBox_->model());
    for (const Punctuation way : {Punctuation::kJudou, Punctuation::kNone}) {
      QStandardItem* item =
          model->item(punctuationBox_->findData(static_cast<int>(way)));
      item->setEnabled(book);
    }
    const auto chosenWay =
        static_cast<Punctuation>(punctuationBox_->currentData().toInt());
    if (!book &&
        (chosenWay == Punctuation::kJudou || chosenWay == Punctuation::kNone)) {
      punctuationBox_->setCurrentIndex(0);
    }
  };
  connect(styleBox_, &QComboBox::currentIndexChanged, this, showBook);
  showBook();

  auto* paperRow = new QHBoxLayout;
  paperRow->addWidget(paperBox_, 1);
  paperRow->addWidget(landscapeCheck_);
  auto* colourRow = new QHBoxLayout;
  for (auto [caption, button] : {std::pair{kText, textColourButton_},
                                 std::pair{kFrame, frameColourButton_},
                                 std::pair{kPaper, paperColourButton_}}) {
    colourRow->addWidget(new QLabel(toQString(caption), this));
    colourRow->addWidget(button);
  }
  colourRow->addStretch(1);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(toQString(kExport), QDialogButtonBox::AcceptRole)
      ->setObjectName("acceptButton");
  buttons->addButton(toQString(kCancel), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("式样："), styleBox_);
  form->addRow(toQString(kFontLabel), fontBox_);
  form->addRow(toQString(kSizeLabel), fontSizeBox_);
  form->addRow(toQString(kPaperLabel), paperRow);
  form->addRow(toQString(kPunctuationLabel), punctuationBox_);
  form->addRow(toQString(kColourLabel), colourRow);
  form->addRow(toQString(kDpiLabel), dpiBox_);
  form->addRow(QStringLiteral("复制图片宽度："), pictureWidthBox_);
  form->addRow(bookGroup_);
  form->addRow(buttons);
  setTabOrder(styleBox_, fontBox_);
}

QPushButton* ExportDialog::makeColourButton(const char* name,
                                            const QColor& colour) {
  auto* button = new QPushButton(this);
  button->setObjectName(name);
  setColour(name, colour);
  connect(button, &QPushButton::clicked, this,
          [this, button] { pickColour(button); });
  return button;
}

void ExportDialog::setColour(const char* name, const QColor& colour) {
  auto* button = findChild<QPushButton*>(name);
  if (button == nullptr) return;
  button->setProperty(kColourProperty, colour);
  QPixmap swatch(24, 14);
  swatch.fill(colour);
  button->setIcon(QIcon(swatch));
  button->setText(colourName(colour));
}

void ExportDialog::pickColour(QPushButton* button) {
  const ScopedChineseQtTexts chinese;
  const QColor chosen = QColorDialog::getColor(
      button->property(kColourProperty).value<QColor>(), this);
  if (chosen.isValid())
    setColour(button->objectName().toLatin1().constData(), chosen);
}

void ExportDialog::setPictureWidth(int pixels) {
  pictureWidthBox_->setValue(pixels);
}

int ExportDialog::pictureWidth() const { return pictureWidthBox_->value(); }

RenderOptions ExportDialog::options() const {
  RenderOptions o;
  const QString family = fontBox_->currentFont().family();
  RenderOptions defaults;
  o.fontFamily =
      family == pageFamily(defaults, traditional_) ? QString() : family;
  o.fontSize = fontSizeBox_->value();
  const int paper = paperBox_->currentIndex();
  if (paper > 0) o.paper = kPapers[paper - 1];
  o.landscape = landscapeCheck_->isChecked();
  o.style = styleBox_->currentData().toString().toStdString();
  o.punctuation =
      static_cast<Punctuation>(punctuationBox_->currentData().toInt());
  // The ways without cells are the book style's; the grid keeps its marks.
  if (o.style == kTextPagesStyle && (o.punctuation == Punctuation::kJudou ||
                                     o.punctuation == Punctuation::kNone)) {
    o.punctuation = Punctuation::kCorner;
  }
  o.textColour = textColourButton_->property(kColourProperty).value<QColor>();
  o.frameColour = frameColourButton_->property(kColourProperty).value<QColor>();
  o.paperColour = paperColourButton_->property(kColourProperty).value<QColor>();
  o.dpi = dpiBox_->value();
  BookOptions& b = o.book;
  b.title = carriedFromQString(titleEdit_->text());
  b.author = carriedFromQString(authorEdit_->text());
  b.frame = chosen<FrameStyle>(frameBox_);
  b.rules = rulesCheck_->isChecked();
  b.fishTails = chosen<FishTails>(fishTailBox_);
  b.mouth = chosen<Mouth>(mouthBox_);
  b.leaf = chosen<LeafOutput>(leafBox_);
  b.noteSize = noteSizeBox_->value();
  // A colour the same as the text's follows the text's.
  for (const auto& [button, colour] :
       {std::pair{noteColourButton_, &o.noteColour},
        std::pair{judouColourButton_, &o.judouColour}}) {
    const QColor c = button->property(kColourProperty).value<QColor>();
    if (c != o.textColour) *colour = c;
  }
  return o;
}

}  // namespace calvane
