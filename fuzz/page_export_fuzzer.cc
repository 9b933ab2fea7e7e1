// Any page text, as a user may leave it after editing the window's result
// box, through the page-grid reader, the picture composer and the PDF, PNG
// and SVG writers. The first bytes choose the grid's shape (lines, symbol
// widths) and which picture formats are written; the rest is the text.
//
// Checked: the reader's invariants (cells in order, each where the widths
// before it put it, lines and page as wide as their cells, the top and
// bottom lines all frame, two-byte cells valid GBK pairs); and in the PDF,
// every cross-reference section of the chain from startxref, every offset
// in them the start of its object, and every stream's /Length exactly the
// bytes up to its "endstream".
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "convert/pages/page_grid.h"
#include "fuzz/fuzz_util.h"
#include "render/page_export.h"
#include "render/page_picture.h"
#include "render/page_placement.h"
#include "render/pdf_writer.h"
#include "render/render_options.h"

namespace {

using calvane::fuzzing::check;

QString* gFolder = nullptr;

void checkGrid(const calvane::GridPage& page, int32_t linesPerPage) {
  int32_t cells = 0;
  int32_t widest = 0;
  for (std::size_t l = 0; l < page.lines.size(); ++l) {
    const calvane::GridLine& line = page.lines[l];
    check(line.firstCell == cells, "lines' cells follow each other");
    int32_t column = 0;
    for (int32_t i = 0; i < line.cellCount; ++i) {
      const calvane::GridCell& cell =
          page.cells[static_cast<std::size_t>(line.firstCell + i)];
      check(cell.column == column, "a cell stands after the ones before it");
      check(cell.width == 1 || cell.width == 2, "a cell is one or two wide");
      if (cell.width == 2) {
        const int lead = cell.code >> 8, trail = cell.code & 0xFF;
        check(lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail != 0x7F &&
                  trail <= 0xFE,
              "a two-byte cell is a GBK pair");
      }
      if (l == 0 || static_cast<int32_t>(l) == linesPerPage - 1)
        check(cell.frame, "the top and bottom lines are frame");
      column += cell.width;
    }
    check(line.width == column, "a line is as wide as its cells");
    widest = std::max(widest, column);
    cells += line.cellCount;
  }
  check(cells == static_cast<int32_t>(page.cells.size()),
        "every cell in a line");
  check(page.width == widest, "a page is as wide as its widest line");
}

int64_t number(std::string_view s, std::size_t* at) {
  int64_t n = 0;
  check(*at < s.size() && s[*at] >= '0' && s[*at] <= '9', "a number");
  while (*at < s.size() && s[*at] >= '0' && s[*at] <= '9')
    n = n * 10 + (s[(*at)++] - '0');
  return n;
}

// The value of /key in the dictionary at the start of object text, or -1.
int64_t entry(std::string_view object, std::string_view key) {
  const std::size_t end = object.find(">>\nstream\n");
  const std::size_t at = object.substr(0, end).find(key);
  if (at == std::string_view::npos) return -1;
  std::size_t i = at + key.size() + 1;
  return number(object, &i);
}

// The object at offset: checks its head ("n 0 obj") and, for a stream, its
// length; returns its stream's data (empty for other objects).
std::string_view object(std::string_view pdf, int64_t offset, int64_t n) {
  check(offset > 0 && offset < static_cast<int64_t>(pdf.size()),
        "an offset inside the file");
  const std::string head = std::to_string(n) + " 0 obj\n";
  const std::string_view at = pdf.substr(static_cast<std::size_t>(offset));
  check(at.starts_with(head), "an offset points at its object");
  const std::size_t stream = at.find(">>\nstream\n");
  const std::size_t endobj = at.find("endobj\n");
  if (stream == std::string_view::npos || stream > endobj) return {};
  const int64_t length = entry(at, "/Length");
  const std::size_t data = stream + 10;
  check(
      length >= 0 && data + static_cast<std::size_t>(length) + 10 <= at.size(),
      "a stream fits in the file");
  check(at.substr(data + static_cast<std::size_t>(length))
            .starts_with("\nendstream\n"),
        "a stream's /Length ends at its endstream");
  return at.substr(data, static_cast<std::size_t>(length));
}

std::string inflate(std::string_view packed) {
  std::string out(packed.size() * 4 + 1024, '\0');
  for (;;) {
    uLongf size = static_cast<uLongf>(out.size());
    const int r = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(packed.data()),
                             static_cast<uLong>(packed.size()));
    if (r == Z_OK) {
      out.resize(size);
      return out;
    }
    check(r == Z_BUF_ERROR, "a stream inflates");
    out.resize(out.size() * 2);
  }
}

void checkPdf(std::string_view pdf) {
  check(pdf.starts_with("%PDF-") && pdf.ends_with("%%EOF\n"), "PDF framing");
  std::size_t at = pdf.rfind("startxref\n");
  check(at != std::string_view::npos, "startxref");
  at += 10;
  int64_t section = number(pdf, &at);
  std::map<int64_t, int64_t> seen;  // object -> offset, newest section first
  int sections = 0;
  while (section >= 0) {
    check(++sections < 10000, "the chain of sections ends");
    std::size_t i = static_cast<std::size_t>(section);
    const int64_t self = number(pdf, &i);
    const std::string_view head = pdf.substr(static_cast<std::size_t>(section));
    const std::string entries = inflate(object(pdf, section, self));
    std::size_t index = head.find("/Index [");
    check(index != std::string_view::npos, "an /Index");
    index += 8;
    std::size_t e = 0;
    while (head[index] != ']') {
      const int64_t first = number(head, &index);
      ++index;
      const int64_t count = number(head, &index);
      if (head[index] == ' ') ++index;
      for (int64_t k = 0; k < count; ++k, e += 11) {
        check(e + 11 <= entries.size(), "entries for the /Index");
        int64_t offset = 0;
        for (int b = 1; b <= 8; ++b)
          offset = offset << 8 | static_cast<unsigned char>(entries[e + b]);
        if (entries[e] == 1) seen.emplace(first + k, offset);
      }
    }
    check(e == entries.size(), "no entries beyond the /Index");
    section = entry(head, "/Prev");
  }
  for (const auto& [n, offset] : seen) object(pdf, offset, n);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "page_export_fuzzer";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
  char folder[] = "/tmp/page_export_fuzzer-XXXXXX";
  check(::mkdtemp(folder) != nullptr, "a scratch folder");
  gFolder = new QString(QString::fromLocal8Bit(folder));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  calvane::GridShape shape;
  shape.linesPerPage = 1 + data[0] % 6;
  shape.leftWidth = data[1] % 5;
  shape.dividerWidth = (data[1] / 5) % 5;
  shape.columnsPerPage = 1 + data[2] % 4;
  const int formats = data[3];
  const std::string_view text(reinterpret_cast<const char*>(data) + 4,
                              size - 4);

  static calvane::PageComposer composer(
      QString::fromLatin1(calvane::kDefaultFamily), 10,
      calvane::Punctuation::kCorner);
  calvane::RenderOptions options;
  options.dpi = 36;
  QByteArray pdf;
  QBuffer device(&pdf);
  device.open(QIODevice::WriteOnly);
  calvane::PdfWriter writer(&device, composer.glyphs(), options);
  calvane::PageExport png(calvane::PictureFormat::kPng,
                          *gFolder + QStringLiteral("/p.png"), options, false);
  calvane::PageExport svg(calvane::PictureFormat::kSvg,
                          *gFolder + QStringLiteral("/p.svg"), options, false);
  calvane::GridPage grid;
  calvane::PagePicture picture;
  bool anyPage = false;
  for (std::string_view page : calvane::splitPages(text, shape.linesPerPage)) {
    anyPage = true;
    calvane::readGridPage(page, shape, &grid);
    checkGrid(grid, shape.linesPerPage);
    composer.compose(grid, &picture);
    const calvane::PagePlacement placement =
        calvane::placePage(QSizeF(picture.width, picture.height),
                           composer.cellSize(), calvane::Paper::kFit, false);
    check(writer.addPage(picture, placement), "the PDF takes the page");
    if (formats & 1) check(png.addPage(grid), "the PNG is drawn");
    if (formats & 2) check(svg.addPage(grid), "the SVG is drawn");
  }
  check(writer.finish(), "the PDF is finished");
  checkPdf(
      std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
  // A series of no pages is refused (nothing to draw) and writes nothing.
  if (formats & 1)
    check(png.finish() == anyPage, "the PNG files are written, if any");
  if (formats & 2)
    check(svg.finish() == anyPage, "the SVG files are written, if any");
  for (const QString& name :
       QDir(*gFolder).entryList(QDir::Files | QDir::Hidden))
    QFile::remove(*gFolder + u'/' + name);
  return 0;
}
