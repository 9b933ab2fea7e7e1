// Helpers of the book style's render tests: a source laid out and
// exported, and a PDF's glyphs read back (pdftotext -bbox) as pages and
// columns.
#ifndef CALVANE_TESTS_RENDER_BOOK_TEST_UTIL_H_
#define CALVANE_TESTS_RENDER_BOOK_TEST_UTIL_H_

#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <vector>

#include "convert/pages/border_set.h"
#include "render/page_export.h"
#include "tests/render/render_test_util.h"
#include "text/carried_characters.h"

namespace calvane {

// Lays out a UTF-8 source ("\n" between paragraphs) in the book style into
// path, the characters GBK cannot hold carried; the refusal of the text or
// the export's error otherwise.
inline QString exportBook(const QString& source, PageShape shape,
                          RenderOptions options, PictureFormat format,
                          const QString& path,
                          TraditionalMode traditional = TraditionalMode::kOff) {
  options.style = "book";
  PageExport out(format, path, options, false);
  QString crlf = source;
  crlf.replace(u'\n', QStringLiteral("\r\n"));
  CarriedCharacters carried;
  const GbkText text = utf8ToGbk(crlf.toStdString(), carried).text;
  const BorderSet border = *parseBorderSet(builtInBorders().front().text);
  auto stream = out.sourceStream(shape, border, traditional,
                                 ColumnBreaks::kAnywhere, &carried);
  // A refusal of the text is the stream's; a failure the export's.
  const auto failed = [&] {
    const GbkText refusal = stream->refusal();
    return refusal.empty() ? out.error()
                           : QString::fromStdString(gbkToUtf8(refusal));
  };
  // In blocks, as the command line feeds it.
  for (std::size_t i = 0; i < text.size(); i += 4096) {
    if (!stream->feed(text.view().substr(i, 4096))) return failed();
  }
  if (!stream->finish()) return failed();
  return out.finish() ? QString() : out.error();
}

struct Glyph {
  QRectF box;
  QString text;
};

// Every page's glyphs, from pdftotext -bbox.
inline std::vector<std::vector<Glyph>> glyphsOf(const QString& pdf) {
  const QString xml = QString::fromUtf8(
      testing::runProgram(QStringLiteral("pdftotext"), {"-bbox", pdf, "-"}));
  std::vector<std::vector<Glyph>> pages;
  static const QRegularExpression kLine(QStringLiteral(
      "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
      "yMax=\"([\\d.]+)\">([^<]*)</word>"));
  for (auto it = kLine.globalMatch(xml); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith(u"<page")) {
      pages.emplace_back();
      continue;
    }
    const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
    pages.back().push_back({QRectF(x0, y0, m.captured(3).toDouble() - x0,
                                   m.captured(4).toDouble() - y0),
                            m.captured(5)});
  }
  return pages;
}

// The glyphs of a page as columns from the right, each from the top; the
// glyphs of a column stand less than about an em from its middle.
inline std::vector<QString> columnsOf(std::vector<Glyph> glyphs) {
  std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) {
    return a.box.center().x() > b.box.center().x();
  });
  std::vector<std::vector<Glyph>> columns;
  for (const Glyph& g : glyphs) {
    if (columns.empty() ||
        columns.back().back().box.center().x() - g.box.center().x() >
            0.9 * g.box.height()) {
      columns.emplace_back();
    }
    columns.back().push_back(g);
  }
  std::vector<QString> out;
  for (std::vector<Glyph>& column : columns) {
    std::stable_sort(column.begin(), column.end(),
                     [](const Glyph& a, const Glyph& b) {
                       return a.box.top() < b.box.top() - 1;
                     });
    QString text;
    for (const Glyph& g : column) text += g.text;
    out.push_back(text);
  }
  return out;
}

// Splits a page's glyphs into the body's and the centre column's (the
// smaller ones), by their advance: an em of every face, where the height
// pdftotext gives is the face's own.
inline void split(const std::vector<Glyph>& page, std::vector<Glyph>* body,
                  std::vector<Glyph>* centre) {
  double widest = 0;
  for (const Glyph& g : page) widest = std::max(widest, g.box.width());
  for (const Glyph& g : page)
    (g.box.width() < 0.9 * widest ? centre : body)->push_back(g);
}

}  // namespace calvane

#endif  // CALVANE_TESTS_RENDER_BOOK_TEST_UTIL_H_
