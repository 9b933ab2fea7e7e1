// ExportDialog: the options of an export, shown after the file has been
// chosen: font and size, paper and orientation, where punctuation stands,
// the colours of text, frame and paper, and the resolution of PNG pictures
// (enabled for PNG only), the width of the picture "复制图片" makes, the
// page style (格子 or 刻本) and, in a group of their own enabled for the
// book style, its title, author, frame, rules, fish tails, mouth, leaf
// output, the notes' size and colour and the reading marks' colour. "导出"
// accepts, "取消" or Esc rejects.
//
// Controls by objectName: fontBox, fontSizeBox, paperBox, landscapeCheck,
// punctuationBox, textColourButton, frameColourButton, paperColourButton,
// dpiBox, pictureWidthBox, styleBox, bookGroup, titleEdit, authorEdit,
// frameBox, rulesCheck, fishTailBox, mouthBox, leafBox, noteSizeBox,
// noteColourButton, judouColourButton. A Qt widget: GUI thread only.
#ifndef CALVANE_UI_EXPORT_DIALOG_H_
#define CALVANE_UI_EXPORT_DIALOG_H_

#include <QColor>
#include <QDialog>

#include "render/render_options.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace calvane {

class ExportDialog : public QDialog {
  Q_OBJECT

 public:
  // Shows options for an export to format; traditional picks the family
  // shown when options name none.
  ExportDialog(PictureFormat format, const RenderOptions& options,
               bool traditional, QWidget* parent = nullptr);

  // The options as the controls hold them. The family is left empty when it
  // is the default one, so that pages of traditional characters keep
  // getting the TC face.
  [[nodiscard]] RenderOptions options() const;

  // The width of the clipboard's picture, in pixels.
  void setPictureWidth(int pixels);
  [[nodiscard]] int pictureWidth() const;

  // Sets the colour of one of the three colour buttons, as picking it in the
  // colour dialog does. name: textColourButton, frameColourButton or
  // paperColourButton.
  void setColour(const char* name, const QColor& colour);

 private:
  QPushButton* makeColourButton(const char* name, const QColor& colour);
  void pickColour(QPushButton* button);

  bool traditional_;
  QFontComboBox* fontBox_ = nullptr;
  QDoubleSpinBox* fontSizeBox_ = nullptr;
  QComboBox* paperBox_ = nullptr;
  QCheckBox* landscapeCheck_ = nullptr;
  QComboBox* punctuationBox_ = nullptr;
  QPushButton* textColourButton_ = nullptr;
  QPushButton* frameColourButton_ = nullptr;
  QPushButton* paperColourButton_ = nullptr;
  QSpinBox* dpiBox_ = nullptr;
  QComboBox* styleBox_ = nullptr;
  QGroupBox* bookGroup_ = nullptr;
  QLineEdit* titleEdit_ = nullptr;
  QLineEdit* authorEdit_ = nullptr;
  QComboBox* frameBox_ = nullptr;
  QCheckBox* rulesCheck_ = nullptr;
  QComboBox* fishTailBox_ = nullptr;
  QComboBox* mouthBox_ = nullptr;
  QComboBox* leafBox_ = nullptr;
  QDoubleSpinBox* noteSizeBox_ = nullptr;
  QPushButton* noteColourButton_ = nullptr;
  QPushButton* judouColourButton_ = nullptr;
  QSpinBox* pictureWidthBox_ = nullptr;
};

}  // namespace calvane

#endif  // CALVANE_UI_EXPORT_DIALOG_H_
