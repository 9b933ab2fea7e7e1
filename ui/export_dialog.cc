#include "ui/export_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <string_view>

#include "ui/export_settings.h"
#include "ui/qt_text.h"
#include "ui/qt_translations.h"

namespace calvane {
namespace {

// Texts of the dialog (GBK).
constexpr std::string_view kTitle =
    "\xB5\xBC\xB3\xF6\xD2\xB3\xC3\xE6";  // 导出页面
constexpr std::string_view kFontLabel = "\xD7\xD6\xCC\xE5\xA3\xBA";  // 字体：
constexpr std::string_view kSizeLabel = "\xD7\xD6\xBA\xC5\xA3\xBA";  // 字号：
constexpr std::string_view kPaperLabel = "\xD6\xBD\xD5\xC5\xA3\xBA";  // 纸张：
constexpr std::string_view kPunctuationLabel =
    "\xB1\xEA\xB5\xE3\xA3\xBA";  // 标点：
constexpr std::string_view kColourLabel = "\xD1\xD5\xC9\xAB\xA3\xBA";  // 颜色：
constexpr std::string_view kDpiLabel =
    "\xB7\xD6\xB1\xE6\xC2\xCA\xA3\xBA";                      // 分辨率：
constexpr std::string_view kPoints = "\xB0\xF5";             // 磅
constexpr std::string_view kLandscape = "\xBA\xE1\xCF\xF2";  // 横向
constexpr std::string_view kAutomatic = "\xD7\xD4\xB6\xAF";  // 自动
constexpr std::string_view kFit =
    "\xCA\xCA\xBA\xCF\xD2\xB3\xC3\xE6";  // 适合页面
// "自动：PDF 为 A4，图片为适合页面"
constexpr std::string_view kAutomaticTip =
    "\xD7\xD4\xB6\xAF\xA3\xBA\x50\x44\x46\x20\xCE\xAA\x20\x41\x34\xA3\xAC\xCD"
    "\xBC\xC6\xAC\xCE\xAA\xCA\xCA\xBA\xCF\xD2\xB3\xC3\xE6";
// "页面大于纸张时按比例缩小"
constexpr std::string_view kScaledTip =
    "\xD2\xB3\xC3\xE6\xB4\xF3\xD3\xDA\xD6\xBD\xD5\xC5\xCA\xB1\xB0\xB4\xB1\xC8"
    "\xC0\xFD\xCB\xF5\xD0\xA1";
constexpr std::string_view kCorner =
    "\xD3\xD2\xC9\xCF\xA3\xA8\xB4\xF3\xC2\xBD\xA3\xA9";  // 右上（大陆）
constexpr std::string_view kCentre =
    "\xBE\xD3\xD6\xD0\xA3\xA8\xCC\xA8\xCD\xE5\xA1\xA2\xCF\xE3\xB8\xDB\xA3"
    "\xA9";  // 居中（台湾、香港）
constexpr std::string_view kText = "\xCE\xC4\xD7\xD6";    // 文字
constexpr std::string_view kFrame = "\xB1\xDF\xBF\xF2";   // 边框
constexpr std::string_view kPaper = "\xD6\xBD\xD5\xC5";   // 纸张
constexpr std::string_view kExport = "\xB5\xBC\xB3\xF6";  // 导出
constexpr std::string_view kCancel = "\xC8\xA1\xCF\xFB";  // 取消

constexpr const char* kColourProperty = "calvaneColour";

QString q(std::string_view gbk) { return toQString(gbk); }

// The paper list: "自动", then each paper in this order.
constexpr Paper kPapers[] = {Paper::kA4, Paper::kA5, Paper::kB5, Paper::kLetter,
                             Paper::kFit};

}  // namespace

ExportDialog::ExportDialog(PictureFormat format, const RenderOptions& options,
                           bool traditional, QWidget* parent)
    : QDialog(parent), traditional_(traditional) {
  setObjectName("exportDialog");
  setWindowTitle(q(kTitle));

  fontBox_ = new QFontComboBox(this);
  fontBox_->setObjectName("fontBox");
  fontBox_->setWritingSystem(QFontDatabase::SimplifiedChinese);
  fontBox_->setCurrentFont(QFont(pageFamily(options, traditional)));

  fontSizeBox_ = new QDoubleSpinBox(this);
  fontSizeBox_->setObjectName("fontSizeBox");
  fontSizeBox_->setRange(kMinFontSize, kMaxFontSize);
  fontSizeBox_->setDecimals(1);
  fontSizeBox_->setSingleStep(0.5);
  fontSizeBox_->setSuffix(u' ' + q(kPoints));
  fontSizeBox_->setValue(options.fontSize);

  paperBox_ = new QComboBox(this);
  paperBox_->setObjectName("paperBox");
  paperBox_->addItem(q(kAutomatic));
  for (const Paper paper : kPapers)
    paperBox_->addItem(paper == Paper::kFit ? q(kFit)
                       : paper == Paper::kLetter
                           ? QStringLiteral("信纸（Letter）")
                           : paperName(paper));
  paperBox_->setItemData(0, q(kAutomaticTip), Qt::ToolTipRole);
  paperBox_->setToolTip(q(kScaledTip));
  paperBox_->setCurrentIndex(0);
  for (int i = 0; options.paper && i < static_cast<int>(std::size(kPapers));
       ++i) {
    if (kPapers[i] == *options.paper) paperBox_->setCurrentIndex(i + 1);
  }
  landscapeCheck_ = new QCheckBox(q(kLandscape), this);
  landscapeCheck_->setObjectName("landscapeCheck");
  landscapeCheck_->setChecked(options.landscape);

  punctuationBox_ = new QComboBox(this);
  punctuationBox_->setObjectName("punctuationBox");
  punctuationBox_->addItem(q(kCorner));
  punctuationBox_->addItem(q(kCentre));
  punctuationBox_->setCurrentIndex(
      options.punctuation == Punctuation::kCentre ? 1 : 0);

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

  auto* paperRow = new QHBoxLayout;
  paperRow->addWidget(paperBox_, 1);
  paperRow->addWidget(landscapeCheck_);
  auto* colourRow = new QHBoxLayout;
  for (auto [caption, button] : {std::pair{kText, textColourButton_},
                                 std::pair{kFrame, frameColourButton_},
                                 std::pair{kPaper, paperColourButton_}}) {
    colourRow->addWidget(new QLabel(q(caption), this));
    colourRow->addWidget(button);
  }
  colourRow->addStretch(1);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(q(kExport), QDialogButtonBox::AcceptRole)
      ->setObjectName("acceptButton");
  buttons->addButton(q(kCancel), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout(this);
  form->addRow(q(kFontLabel), fontBox_);
  form->addRow(q(kSizeLabel), fontSizeBox_);
  form->addRow(q(kPaperLabel), paperRow);
  form->addRow(q(kPunctuationLabel), punctuationBox_);
  form->addRow(q(kColourLabel), colourRow);
  form->addRow(q(kDpiLabel), dpiBox_);
  form->addRow(QStringLiteral("复制图片宽度："), pictureWidthBox_);
  form->addRow(buttons);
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
  o.punctuation = punctuationBox_->currentIndex() == 1 ? Punctuation::kCentre
                                                       : Punctuation::kCorner;
  o.textColour = textColourButton_->property(kColourProperty).value<QColor>();
  o.frameColour = frameColourButton_->property(kColourProperty).value<QColor>();
  o.paperColour = paperColourButton_->property(kColourProperty).value<QColor>();
  o.dpi = dpiBox_->value();
  return o;
}

}  // namespace calvane
