/*
 * Reads and writes the export choices under GBK keys of one section of the main settings file, and
 * merges them with the options drawn from the page style. A stored number that does not parse, or
 * lies outside its range, leaves the default of ExportSettings in place.
 */
#include "ui/export_settings.h"

#include "render/qt_text.h"
#include "settings/ini_store.h"
#include "text/gbk_codec.h"
#include "text/numbers.h"

namespace calvane {
namespace {

constexpr std::string_view kSection = "\xB5\xBC\xB3\xF6";         // 导出
constexpr std::string_view kPaperKey = "\xD6\xBD\xD5\xC5";        // 纸张
constexpr std::string_view kLandscapeKey = "\xBA\xE1\xCF\xF2";    // 横向
constexpr std::string_view kDpiKey = "\xB7\xD6\xB1\xE6\xC2\xCA";  // 分辨率
constexpr std::string_view kFileKey = "\xCE\xC4\xBC\xFE";         // 文件
constexpr std::string_view kPictureWidthKey =
    "\xCD\xBC\xC6\xAC\xBF\xED\xB6\xC8";  // 图片宽度

// Values are kept in the file as GBK text; these two helpers convert them from and to QString.
QString read(std::string_view path, std::string_view key) {
  return toQString(readValue(path, kSection, key));
}

void write(std::string_view path, std::string_view key, const QString& value) {
  writeValue(path, kSection, key, fromQString(value).text);
}

}  // namespace

ExportSettings readExportSettings(std::string_view mainPath) {
  ExportSettings s;
  s.paper = parsePaper(read(mainPath, kPaperKey));
  // Only the exact text of boolToText(true) reads as landscape; a missing or any other value gives
  // portrait.
  s.landscape =
      readValue(mainPath, kSection, kLandscapeKey) == boolToText(true);
  bool ok = false;
  // toInt sets ok to false on an empty or non-numeric value, so a missing key keeps the default;
  // each call sets ok afresh.
  const int dpi = read(mainPath, kDpiKey).toInt(&ok);
  if (ok && dpi >= kMinDpi && dpi <= kMaxDpi) s.dpi = dpi;
  const int width = read(mainPath, kPictureWidthKey).toInt(&ok);
  if (ok && width >= kMinPictureWidth && width <= kMaxPictureWidth)
    s.pictureWidth = width;
  s.lastFile = read(mainPath, kFileKey);
  return s;
}

void writeExportSettings(std::string_view mainPath, const ExportSettings& s) {
  // The automatic choice, no paper, is stored as an empty value.
  write(mainPath, kPaperKey, s.paper ? paperName(*s.paper) : QString());
  writeValue(mainPath, kSection, kLandscapeKey, boolToText(s.landscape));
  write(mainPath, kDpiKey, QString::number(s.dpi));
  write(mainPath, kPictureWidthKey, QString::number(s.pictureWidth));
  write(mainPath, kFileKey, s.lastFile);
}

// If the look sets either paper or orientation, both stay as drawn; otherwise both come from the
// export settings. A dpi set by the look likewise wins over the export's.
RenderOptions withExportSettings(RenderOptions drawn, const Options& look,
                                 const ExportSettings& settings) {
  // The orientation goes with the paper it turns.
  if (!look.paper && !look.landscape) {
    drawn.paper = settings.paper;
    drawn.landscape = settings.landscape;
  }
  if (!look.dpi) drawn.dpi = settings.dpi;
  return drawn;
}

// Copies paper, orientation and resolution from the drawn options into the export settings, the
// reverse of onChosenPaper.
ExportSettings withPaperOf(ExportSettings settings,
                           const RenderOptions& options) {
  settings.paper = options.paper;
  settings.landscape = options.landscape;
  settings.dpi = options.dpi;
  return settings;
}

RenderOptions onChosenPaper(RenderOptions options,
                            const ExportSettings& settings) {
  options.paper = settings.paper;
  options.landscape = settings.landscape;
  options.dpi = settings.dpi;
  return options;
}

}  // namespace calvane
