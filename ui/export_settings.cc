#include "ui/export_settings.h"

#include <optional>

#include "render/picture_driver.h"
#include "render/qt_text.h"
#include "settings/ini_store.h"
#include "text/gbk_codec.h"
#include "text/numbers.h"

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

// The book style's section and keys, and the style's key in "导出".
const GbkText kWoodblockSection = utf8ToGbk("刻本").text;
const GbkText kStyleKey = utf8ToGbk("式样").text;
const GbkText kTitleKey = utf8ToGbk("书名").text;
const GbkText kAuthorKey = utf8ToGbk("作者").text;
const GbkText kFrameKey = utf8ToGbk("版框").text;
const GbkText kRulesKey = utf8ToGbk("界栏").text;
const GbkText kFishTailKey = utf8ToGbk("鱼尾").text;
const GbkText kMouthKey = utf8ToGbk("版口").text;
const GbkText kLeafKey = utf8ToGbk("分页").text;
const GbkText kNoteSizeKey = utf8ToGbk("夹注字号").text;
const GbkText kNoteColourKey = utf8ToGbk("夹注颜色").text;
const GbkText kJudouColourKey = utf8ToGbk("句读颜色").text;

// A stored word of names, or fallback when it is missing or unknown.
template <typename E>
E readWord(std::string_view path, std::string_view key,
           std::span<const NamedValue<E>> names, E fallback) {
  return valueNamed(names, readValue(path, kWoodblockSection, key).view())
      .value_or(fallback);
}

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
  o.fontSize = parseFontSize(read(mainPath, kSizeKey)).value_or(o.fontSize);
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
  bool ok = false;
  const int dpi = read(mainPath, kDpiKey).toInt(&ok);
  if (ok && dpi >= kMinDpi && dpi <= kMaxDpi) o.dpi = dpi;
  const int width = read(mainPath, kPictureWidthKey).toInt(&ok);
  if (ok && width >= kMinPictureWidth && width <= kMaxPictureWidth)
    s.pictureWidth = width;
  s.lastFile = read(mainPath, kFileKey);
  const std::string style = read(mainPath, kStyleKey).toStdString();
  if (styleLabel(style)) o.style = style;
  BookOptions& b = o.book;
  // The settings file is GBK: what it cannot hold was stored as "〓".
  b.title =
      carriedText(gbkToUtf8(readValue(mainPath, kWoodblockSection, kTitleKey)));
  b.author = carriedText(
      gbkToUtf8(readValue(mainPath, kWoodblockSection, kAuthorKey)));
  b.frame =
      readWord<FrameStyle>(mainPath, kFrameKey, kFrameStyleNames, b.frame);
  b.rules =
      readValue(mainPath, kWoodblockSection, kRulesKey) != boolToText(false);
  b.fishTails =
      readWord<FishTails>(mainPath, kFishTailKey, kFishTailNames, b.fishTails);
  b.mouth = readWord<Mouth>(mainPath, kMouthKey, kMouthNames, b.mouth);
  b.leaf = readWord<LeafOutput>(mainPath, kLeafKey, kLeafOutputNames, b.leaf);
  b.noteSize = parseNoteSize(toQString(readValue(mainPath, kWoodblockSection,
                                                 kNoteSizeKey)))
                   .value_or(b.noteSize);
  o.noteColour = parseColour(
      toQString(readValue(mainPath, kWoodblockSection, kNoteColourKey)));
  o.judouColour = parseColour(
      toQString(readValue(mainPath, kWoodblockSection, kJudouColourKey)));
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
  write(mainPath, kStyleKey, QString::fromStdString(o.style));
  const BookOptions& b = o.book;
  const auto word = [&](std::string_view key, std::string_view name) {
    writeValue(mainPath, kWoodblockSection, key, GbkText(name));
  };
  writeValue(mainPath, kWoodblockSection, kTitleKey,
             utf8ToGbk(utf8Of(b.title)).text);
  writeValue(mainPath, kWoodblockSection, kAuthorKey,
             utf8ToGbk(utf8Of(b.author)).text);
  word(kFrameKey, nameOf<FrameStyle>(kFrameStyleNames, b.frame));
  word(kRulesKey, boolToText(b.rules));
  word(kFishTailKey, nameOf<FishTails>(kFishTailNames, b.fishTails));
  word(kMouthKey, nameOf<Mouth>(kMouthNames, b.mouth));
  word(kLeafKey, nameOf<LeafOutput>(kLeafOutputNames, b.leaf));
  writeValue(mainPath, kWoodblockSection, kNoteSizeKey,
             fromQString(QString::number(b.noteSize)).text);
  // Empty: the text's colour.
  for (const auto& [key, colour] :
       {std::pair{&kNoteColourKey, &o.noteColour},
        std::pair{&kJudouColourKey, &o.judouColour}}) {
    writeValue(mainPath, kWoodblockSection, *key,
               colour->has_value() ? fromQString(colourName(**colour)).text
                                   : GbkText());
  }
}

}  // namespace calvane
