// ExportDialog: what belongs to the file of an export, shown after the file
// has been chosen: the paper ("自动" leaves it to the page style) and its
// orientation, the resolution of PNG pictures (enabled for PNG only) and
// the width of the picture "复制图片" makes. The look of the pages is the
// style panel's beside the preview: the export draws what the preview
// shows. "导出" accepts, "取消" or Esc rejects.
//
// Controls by objectName: paperBox, landscapeCheck, dpiBox,
// pictureWidthBox, acceptButton. A Qt widget: GUI thread only.
#ifndef CALVANE_UI_EXPORT_DIALOG_H_
#define CALVANE_UI_EXPORT_DIALOG_H_

#include <QDialog>

#include "render/render_options.h"
#include "ui/export_settings.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace calvane {

class ExportDialog : public QDialog {
  Q_OBJECT

 public:
  // Shows settings for an export to format.
  ExportDialog(PictureFormat format, const ExportSettings& settings,
               QWidget* parent = nullptr);

  // settings with what the controls hold.
  [[nodiscard]] ExportSettings settings(ExportSettings settings) const;

 private:
  QComboBox* paperBox_ = nullptr;
  QCheckBox* landscapeCheck_ = nullptr;
  QSpinBox* dpiBox_ = nullptr;
  QSpinBox* pictureWidthBox_ = nullptr;
};

}  // namespace calvane

#endif  // CALVANE_UI_EXPORT_DIALOG_H_
