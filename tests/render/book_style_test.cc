// The book style read back from its outputs as a reader's tools see them:
// the PDF's glyphs (pdftotext -bbox) in their columns and in the centre
// column, its outline and metadata, the break rules on every column of
// fortunes-zh's poems, the notes' small characters in their two columns,
// the reading marks in their own colour, and the frame and rules of a PNG
// leaf unbroken at several resolutions.
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>

#include "convert/break_rules.h"
#include "convert/normalise.h"
#include "render/page_export.h"
#include "tests/render/render_test_util.h"
#include "tests/ui/ui_test_registry.h"
#include "text/carried_text.h"

namespace calvane {
namespace {

// Lays out a UTF-8 source ("\n" between paragraphs) in the book style into
// path, the characters GBK cannot hold carried; the export's error
// otherwise.
QString exportBook(const QString& source, PageShape shape,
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
  // In blocks, as the command line feeds it.
  for (std::size_t i = 0; i < text.size(); i += 4096) {
    if (!stream->feed(text.view().substr(i, 4096))) return out.error();
  }
  if (!stream->finish()) return out.error();
  return out.finish() ? QString() : out.error();
}

// The PDF's text layer in the order it is written (pdftotext -raw), without
// white space.
QString textLayer(const QString& pdf) {
  return QString::fromUtf8(testing::runProgram(QStringLiteral("pdftotext"),
                                               {"-raw", pdf, "-"}))
      .remove(QRegularExpression(QStringLiteral("\\s")));
}

struct Glyph {
  QRectF box;
  QString text;
};

// Every page's glyphs, from pdftotext -bbox.
std::vector<std::vector<Glyph>> glyphsOf(const QString& pdf) {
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
std::vector<QString> columnsOf(std::vector<Glyph> glyphs) {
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

bool isClosing(const QString& c) {
  return isClosingMark(utf8ToGbk(c.toStdString()).text.view());
}

// Splits a page's glyphs into the body's and the centre column's (the
// smaller ones), by their advance: an em of every face, where the height
// pdftotext gives is the face's own.
void split(const std::vector<Glyph>& page, std::vector<Glyph>* body,
           std::vector<Glyph>* centre) {
  double widest = 0;
  for (const Glyph& g : page) widest = std::max(widest, g.box.width());
  for (const Glyph& g : page)
    (g.box.width() < 0.9 * widest ? centre : body)->push_back(g);
}

// The PDF's outline items as "title@parent object".
QStringList outlineOf(const QString& pdf) {
  QFile file(pdf);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  QStringList titles;
  static const QRegularExpression kItem(
      QStringLiteral("<< /Title <FEFF([0-9A-F]*)> /Parent (\\d+)"));
  for (auto it = kItem.globalMatch(QString::fromLatin1(bytes)); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QByteArray hex = QByteArray::fromHex(m.captured(1).toLatin1());
    QString title;
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2)
      title += QChar(static_cast<uchar>(hex[i]) << 8 |
                     static_cast<uchar>(hex[i + 1]));
    titles << title + u'@' + m.captured(2);
  }
  return titles;
}

class BookStyleTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    for (const char* tool : {"pdftotext", "pdfinfo"}) {
      if (!testing::haveProgram(QString::fromLatin1(tool)))
        QSKIP("poppler-utils is not installed");
    }
  }

  // Text, centre column, outline and metadata of a small book.
  void pdfReadsBack() {
    QTemporaryDir dir;
    const QString path = dir.filePath("book.pdf");
    RenderOptions options;
    options.book.title = carriedText("论语");
    options.book.author = carriedText("孔子");
    options.book.fishTails = FishTails::kDouble;
    const QString source = QStringLiteral(
        "# 学而\n子曰：学而时习之，不亦说乎？有朋自远方来，不亦乐乎？\n"
        "## 其二\n有子曰：其为人也孝弟，而好犯上者，鲜矣。\n"
        "# 为政\n子曰：为政以德，譬如北辰，居其所而众星共之。");
    QCOMPARE(exportBook(source, PageShape{2, 12}, options, PictureFormat::kPdf,
                        path),
             QString());
    const std::vector<std::vector<Glyph>> pages = glyphsOf(path);
    // Leaves of four columns: 学而 and its text in three, the section
    // opening the next leaf (never in the last column), 为政 a leaf of its
    // own.
    QCOMPARE(pages.size(), std::size_t{3});
    QString body;
    const QStringList centres = {"论语学而一", "论语学而二", "论语为政一"};
    for (std::size_t p = 0; p < pages.size(); ++p) {
      std::vector<Glyph> text, centre;
      split(pages[p], &text, &centre);
      for (const QString& column : columnsOf(text)) {
        QVERIFY2(!isClosing(column.left(1)), qPrintable(column));
        body += column;
      }
      // The centre column's glyphs stand in one column, between the
      // halves, in order from the top.
      const std::vector<QString> centreColumns = columnsOf(centre);
      QCOMPARE(centreColumns.size(), std::size_t{1});
      QCOMPARE(centreColumns.front(), centres[static_cast<int>(p)]);
      const double middle = centre.front().box.center().x();
      int right = 0;
      for (const Glyph& g : text) right += g.box.center().x() > middle;
      QVERIFY(right > 0);
    }
    QString expected = source;
    expected.remove(QRegularExpression(QStringLiteral("#+ |\\n")));
    QCOMPARE(body, expected);

    const QString info = QString::fromUtf8(
        testing::runProgram(QStringLiteral("pdfinfo"), {path}));
    QVERIFY2(info.contains(QStringLiteral("Title:           论语")),
             qPrintable(info));
    QVERIFY(info.contains(QStringLiteral("Author:          孔子")));
    // The outline: the chapters, the section under the first.
    const QStringList titles = outlineOf(path);
    QCOMPARE(titles.size(), 3);
    QVERIFY(titles[0].startsWith(u"学而@"));
    QVERIFY(titles[1].startsWith(u"其二@"));
    QVERIFY(titles[2].startsWith(u"为政@"));
    QCOMPARE(titles[0].section(u'@', 1), titles[2].section(u'@', 1));
    QVERIFY(titles[1].section(u'@', 1) != titles[0].section(u'@', 1));
  }

  // With the traditional option the centre column's title turns with the
  // body and the chapter's name, by words as well.
  void titleFollowsTheTraditionalWay() {
    QTemporaryDir dir;
    const QString path = dir.filePath("book.pdf");
    RenderOptions options;
    options.book.title = carriedText("论语集注");
    QCOMPARE(
        exportBook(QStringLiteral("# 学而\n子曰：学而时习之"), PageShape{2, 21},
                   options, PictureFormat::kPdf, path, TraditionalMode::kWords),
        QString());
    const std::vector<std::vector<Glyph>> pages = glyphsOf(path);
    QCOMPARE(pages.size(), std::size_t{1});
    std::vector<Glyph> text, centre;
    split(pages[0], &text, &centre);
    QCOMPARE(columnsOf(centre).front(), QStringLiteral("論語集註學而一"));
    QCOMPARE(columnsOf(text).back(), QStringLiteral("子曰：學而時習之"));
  }

  // Characters GBK cannot hold stay in their places in a chapter's heading
  // and the body after it, and in the centre column's title and chapter on
  // every leaf, whole or halved; the title's ASCII stands in full-width
  // forms there, as the body shows it; the outline and the metadata keep
  // every character.
  void charactersBeyondGbkKeepTheirPlaces() {
    // Leaves of 4 columns of 12: the heading and 3 of the 7 columns of
    // the first chapter's text, the other 4, the next chapter's heading
    // and its 3 columns.
    const QString source =
        QStringLiteral("# 𠀀卷\n") + QStringLiteral("甲𠀁乙𠀂").repeated(21) +
        QStringLiteral("\n# 𠀆\n") + QStringLiteral("己𠀇").repeated(18);
    for (const LeafOutput leaf : {LeafOutput::kWhole, LeafOutput::kHalf}) {
      QTemporaryDir dir;
      const QString path = dir.filePath("book.pdf");
      RenderOptions options;
      options.book.leaf = leaf;
      options.book.title = carriedText("A𠀀😀");
      options.book.author = carriedText("𠀀者B");
      QCOMPARE(exportBook(source, PageShape{2, 12}, options,
                          PictureFormat::kPdf, path),
               QString());
      const QStringList centres = {"Ａ𠀀😀𠀀卷一", "Ａ𠀀😀𠀀卷二", "Ａ𠀀😀𠀆一"};
      const std::vector<std::vector<Glyph>> pages = glyphsOf(path);
      const std::size_t perLeaf = leaf == LeafOutput::kWhole ? 1 : 2;
      QCOMPARE(pages.size(), centres.size() * perLeaf);
      QString body;
      for (std::size_t p = 0; p < pages.size(); ++p) {
        std::vector<Glyph> text, centre;
        split(pages[p], &text, &centre);
        for (const QString& column : columnsOf(text)) body += column;
        QString shown;
        for (const QString& column : columnsOf(centre)) shown += column;
        QCOMPARE(shown, centres[static_cast<int>(p / perLeaf)]);
      }
      QString expected = source;
      expected.remove(QRegularExpression(QStringLiteral("#+ |\\n")));
      QCOMPARE(body, expected);
      const QString info = QString::fromUtf8(
          testing::runProgram(QStringLiteral("pdfinfo"), {path}));
      QVERIFY2(info.contains(QStringLiteral("Title:           A𠀀😀")),
               qPrintable(info));
      QVERIFY(info.contains(QStringLiteral("Author:          𠀀者B")));
      QStringList titles = outlineOf(path);
      for (QString& t : titles) t = t.section(u'@', 0, 0);
      QCOMPARE(titles, (QStringList{"𠀀卷", "𠀆"}));
    }
  }

  // No column of any leaf begins with a closing mark, on all of
  // fortunes-zh's poems; every character is there, in order.
  void poemsKeepTheBreakRules() {
    QStringList files;
    for (const char* name : {"tang300", "song100"}) {
      const QString path =
          QStringLiteral("/usr/share/games/fortunes/") + QLatin1String(name);
      if (QFile::exists(path)) files << path;
    }
    if (files.isEmpty()) QSKIP("fortunes-zh is not installed");
    QString source;
    for (const QString& name : files) {
      QFile f(name);
      QVERIFY(f.open(QIODevice::ReadOnly));
      source += QString::fromUtf8(f.readAll());
    }
    // The colour escapes of the fortune program.
    source.remove(QRegularExpression(QStringLiteral("\\x1b\\[[0-9;]*m")));
    QTemporaryDir dir;
    const QString path = dir.filePath("poems.pdf");
    QCOMPARE(exportBook(source, PageShape{8, 21}, RenderOptions(),
                        PictureFormat::kPdf, path),
             QString());
    QString body;
    int columns = 0;
    for (const std::vector<Glyph>& page : glyphsOf(path)) {
      std::vector<Glyph> text, centre;
      split(page, &text, &centre);
      for (const QString& column : columnsOf(text)) {
        ++columns;
        QVERIFY2(!isClosing(column.left(1)), qPrintable(column));
        body += column;
      }
    }
    QVERIFY(columns > 1000);
    // Every character in order, as the text steps leave it.
    QString unspaced = source;
    unspaced.remove(QRegularExpression(QStringLiteral("\\s")));
    CarriedText steps = carriedText(unspaced.toStdString());
    steps.text = normaliseCharacters(steps.text);
    const QString expected = QString::fromStdString(utf8Of(steps));
    QVERIFY(body == expected);
  }

  // A note's glyphs are the notes' size (0.8 of the body's height), in two
  // small columns in the body's column, right before left and each top to
  // bottom, the two differing by one at most; the text layer reads the note
  // where it stands, and leaves the reading marks out (they are drawn, not
  // set).
  void notesReadBack() {
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.pdf");
    RenderOptions options;
    options.punctuation = Punctuation::kJudou;
    QCOMPARE(exportBook(QStringLiteral("一二【甲乙丙丁戊】三，四。\n"
                                       "五【子丑寅】六"),
                        PageShape{2, 4}, options, PictureFormat::kPdf, path),
             QString());
    const std::vector<std::vector<Glyph>> pages = glyphsOf(path);
    QCOMPARE(pages.size(), std::size_t{1});
    double tallest = 0;
    for (const Glyph& g : pages[0]) tallest = std::max(tallest, g.box.height());
    std::vector<Glyph> body, notes;
    for (const Glyph& g : pages[0]) {
      const double share = g.box.height() / tallest;
      if (share > 0.95) body.push_back(g);
      if (share > 0.76 && share < 0.9)
        notes.push_back(g);  // not the centre column's 0.72
    }
    QCOMPARE(columnsOf(body), (std::vector<QString>{"一二", "三四", "五六"}));
    // Each note glyph in the body column nearest to it, on its right or
    // its left half.
    std::map<double, std::pair<QString, QString>, std::greater<>> columns;
    std::vector<Glyph> sorted = notes;
    std::sort(sorted.begin(), sorted.end(), [](const Glyph& a, const Glyph& b) {
      return a.box.top() < b.box.top();
    });
    for (const Glyph& g : sorted) {
      const auto nearest = std::min_element(
          body.begin(), body.end(), [&](const Glyph& a, const Glyph& b) {
            return std::abs(a.box.center().x() - g.box.center().x()) <
                   std::abs(b.box.center().x() - g.box.center().x());
          });
      const double middle = nearest->box.center().x();
      auto& [right, left] = columns[std::round(middle)];
      (g.box.center().x() > middle ? right : left) += g.text;
    }
    QString read;
    for (const auto& [x, halves] : columns) {
      QVERIFY(std::abs(halves.first.size() - halves.second.size()) <= 1);
      QVERIFY(halves.first.size() >= halves.second.size());
      read += halves.first + halves.second;
    }
    QCOMPARE(read, QStringLiteral("甲乙丙丁戊子丑寅"));
    const QString raw = textLayer(path);
    QVERIFY2(raw.contains(QStringLiteral("一二甲乙丙丁戊三四五子丑寅六")),
             qPrintable(raw));
  }

  // The reading marks are drawn in their own colour, and only with 句读.
  void readingMarksInTheirColour() {
    for (const Punctuation way :
         {Punctuation::kJudou, Punctuation::kNone, Punctuation::kCorner}) {
      QTemporaryDir dir;
      RenderOptions options;
      options.paper = Paper::kFit;
      options.dpi = 100;
      options.punctuation = way;
      options.judouColour = QColor(255, 0, 0);
      QCOMPARE(
          exportBook(QStringLiteral("学而时习之，不亦说乎？"), PageShape{1, 10},
                     options, PictureFormat::kPng, dir.filePath("leaf.png")),
          QString());
      const QImage image(dir.filePath("leaf-001.png"));
      QVERIFY(!image.isNull());
      int red = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          const QColor c = image.pixelColor(x, y);
          red += c.red() > 200 && c.green() < 90 && c.blue() < 90;
        }
      }
      QCOMPARE(red > 0, way == Punctuation::kJudou);
    }
  }

  // Side and head comments never move the body: its glyphs' boxes are the
  // same with them and without, whatever marks stand beside it. The text
  // layer reads the body in order without the markup, a phrase found
  // across marks, lines and a comment beside it, and each comment whole
  // after the leaf's body.
  void commentsLeaveTheBodyWhereItStands() {
    QTemporaryDir dir;
    RenderOptions options;
    options.punctuation = Punctuation::kJudou;
    const QString plain = QStringLiteral(
        "子曰：学而时习之，不亦说乎？有朋自远方来，不亦乐乎？\n"
        "人不知而不愠，不亦君子乎？");
    const QString marked = QStringLiteral(
        "〖专：子〗曰：学而时习之〖批：学者，将以行之也。〗，〖圈：不亦说乎〗"
        "？有朋自远方来〖眉：朋，同类也。〗，不亦乐乎？\n"
        "人不知而不愠，〖点：不亦君子乎〗？");
    std::vector<std::vector<Glyph>> pages[2];
    for (int i = 0; i < 2; ++i) {
      const QString path = dir.filePath(QString::number(i) + ".pdf");
      QCOMPARE(exportBook(i == 0 ? plain : marked, PageShape{2, 10}, options,
                          PictureFormat::kPdf, path),
               QString());
      pages[i] = glyphsOf(path);
    }
    QCOMPARE(pages[1].size(), pages[0].size());
    double tallest = 0;
    for (const Glyph& g : pages[0][0])
      tallest = std::max(tallest, g.box.height());
    const auto body = [&](const std::vector<Glyph>& page) {
      std::vector<Glyph> out;
      for (const Glyph& g : page) {
        if (g.box.height() > 0.95 * tallest) out.push_back(g);
      }
      return out;
    };
    for (std::size_t p = 0; p < pages[0].size(); ++p) {
      const std::vector<Glyph> without = body(pages[0][p]);
      const std::vector<Glyph> with = body(pages[1][p]);
      QCOMPARE(with.size(), without.size());
      for (std::size_t i = 0; i < with.size(); ++i) {
        QCOMPARE(with[i].text, without[i].text);
        QVERIFY2(std::abs(with[i].box.x() - without[i].box.x()) < 0.01 &&
                     std::abs(with[i].box.y() - without[i].box.y()) < 0.01,
                 qPrintable(with[i].text));
      }
    }
    const QString raw = textLayer(dir.filePath("1.pdf"));
    const QString body0 = QStringLiteral("子曰学而时习之不亦说乎有朋自远方来");
    QVERIFY2(raw.contains(body0 + QStringLiteral("不亦乐乎人不知而不愠")),
             qPrintable(raw));
    QVERIFY2(raw.indexOf(QStringLiteral("学者将以行之也")) >
                 raw.indexOf(QStringLiteral("不亦君子乎")),
             qPrintable(raw));
    QVERIFY2(raw.indexOf(QStringLiteral("朋同类也")) >
                 raw.indexOf(QStringLiteral("学者将以行之也")),
             qPrintable(raw));
  }

  // The characters GBK cannot hold keep their places in the body, its
  // notes and its comments, though a comment is drawn after the body of its
  // leaf and goes on onto the next leaf.
  void carriedCharactersKeepTheirPlacesAroundComments() {
    QTemporaryDir dir;
    const QString path = dir.filePath("rare.pdf");
    QCOMPARE(
        exportBook(QStringLiteral(
                       "一𤩪二〖批：甲䕷乙丙丁戊己庚辛壬癸子丑寅"
                       "卯䕸〗三・【注𰀀】四〖眉：𠀀〗五㐀"),
                   PageShape{1, 4}, RenderOptions(), PictureFormat::kPdf, path),
        QString());
    const QString raw = textLayer(path);
    // Each leaf: its number, its body, then its comments.
    QCOMPARE(
        raw,
        QStringLiteral(
            "一一𤩪二三・注𰀀四五甲䕷乙丙丁戊己庚辛壬癸"
            "子丑"
            "寅卯𠀀二㐀䕸"));
  }

  // Each part of the markup in its own colour: the comments, the lines and
  // circles, the reading marks; none where the text has none of them.
  void markupInItsColours() {
    const struct {
      const char* what;
      QString source;
      QRgb colour;
    } cases[] = {
        {"side comment", QStringLiteral("学而〖批：甲乙〗时习之"),
         qRgb(255, 0, 0)},
        {"head comment", QStringLiteral("学而〖眉：甲乙〗时习之"),
         qRgb(0, 160, 0)},
        {"line", QStringLiteral("〖专：学而〗时习之"), qRgb(0, 0, 255)},
        {"title's line", QStringLiteral("《学而》时习之"), qRgb(0, 0, 255)},
        {"circles", QStringLiteral("〖圈：学而〗时习之"), qRgb(0, 0, 255)},
        {"reading marks", QStringLiteral("学而，时习之。"), qRgb(255, 0, 255)},
    };
    RenderOptions options;
    options.paper = Paper::kFit;
    options.dpi = 300;  // the comments' thin strokes reach their colour
    options.punctuation = Punctuation::kJudou;
    options.sideNoteColour = QColor(255, 0, 0);
    options.headNoteColour = QColor(0, 160, 0);
    options.markColour = QColor(0, 0, 255);
    options.judouColour = QColor(255, 0, 255);
    for (const auto& c : cases) {
      QTemporaryDir dir;
      for (const QString& source : {c.source, QStringLiteral("学而时习之")}) {
        QCOMPARE(exportBook(source, PageShape{1, 6}, options,
                            PictureFormat::kPng, dir.filePath("leaf.png")),
                 QString());
        const QImage image(dir.filePath("leaf-001.png"));
        QVERIFY(!image.isNull());
        int found = 0;
        for (int y = 0; y < image.height(); ++y) {
          for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            found += std::abs(p.red() - qRed(c.colour)) < 40 &&
                     std::abs(p.green() - qGreen(c.colour)) < 40 &&
                     std::abs(p.blue() - qBlue(c.colour)) < 40;
          }
        }
        QVERIFY2((found > 0) == (source == c.source), c.what);
      }
    }
  }

  // A leaf's frame is closed and its rules run unbroken from the top of
  // the body to its foot, at several resolutions.
  void frameClosedAndRulesContinuous() {
    for (const int dpi : {96, 150, 300}) {
      QTemporaryDir dir;
      RenderOptions options;
      options.paper = Paper::kFit;
      options.dpi = dpi;
      QCOMPARE(
          exportBook(QStringLiteral("天地玄黄宇宙洪荒日月盈昃，辰宿列张。"),
                     PageShape{3, 5}, options, PictureFormat::kPng,
                     dir.filePath("leaf.png")),
          QString());
      const QImage image = QImage(dir.filePath("leaf-001.png"))
                               .convertToFormat(QImage::Format_Grayscale8);
      QVERIFY(!image.isNull());
      const auto dark = [&](int x, int y) {
        return qGray(image.pixel(x, y)) < 128;
      };
      int x0 = image.width(), x1 = -1, y0 = image.height(), y1 = -1;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if (!dark(x, y)) continue;
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
      }
      QVERIFY(x1 > x0 && y1 > y0);
      for (int x = x0; x <= x1; ++x) QVERIFY(dark(x, y0) && dark(x, y1));
      for (int y = y0; y <= y1; ++y) QVERIFY(dark(x0, y) && dark(x1, y));
      // Upright lines dark all through the body's height: the frame's two
      // on each side, the centre column's two and the four rules.
      const double em = options.fontSize * dpi / 72.0;
      const int top = y0 + static_cast<int>(0.7 * em);
      const int bottom = y1 - static_cast<int>(0.7 * em);
      int lines = 0;
      bool inLine = false;
      for (int x = x0; x <= x1; ++x) {
        bool full = true;
        for (int y = top; y <= bottom && full; ++y) full = dark(x, y);
        if (full && !inLine) ++lines;
        inLine = full;
      }
      QVERIFY2(
          lines == 10,
          qPrintable(QStringLiteral("%1 lines at %2 dpi").arg(lines).arg(dpi)));
    }
  }
};

}  // namespace
}  // namespace calvane

CALVANE_UI_TEST(book_style_test, calvane::BookStyleTest);
#include "book_style_test.moc"
