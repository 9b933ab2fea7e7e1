// A whole book read back from its outputs: the front matter's leaves and
// their texts, the table of contents against where the chapters really
// begin, the page labels a printer goes by, seals where they were asked
// for and embedded once, fonts by role, and the fold marks at the centre
// column's middle on two papers.
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <set>

#include "convert/book/chinese_numeral.h"
#include "render/render_options.h"
#include "render/seal.h"
#include "tests/render/book_test_util.h"
#include "tests/render/render_test_util.h"
#include "tests/ui/ui_test_registry.h"
#include "text/carried_text.h"

namespace calvane {
namespace {

QString utf8(const GbkText& text) {
  return QString::fromStdString(gbkToUtf8(text));
}

// Three chapters, the first with a section, long enough for several
// leaves of four columns of ten.
QString threeChapters() {
  QString text = QStringLiteral("# 学而\n");
  for (int i = 0; i < 10; ++i)
    text += QStringLiteral("子曰学而时习之不亦说乎有朋自远方来不亦乐乎\n");
  text += QStringLiteral("## 其二\n");
  for (int i = 0; i < 8; ++i)
    text += QStringLiteral("有子曰其为人也孝弟而好犯上者鲜矣\n");
  text += QStringLiteral("# 为政\n子曰为政以德譬如北辰居其所而众星共之\n");
  text += QStringLiteral("# 八佾\n孔子谓季氏八佾舞于庭\n");
  return text;
}

RenderOptions frontOptions(FrontMatter front) {
  RenderOptions o;
  o.book.title = carriedText("论语");
  o.book.author = carriedText("孔子");
  o.book.publisher = carriedText("某某堂藏板");
  o.book.colophon = carriedText("光绪十年 某某堂刊");
  o.book.centreFoot = carriedText("某某堂");
  o.book.front = front;
  o.book.leafNumbers = LeafNumbers::kBook;
  return o;
}

// The page labels of a PDF (qpdf), by page: prefix and first number.
std::vector<QString> labelsOf(const QString& pdf) {
  const QJsonObject json =
      QJsonDocument::fromJson(
          testing::runProgram(QStringLiteral("qpdf"),
                              {"--json=2", "--json-key=pagelabels", pdf}))
          .object();
  std::vector<QString> labels;
  for (const QJsonValue& v : json.value("pagelabels").toArray()) {
    const QJsonObject label = v.toObject().value("label").toObject();
    QString prefix = label.value("/P").toString();
    if (prefix.startsWith(u"u:")) prefix.remove(0, 2);
    labels.push_back(
        QStringLiteral("%1@%2:%3")
            .arg(prefix)
            .arg(v.toObject().value("index").toInt())
            .arg(label.contains("/S") ? label.value("/St").toInt() : 0));
  }
  return labels;
}

// A red seal with a transparent border, as a PNG in dir.
QString sealFile(const QTemporaryDir& dir) {
  QImage image(40, 40, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 4; y < 36; ++y) {
    for (int x = 4; x < 36; ++x) image.setPixelColor(x, y, QColor(0xc0, 0, 0));
  }
  const QString path = dir.filePath("seal.png");
  image.save(path);
  return path;
}

// The box of the image's red pixels (the seal's ink); empty when none.
QRect redBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
        box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

class WholeBookTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    for (const char* tool : {"pdftotext", "pdfimages", "pdffonts", "qpdf"}) {
      if (!testing::haveProgram(QString::fromLatin1(tool)))
        QSKIP("poppler-utils or qpdf is not installed");
    }
  }

  // The title leaf, the colophon and the table of contents, read back; the
  // contents' leaf numbers are those the chapters and the section really
  // begin on, and the page labels are the numbers printed.
  void frontMatterReadsBack() {
    QTemporaryDir dir;
    const QString path = dir.filePath("book.pdf");
    QCOMPARE(
        exportBook(threeChapters(), PageShape{4, 10},
                   frontOptions(FrontMatter::kFull), PictureFormat::kPdf, path),
        QString());
    const std::vector<std::vector<Glyph>> pages = glyphsOf(path);
    QVERIFY2(pages.size() > 6, qPrintable(QString::number(pages.size())));
    // The title leaf: author, title and publisher from the right, no leaf
    // number; then the colophon on a leaf of its own.
    // (The title's characters are the large ones.)
    std::vector<Glyph> title, sides;
    split(pages[0], &title, &sides);
    QCOMPARE(columnsOf(title), (std::vector<QString>{"论语"}));
    QCOMPARE(columnsOf(sides), (std::vector<QString>{"孔子", "某某堂藏板"}));
    QCOMPARE(columnsOf(pages[1]),
             (std::vector<QString>{"光绪十年", "某某堂刊"}));
    // Where each heading really begins: the body leaf (numbered from 1)
    // whose column holds it alone.
    std::map<QString, int> begins;
    for (std::size_t i = 3; i < pages.size(); ++i) {
      std::vector<Glyph> body, centre;
      split(pages[i], &body, &centre);
      for (const QString& column : columnsOf(body))
        begins.emplace(column, static_cast<int>(i) - 2);
      // The centre column ends with the leaf number and the foot text.
      QVERIFY(columnsOf(centre).front().endsWith(
          utf8(chineseNumeral(static_cast<int64_t>(i) - 2)) + "某某堂"));
    }
    for (const char* heading : {"学而", "其二", "为政", "八佾"})
      QVERIFY2(begins.count(QString::fromUtf8(heading)) == 1, heading);
    const auto entry = [&](const QString& title) {
      return title + utf8(chineseNumeral(begins[title]));
    };
    std::vector<Glyph> body, centre;
    split(pages[2], &body, &centre);
    QCOMPARE(columnsOf(body),
             (std::vector<QString>{"论语目录", entry("学而"), entry("其二"),
                                   entry("为政"), entry("八佾")}));
    QCOMPARE(labelsOf(path), (std::vector<QString>{"书名页@0:0", "牌记@1:0",
                                                   "目录@2:1", "@3:1"}));

    // With the title leaf only, the colophon is on its back.
    QCOMPARE(exportBook(threeChapters(), PageShape{4, 10},
                        frontOptions(FrontMatter::kTitle), PictureFormat::kPdf,
                        path),
             QString());
    title.clear();
    sides.clear();
    split(glyphsOf(path)[0], &title, &sides);
    QCOMPARE(columnsOf(title), (std::vector<QString>{"论语"}));
    QCOMPARE(columnsOf(sides), (std::vector<QString>{"孔子", "某某堂藏板",
                                                     "光绪十年", "某某堂刊"}));
  }

  // Leaf numbers that start again in each chapter label the pages after
  // the chapter, so that the labels are what the leaves print.
  void chapterNumbersLabelThePages() {
    QTemporaryDir dir;
    const QString path = dir.filePath("book.pdf");
    RenderOptions options = frontOptions(FrontMatter::kNone);
    options.book.colophon = CarriedText();
    options.book.leafNumbers = LeafNumbers::kChapter;
    QCOMPARE(exportBook(threeChapters(), PageShape{4, 10}, options,
                        PictureFormat::kPdf, path),
             QString());
    const std::vector<QString> labels = labelsOf(path);
    QVERIFY(!labels.empty());
    QCOMPARE(labels.front(), QStringLiteral("学而·@0:1"));
    QCOMPARE(labels.back().section(u'@', 0, 0), QStringLiteral("八佾·"));
    QCOMPARE(labels.size(), std::size_t{3});
  }

  // Seals on the title leaf, on the first leaf of the text at the top
  // right of its text and after the last character: in the PNG where they
  // were asked for and nowhere else, in the SVG, and in the PDF as one
  // image with its soft mask however many pages show it.
  void sealsStampedWhereAskedAndEmbeddedOnce() {
    QTemporaryDir dir;
    auto loaded = SealPicture::load(sealFile(dir), 15);
    QVERIFY(std::holds_alternative<std::shared_ptr<const SealPicture>>(loaded));
    const auto seal = std::get<std::shared_ptr<const SealPicture>>(loaded);
    RenderOptions options = frontOptions(FrontMatter::kTitle);
    for (const SealPlace place :
         {SealPlace::kTitle, SealPlace::kFirst, SealPlace::kLast})
      options.seals.push_back({seal, place});
    options.dpi = 40;
    QCOMPARE(exportBook(threeChapters(), PageShape{4, 10}, options,
                        PictureFormat::kPng, dir.filePath("leaf.png")),
             QString());
    const QDir folder(dir.path());
    const QStringList leaves =
        folder.entryList({"leaf-*.png"}, QDir::Files, QDir::Name);
    QVERIFY(leaves.size() > 4);
    for (int i = 0; i < leaves.size(); ++i) {
      const QImage image(folder.filePath(leaves[i]));
      const QRect red = redBox(image);
      const bool stamped = i <= 1 || i + 1 == leaves.size();
      QVERIFY2(red.isEmpty() != stamped, qPrintable(leaves[i]));
      if (i == 1) {
        // The first leaf of the text: at the top right of the text, under
        // its chapter's heading.
        QVERIFY(red.right() > image.width() * 0.75);
        QVERIFY(red.bottom() < image.height() * 0.6);
      }
    }

    const QString pdf = dir.filePath("book.pdf");
    QCOMPARE(exportBook(threeChapters(), PageShape{4, 10}, options,
                        PictureFormat::kPdf, pdf),
             QString());
    const QString list = QString::fromUtf8(
        testing::runProgram(QStringLiteral("pdfimages"), {"-list", pdf}));
    std::set<QString> images, masks;
    int shown = 0;
    for (const QString& line : list.split(u'\n').mid(2)) {
      const QStringList f = line.simplified().split(u' ');
      if (f.size() < 12) continue;
      (f[2] == u"smask" ? masks : images).insert(f[10]);
      shown += f[2] == u"image";
    }
    QCOMPARE(images.size(), std::size_t{1});
    QCOMPARE(masks.size(), std::size_t{1});
    QCOMPARE(shown, 3);

    QCOMPARE(exportBook(threeChapters(), PageShape{4, 10}, options,
                        PictureFormat::kSvg, dir.filePath("leaf.svg")),
             QString());
    QFile svg(dir.filePath("leaf-001.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().contains("<image"));
  }

  // The notes and the centre column in fonts of their own, each embedded.
  void fontsByRoleAreEmbedded() {
    const QString kai = QStringLiteral("AR PL UKai CN");
    const QString ming = QStringLiteral("AR PL UMing CN");
    if (!fontFamilyInstalled(kai) || !fontFamilyInstalled(ming))
      QSKIP("fonts-arphic-ukai and fonts-arphic-uming are not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath("book.pdf");
    RenderOptions options;
    options.book.title = carriedText("论语");
    options.noteFamily = kai;
    options.centreFamily = ming;
    QCOMPARE(exportBook(QStringLiteral("子曰【注文】学而"), PageShape{4, 10},
                        options, PictureFormat::kPdf, path),
             QString());
    const QString fonts = QString::fromUtf8(
        testing::runProgram(QStringLiteral("pdffonts"), {path}));
    for (const char* face : {"NotoSerifCJKSC", "ARPLUKaiCN", "ARPLUMingCN"})
      QVERIFY2(fonts.contains(QLatin1String(face)), qPrintable(fonts));
  }

  // The fold marks stand at the centre column's middle, above and below
  // the frame, on A4 and on letter paper, and crop marks at the paper's
  // edges mark where the leaf and its margins end.
  void foldMarksAtTheCentreColumn() {
    for (const Paper paper : {Paper::kA4, Paper::kLetter}) {
      QTemporaryDir dir;
      RenderOptions options;
      options.book.imposition = Imposition::kFold;
      options.paper = paper;
      options.landscape = true;
      options.dpi = 60;
      QCOMPARE(
          exportBook(QStringLiteral("子曰学而时习之"), PageShape{8, 21},
                     options, PictureFormat::kPng, dir.filePath("leaf.png")),
          QString());
      const QImage image(dir.filePath("leaf-001.png"));
      const auto grey = [&](int x, int y) {
        const int g = qGray(image.pixel(x, y));
        return g > 100 && g < 220;
      };
      // The frame's top and bottom down the middle.
      const int middle = image.width() / 2;
      int top = 0, bottom = image.height() - 1;
      while (qGray(image.pixel(middle + 20, top)) > 100) ++top;
      while (qGray(image.pixel(middle + 20, bottom)) > 100) --bottom;
      // Just outside the frame, above and below.
      for (const int y : {top - 5, bottom + 5}) {
        std::vector<int> marked;
        for (int x = 0; x < image.width(); ++x) {
          if (grey(x, y)) marked.push_back(x);
        }
        QVERIFY2(!marked.empty() && marked.front() >= middle - 1 &&
                     marked.back() <= middle + 1,
                 qPrintable(QStringLiteral("paper %1, row %2")
                                .arg(paperName(paper))
                                .arg(y)));
      }
      // Crop marks on the paper's top edge, as far from either side.
      std::vector<int> crops;
      for (int x = 0; x < image.width(); ++x) {
        if (grey(x, 1)) crops.push_back(x);
      }
      QVERIFY(!crops.empty());
      QVERIFY(std::abs(crops.front() + crops.back() - image.width()) <= 2);
    }
  }
};

}  // namespace
}  // namespace calvane

CALVANE_UI_TEST(whole_book_test, calvane::WholeBookTest);
#include "whole_book_test.moc"
