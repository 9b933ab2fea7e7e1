// The printer's choices the window remembers between runs, in section
// "打印" of the main settings file: the printer ("打印机"), the paper
// ("纸张", a page size's key), two-sided printing ("双面": none, long,
// short), colour or grey ("彩色", 真 or 假) and, for pictures wider than
// tall and for the others apart, whether the sheet is turned ("宽页横放",
// "窄页横放"): a book's whole leaves go on a turned sheet unless the user
// turned it back once. A printer that is no longer there, or a value not
// understood, leaves the printer's own default.
//
// Reads and writes the file at the moment of the call, like every setting;
// GUI thread (QPrinter).
#ifndef CALVANE_UI_PRINT_SETTINGS_H_
#define CALVANE_UI_PRINT_SETTINGS_H_

#include <string_view>

class QPrinter;

namespace calvane {

// Sets printer up as it was last time, turned as wide pictures (wide) or
// the others ask. REQUIRES: mainPath the main settings file's path (GBK).
void restorePrinterChoices(std::string_view mainPath, QPrinter* printer,
                           bool wide);
// Keeps the choices printer holds after its dialog.
void savePrinterChoices(std::string_view mainPath, const QPrinter& printer,
                        bool wide);

}  // namespace calvane

#endif  // CALVANE_UI_PRINT_SETTINGS_H_
