// Helpers shared by the render tests: the pages of a conversion, outside
// programs (poppler-utils, rsvg-convert), and where a picture's cells are.
#ifndef CALVANE_TESTS_RENDER_RENDER_TEST_UTIL_H_
#define CALVANE_TESTS_RENDER_RENDER_TEST_UTIL_H_

#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.h"
#include "convert/pages/border_set.h"
#include "convert/pages/page_grid.h"
#include "render/page_picture.h"
#include "render/page_placement.h"
#include "text/gbk_codec.h"

namespace calvane::testing {

// The vertical page text of a UTF-8 source ("\n" between paragraphs) in a
// shape, with built-in border `border` (0, 1, 2 for 默认1..3).
inline std::string pagesOf(std::string_view utf8, PageShape shape,
                           int border = 0) {
  std::string source;
  for (char c : utf8) {
    if (c == '\n') source += '\r';
    source += c;
  }
  const BorderSet set =
      *parseBorderSet(builtInBorders()[static_cast<std::size_t>(border)].text);
  ConversionResult result =
      convertToPages(utf8ToGbk(source).text, TraditionalMode::kOff, shape, set,
                     [] { return true; });
  return std::move(result.pages).release();
}

// The worked example of the layout: two columns of three characters, border
// 默认1, 一二三四五 / 六; two pages.
inline constexpr PageShape kExampleShape{2, 3};
inline std::string examplePages() {
  return pagesOf("一二三四五\n六", kExampleShape);
}

// The characters of a page's content cells in reading order, blanks left
// out, as UTF-8.
inline std::string contentInReadingOrder(const GridPage& page) {
  std::string bytes;
  for (int32_t i : readingOrder(page)) {
    const GridCell& cell = page.cells[static_cast<std::size_t>(i)];
    if (cell.frame || cell.code == 0xA1A1) continue;
    if (cell.width == 2) bytes += static_cast<char>(cell.code >> 8);
    bytes += static_cast<char>(cell.code & 0xFF);
  }
  return gbkToUtf8(bytes);
}

inline bool haveProgram(const QString& name) {
  return !QStandardPaths::findExecutable(name).isEmpty();
}

// Runs program with args; its standard output, or "" when it failed.
inline QByteArray runProgram(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit ||
      p.exitCode() != 0) {
    return QByteArray();
  }
  return p.readAllStandardOutput();
}

// Where a picture's cells lie in an image of it, in pixels.
struct CellGeometry {
  QPointF origin;   // the picture's top left, pixels
  double cell = 0;  // a cell's side, pixels

  QRectF cellRect(const GridCell& c, int32_t line) const {
    return QRectF(origin.x() + c.column * cell / 2, origin.y() + line * cell,
                  c.width * cell / 2, cell);
  }
};

// The geometry of a page picture exported to an image on "fit" paper at
// dpi.
inline CellGeometry fitGeometry(double cellSize, int dpi) {
  const PagePlacement p = placePage(QSizeF(1, 1), cellSize, Paper::kFit, false);
  const double s = dpi / 72.0;
  return CellGeometry{p.origin * s, cellSize * s};
}

}  // namespace calvane::testing

#endif  // CALVANE_TESTS_RENDER_RENDER_TEST_UTIL_H_
