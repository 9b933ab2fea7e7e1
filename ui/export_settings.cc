#include "ui/export_settings.h"

#include <optional>

#include "settings/ini_store.h"
#include "text/numbers.h"
#include "ui/qt_text.h"

namespace calvane {
namespace {

constexpr std::string_view kSection = "\xB5\xBC\xB3\xF6";         // 导出
constexpr std::string_view kFamilyKey = "\xD7\xD6\xCC\xE5";       // 字体
constexpr std::string_view kSizeKey = "\xD7\xD6\xBA\xC5";         // 字号
constexpr std::string_view kPaperKey = "\xD6\xBD\xD5\xC5";        // 纸张
constexpr std::string_view kLandscapeKey = "\xBA\xE1\xCF\xF2";    // 横向
constexpr std::string_view kPunctuationKey = "\xB1\xEA\xB5\xE3";  // 标点
constexpr std::string_view kTextColourKey =
    "\xCE\xC4\xD7\xD6\xD1\xD5\xC9\xAB";  // 文字颜色
constexpr std::string_view kFrameColourKey =
    "\xB1\xDF\xBF\xF2\xD1\xD5\xC9\xAB";  // 边框颜色
constexpr std::string_view kPaperColourKey =
    "\xD6\xBD\xD5\xC5\xD1\xD5\xC9\xAB";  // 纸张颜色
constexpr std::string_view kDpiKey = "\xB7\xD6\xB1\xE6\xC2\xCA";  // 分辨率
constexpr std::string_view kFileKey = "\xCE\xC4\xBC\xFE";         // 文件
constexpr std::string_view kPictureWidthKey =
    "\xCD\xBC\xC6\xAC\xBF\xED\xB6\xC8";  // 图片宽度

QString read(std::string_view path, std::string_view key) {
  return toQString(readValue(path, kSection, key));
}

void write(std::string_view path, std::string_view key, const QString& value) {
  writeValue(path, kSection, key, fromQString(value).text);
}

}  // namespace

ExportSettings readExportSettings(std::string_view mainPath) {
  ExportSettings s;
  RenderOptions& o = s.options;
  o.fontFamily = read(mainPath, kFamilyKey);
  bool ok = false;
  const double size = read(mainPath, kSizeKey).toDouble(&ok);
  if (ok && size >= kMinFontSize && size <= kMaxFontSize) o.fontSize = size;
  o.paper = parsePaper(read(mainPath, kPaperKey));
  o.landscape =
      readValue(mainPath, kSection, kLandscapeKey) == boolToText(true);
  o.punctuation =
      parsePunctuation(read(mainPath, kPunctuationKey)).value_or(o.punctuation);
  o.textColour =
      parseColour(read(mainPath, kTextColourKey)).value_or(o.textColour);
  o.frameColour =
      parseColour(read(mainPath, kFrameColourKey)).value_or(o.frameColour);
  o.paperColour =
      parseColour(read(mainPath, kPaperColourKey)).value_or(o.paperColour);
  const int dpi = read(mainPath, kDpiKey).toInt(&ok);
  if (ok && dpi >= kMinDpi && dpi <= kMaxDpi) o.dpi = dpi;
  const int width = read(mainPath, kPictureWidthKey).toInt(&ok);
  if (ok && width >= kMinPictureWidth && width <= kMaxPictureWidth)
    s.pictureWidth = width;
  s.lastFile = read(mainPath, kFileKey);
  return s;
}

void writeExportSettings(std::string_view mainPath, const ExportSettings& s) {
  const RenderOptions& o = s.options;
  write(mainPath, kFamilyKey, o.fontFamily);
  write(mainPath, kSizeKey, QString::number(o.fontSize));
  write(mainPath, kPaperKey, o.paper ? paperName(*o.paper) : QString());
  writeValue(mainPath, kSection, kLandscapeKey, boolToText(o.landscape));
  write(mainPath, kPunctuationKey, punctuationName(o.punctuation));
  write(mainPath, kTextColourKey, colourName(o.textColour));
  write(mainPath, kFrameColourKey, colourName(o.frameColour));
  write(mainPath, kPaperColourKey, colourName(o.paperColour));
  write(mainPath, kDpiKey, QString::number(o.dpi));
  write(mainPath, kPictureWidthKey, QString::number(s.pictureWidth));
  write(mainPath, kFileKey, s.lastFile);
}

}  // namespace calvane
