// The export options the window remembers: section "导出" of the main
// settings file, read when the export dialog opens and written when the
// user confirms it. Keys: "字体" (a family name; empty for the default),
// "字号" (points), "纸张" (A4, A5, B5, letter, fit), "横向" (真 or 假),
// "标点" (corner, centre), "文字颜色", "边框颜色", "纸张颜色" (#rrggbb),
// "分辨率" (dots per inch), "图片宽度" (pixels across the picture "复制图片"
// puts on the clipboard), "式样" (the page style: grid, book) and "文件"
// (the last file exported to). The book style's options have a section of
// their own, "刻本": "书名", "作者", "版框" (double, single, sides), "界栏"
// (真 or 假), "鱼尾" (single, double, none), "版口" (white, black), "分页"
// (whole, half), "夹注字号" (a share of the body's size), "夹注颜色" and
// "句读颜色" (empty: the text's). A value that is missing or not understood
// gives the default.
//
// Reads and writes the file at the moment of the call, like every setting;
// same thread rules as the settings store.
#ifndef CALVANE_UI_EXPORT_SETTINGS_H_
#define CALVANE_UI_EXPORT_SETTINGS_H_

#include <QString>
#include <string_view>

#include "render/render_options.h"

namespace calvane {

// The width of the clipboard's picture: 1080 pixels is what phones and chat
// programs show at full resolution.
inline constexpr int kDefaultPictureWidth = 1080;
inline constexpr int kMinPictureWidth = 200;
inline constexpr int kMaxPictureWidth = 10000;

struct ExportSettings {
  RenderOptions options;
  int pictureWidth = kDefaultPictureWidth;
  QString lastFile;  // empty when nothing has been exported yet
};

// REQUIRES: mainPath the main settings file's path (GBK).
[[nodiscard]] ExportSettings readExportSettings(std::string_view mainPath);
void writeExportSettings(std::string_view mainPath,
                         const ExportSettings& settings);

}  // namespace calvane

#endif  // CALVANE_UI_EXPORT_SETTINGS_H_
