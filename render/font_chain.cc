/*
 * Returns a fixed list of CJK font families, in order, without the one the caller chose.
 */
#include "render/font_chain.h"

namespace calvane {

QStringList fallbackFamilies(const QString& chosen) {
  static const QStringList chain = {
      QStringLiteral("Noto Serif CJK SC"),
      QStringLiteral("Noto Serif CJK TC"),
      QStringLiteral("Noto Sans CJK SC"),
      QStringLiteral("Noto Sans Mono CJK SC"),
      QStringLiteral("BabelStone Han"),
      QStringLiteral("HanaMinA"),
      QStringLiteral("HanaMinB"),
  };
  QStringList families;
  for (const QString& family : chain) {
    // Compared without case, so "noto serif cjk sc" is dropped too.
    if (family.compare(chosen, Qt::CaseInsensitive) != 0) families << family;
  }
  return families;
}

}  // namespace calvane
