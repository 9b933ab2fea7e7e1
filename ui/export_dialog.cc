/*
 * Builds the export dialog's four controls from an ExportSettings and reads them back into one.
 * The paper box holds "自动" at position 0 and the entries of kPapers from position 1. The
 * constructor therefore maps a paper to its index plus one, and settings() maps a position back by
 * subtracting one, so both depend on kPapers' order. The spin boxes' ranges come from the same
 * limits that readExportSettings applies.
 */
#include "ui/export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <iterator>
#include <string_view>

#include "render/qt_text.h"

namespace calvane {
namespace {

// Texts of the dialog.
constexpr std::u8string_view kTitle = u8"导出页面";
constexpr std::u8string_view kPaperLabel = u8"纸张：";
constexpr std::u8string_view kDpiLabel = u8"分辨率：";
constexpr std::u8string_view kWidthLabel = u8"复制图片宽度：";
constexpr std::u8string_view kLandscape = u8"横向";
constexpr std::u8string_view kAutomatic = u8"自动";
constexpr std::u8string_view kFit = u8"适合页面";
constexpr std::u8string_view kAutomaticTip =
    u8"自动：格子的 PDF 为 A4，图片为适合页面；刻本每叶 A4 横放，每半叶 A5";
constexpr std::u8string_view kScaledTip = u8"页面大于纸张时按比例缩小";
constexpr std::u8string_view kLookNote =
    u8"字体、颜色和刻本的设置在预览旁边，导出的就是预览里的样子。";
constexpr std::u8string_view kWidthTip =
    u8"“复制图片”放到剪贴板上的图片的宽度（手机和聊天软件按原样显示 1080 "
    u8"像素宽的图片）";
constexpr std::u8string_view kExport = u8"导出";
constexpr std::u8string_view kCancel = u8"取消";

// The paper list: "自动", then each paper in this order.
constexpr Paper kPapers[] = {Paper::kA4, Paper::kA5, Paper::kB5, Paper::kLetter,
                             Paper::kFit};

}  // namespace

ExportDialog::ExportDialog(PictureFormat format, const ExportSettings& settings,
                           QWidget* parent)
    : QDialog(parent) {
  setObjectName("exportDialog");
  setWindowTitle(toQString(kTitle));

  paperBox_ = new QComboBox(this);
  paperBox_->setObjectName("paperBox");
  paperBox_->addItem(toQString(kAutomatic));
  // Letter gets its own label and kFit the "适合页面" text; every other paper is shown by paperName,
  // the same name writeExportSettings stores.
  for (const Paper paper : kPapers)
    paperBox_->addItem(paper == Paper::kFit ? toQString(kFit)
                       : paper == Paper::kLetter
                           ? QStringLiteral("信纸（Letter）")
                           : paperName(paper));
  // Only the "自动" entry gets its own tip; the tip of the box itself covers the listed papers.
  paperBox_->setItemData(0, toQString(kAutomaticTip), Qt::ToolTipRole);
  paperBox_->setToolTip(toQString(kScaledTip));
  paperBox_->setCurrentIndex(0);
  // With no paper stored the loop does not run and "自动" stays current; a stored kB5, found at i =
  // 2, selects entry 3.
  for (int i = 0; settings.paper && i < static_cast<int>(std::size(kPapers));
       ++i) {
    if (kPapers[i] == *settings.paper) paperBox_->setCurrentIndex(i + 1);
  }
  landscapeCheck_ = new QCheckBox(toQString(kLandscape), this);
  landscapeCheck_->setObjectName("landscapeCheck");
  landscapeCheck_->setChecked(settings.landscape);

  dpiBox_ = new QSpinBox(this);
  dpiBox_->setObjectName("dpiBox");
  dpiBox_->setRange(kMinDpi, kMaxDpi);
  dpiBox_->setSuffix(QStringLiteral(" dpi"));
  dpiBox_->setValue(settings.dpi);
  // The value is still set while the box is disabled, and settings() reads it back, so an export
  // to another format keeps the stored resolution.
  dpiBox_->setEnabled(format == PictureFormat::kPng);

  pictureWidthBox_ = new QSpinBox(this);
  pictureWidthBox_->setObjectName("pictureWidthBox");
  pictureWidthBox_->setRange(kMinPictureWidth, kMaxPictureWidth);
  pictureWidthBox_->setSingleStep(10);
  pictureWidthBox_->setSuffix(QStringLiteral(" 像素"));
  // The range is set first, so a value outside kMinPictureWidth..kMaxPictureWidth is clamped into
  // it by the spin box.
  pictureWidthBox_->setValue(settings.pictureWidth);
  pictureWidthBox_->setToolTip(toQString(kWidthTip));

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(toQString(kExport), QDialogButtonBox::AcceptRole)
      ->setObjectName("acceptButton");
  buttons->addButton(toQString(kCancel), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* paperRow = new QHBoxLayout;
  // Stretch 1 gives the paper box the row's spare width; the check box keeps its own size.
  paperRow->addWidget(paperBox_, 1);
  paperRow->addWidget(landscapeCheck_);
  auto* note = new QLabel(toQString(kLookNote), this);
  note->setWordWrap(true);
  // Passing this makes the form the dialog's layout; the nested paperRow is taken over by it when
  // added.
  auto* form = new QFormLayout(this);
  form->addRow(toQString(kPaperLabel), paperRow);
  form->addRow(toQString(kDpiLabel), dpiBox_);
  form->addRow(toQString(kWidthLabel), pictureWidthBox_);
  form->addRow(note);
  form->addRow(buttons);
}

ExportSettings ExportDialog::settings(ExportSettings settings) const {
  const int paper = paperBox_->currentIndex();
  // Position 0 ("自动") leaves the paper unset; position 3 gives kPapers[2], which is kB5.
  settings.paper =
      paper > 0 ? std::optional<Paper>(kPapers[paper - 1]) : std::nullopt;
  settings.landscape = landscapeCheck_->isChecked();
  settings.dpi = dpiBox_->value();
  settings.pictureWidth = pictureWidthBox_->value();
  return settings;
}

}  // namespace calvane
