// What the window remembers of its exports: what belongs to a file rather
// than to the look of the pages, in section "导出" of the main settings
// file, read when the export dialog opens and written when the user
// confirms it. Keys: "纸张" (A4, A5, B5, letter, fit; empty for the style's
// own paper), "横向" (真 or 假), "分辨率" (dots per inch of PNG pictures),
// "图片宽度" (pixels across the picture "复制图片" puts on the clipboard)
// and "文件" (the last file exported to). A value that is missing or not
// understood gives the default. The look of the pages (font, colours, the
// book's settings) is the style panel's (ui/look_settings.h).
//
// Reads and writes the file at the moment of the call, like every setting;
// same thread rules as the settings store.
#ifndef CALVANE_UI_EXPORT_SETTINGS_H_
#define CALVANE_UI_EXPORT_SETTINGS_H_

#include <QString>
#include <optional>
#include <string_view>

#include "convert/options/option_table.h"
#include "render/render_options.h"

namespace calvane {

// The width of the clipboard's picture: 1080 pixels is what phones and chat
// programs show at full resolution.
inline constexpr int kDefaultPictureWidth = 1080;
inline constexpr int kMinPictureWidth = 200;
inline constexpr int kMaxPictureWidth = 10000;

struct ExportSettings {
  std::optional<Paper> paper;  // nothing: the style's own
  bool landscape = false;
  int dpi = kDefaultDpi;
  int pictureWidth = kDefaultPictureWidth;
  QString lastFile;  // empty when nothing has been exported yet
};

// REQUIRES: mainPath the main settings file's path (GBK).
[[nodiscard]] ExportSettings readExportSettings(std::string_view mainPath);
void writeExportSettings(std::string_view mainPath,
                         const ExportSettings& settings);

// drawn (the pictures' options of look) with the export's paper,
// orientation and resolution where look leaves them to it: a book file's
// settings may name its own.
[[nodiscard]] RenderOptions withExportSettings(RenderOptions drawn,
                                               const Options& look,
                                               const ExportSettings& settings);

// settings with the paper, orientation and resolution options draws with,
// for the export dialog to start from what the preview shows.
[[nodiscard]] ExportSettings withPaperOf(ExportSettings settings,
                                         const RenderOptions& options);
// options on the paper, orientation and resolution the export dialog chose.
[[nodiscard]] RenderOptions onChosenPaper(RenderOptions options,
                                          const ExportSettings& settings);

}  // namespace calvane

#endif  // CALVANE_UI_EXPORT_SETTINGS_H_
