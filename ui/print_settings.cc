/*
 * Keeps a QPrinter's choices in one section of the main settings file, each key turned into GBK
 * once, when the program starts. restorePrinterChoices reads each key and applies it only when the
 * stored text matches a value it knows, so unknown or missing values leave the printer as it was.
 * savePrinterChoices writes the printer's current values back under the same keys. The orientation
 * key depends on wide, so a choice comes back only when both calls get the same wide.
 */
#include "ui/print_settings.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "render/qt_text.h"
#include "settings/ini_store.h"
#include "text/gbk_codec.h"
#include "text/numbers.h"

namespace calvane {
namespace {

const GbkText kSection = utf8ToGbk("打印").text;
const GbkText kPrinterKey = utf8ToGbk("打印机").text;
const GbkText kPaperKey = utf8ToGbk("纸张").text;
const GbkText kDuplexKey = utf8ToGbk("双面").text;
const GbkText kColourKey = utf8ToGbk("彩色").text;
const GbkText kWideTurnedKey = utf8ToGbk("宽页横放").text;
const GbkText kNarrowTurnedKey = utf8ToGbk("窄页横放").text;

struct DuplexName {
  const char* name;
  QPrinter::DuplexMode mode;
};
constexpr DuplexName kDuplexNames[] = {
    {"none", QPrinter::DuplexNone},
    {"long", QPrinter::DuplexLongSide},
    {"short", QPrinter::DuplexShortSide},
};

QString read(std::string_view path, const GbkText& key) {
  return toQString(readValue(path, kSection, key));
}

void write(std::string_view path, const GbkText& key, const QString& value) {
  writeValue(path, kSection, key, fromQString(value).text);
}

}  // namespace

void restorePrinterChoices(std::string_view mainPath, QPrinter* printer,
                           bool wide) {
  const QString name = read(mainPath, kPrinterKey);
  // A stored name is used only if QPrinterInfo still finds that printer; otherwise the printer
  // keeps its default.
  if (!name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull())
    printer->setPrinterName(name);
  const QString paper = read(mainPath, kPaperKey);
  // Scans every page size id for the one whose key equals the stored text; an empty text ends the
  // loop at once. Custom is skipped, since it names no fixed size.
  for (int id = 0; !paper.isEmpty() && id <= QPageSize::LastPageSize; ++id) {
    const auto size = static_cast<QPageSize::PageSizeId>(id);
    if (size != QPageSize::Custom && QPageSize::key(size) == paper) {
      printer->setPageSize(QPageSize(size));
      break;
    }
  }
  const QString duplex = read(mainPath, kDuplexKey);
  // Text matching none of the three names leaves the duplex mode untouched.
  for (const DuplexName& d : kDuplexNames) {
    if (duplex == QLatin1String(d.name)) printer->setDuplex(d.mode);
  }
  const GbkText colour = readValue(mainPath, kSection, kColourKey);
  // Any other stored text matches neither, so the colour mode stays as it was.
  if (colour == boolToText(false)) printer->setColorMode(QPrinter::GrayScale);
  if (colour == boolToText(true)) printer->setColorMode(QPrinter::Color);
  const GbkText turned =
      readValue(mainPath, kSection, wide ? kWideTurnedKey : kNarrowTurnedKey);
  // Unlike the other choices, orientation is always set. Example: wide true with nothing stored
  // gives Landscape; a stored false text gives Portrait.
  bool landscape = wide;
  if (turned == boolToText(true)) landscape = true;
  if (turned == boolToText(false)) landscape = false;
  printer->setPageOrientation(landscape ? QPageLayout::Landscape
                                        : QPageLayout::Portrait);
}

void savePrinterChoices(std::string_view mainPath, const QPrinter& printer,
                        bool wide) {
  write(mainPath, kPrinterKey, printer.printerName());
  write(mainPath, kPaperKey,
        QPageSize::key(printer.pageLayout().pageSize().id()));
  // A duplex mode not in the table writes nothing, so the earlier stored value stays.
  for (const DuplexName& d : kDuplexNames) {
    if (printer.duplex() == d.mode)
      write(mainPath, kDuplexKey, QLatin1String(d.name));
  }
  writeValue(mainPath, kSection, kColourKey,
             boolToText(printer.colorMode() == QPrinter::Color));
  writeValue(
      mainPath, kSection, wide ? kWideTurnedKey : kNarrowTurnedKey,
      boolToText(printer.pageLayout().orientation() == QPageLayout::Landscape));
}

}  // namespace calvane
