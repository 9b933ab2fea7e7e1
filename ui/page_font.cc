#include "ui/page_font.h"

#include <QFontDatabase>
#include <QStringList>
#include <iterator>

namespace calvane {
namespace {

// The family names the page font is looked for under, in order of
// preference. "宋体" is SimSun's Chinese name, under which fontconfig may
// list it. In "Noto Sans Mono CJK SC" every symbol the pages use, the
// box-drawing symbols, "§" and "‖" among them, is exactly two Latin
// characters wide; several other CJK fonts draw some of them half-width and
// the frames would not line up.
const char* const kPageFontFamilies[] = {"宋体", "SimSun", "NSimSun",
                                         "Noto Sans Mono CJK SC"};

}  // namespace

QFont pageFont(int pixelSize) {
  // The last one is installed with the program's packages (fonts-noto-cjk).
  QString family = QString::fromUtf8(std::end(kPageFontFamilies)[-1]);
  const QStringList installed = QFontDatabase::families();
  for (const char* candidate : kPageFontFamilies) {
    const QString name = QString::fromUtf8(candidate);
    if (installed.contains(name, Qt::CaseInsensitive)) {
      family = name;
      break;
    }
  }
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::Normal);
  font.setStyleHint(QFont::TypeWriter);
  // Whole-pixel advances, so two Latin characters are as wide as one
  // Chinese character on screen too.
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

}  // namespace calvane
